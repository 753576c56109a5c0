// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the program that tests look for on the screen, as the resource script gives them.
#pragma once

namespace veltrano::test {

// The converter dialog's caption: tests find its window by it.
inline constexpr char kMainTitle[] = "３GPP & MPEG4をAVIに変換";

} // namespace veltrano::test
