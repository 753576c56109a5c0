// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which sanitizer runtime this translation unit is built against. GCC names them with
// __SANITIZE_*__; clang 14 only answers __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VELTRANO_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANO_LEAK_CHECKER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define VELTRANO_RACE_DETECTOR 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELTRANO_RACE_DETECTOR 1
#endif
#endif
