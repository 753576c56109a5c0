// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One face for every window of the program: the dialog templates' proportional Japanese face,
// used also by the menus, the message boxes and the Open dialog, so no window falls back on
// another (a monospaced) one beside them.
#pragma once

#include <QStringList>

namespace veltrano::win32 {

// The templates' face, as they name it.
inline constexpr char kDialogFace[] = "ＭＳ Ｐゴシック";

// The proportional Japanese faces that stand in for the templates' faces, most preferred first;
// the first one installed is used. Without any, the toolkit's own choice for the name.
QStringList proportionalJapaneseFaces();

// Maps the templates' face names onto the faces installed here, and makes the dialog face, at the
// templates' 9 points, the toolkit's font for every window. After the toolkit has started.
void useDialogFaceEverywhere();

} // namespace veltrano::win32
