# SPDX-FileCopyrightText: 2026 The VELTRANO developers
# SPDX-License-Identifier: GPL-3.0-or-later
# VELTRANO_SANITIZE builds everything with those sanitizers: address,undefined, or thread
# (tools/sanitize-test runs the suite under either).
if(VELTRANO_SANITIZE)
    add_compile_options(-fsanitize=${VELTRANO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${VELTRANO_SANITIZE})
endif()
