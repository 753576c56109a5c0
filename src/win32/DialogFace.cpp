// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/DialogFace.h"

#include <QApplication>
#include <QFont>

#include "win32/DialogUnits.h"

namespace veltrano::win32 {
namespace {

// Registers font substitutions so that the Windows face names resolve to Japanese fonts on this
// system, then gives the application the dialog face through the same dialogFont that builds the
// template fonts.
constexpr int kDialogPoints = 9;

} // namespace

QStringList proportionalJapaneseFaces() {
    return {QStringLiteral("IPAPGothic"),       QStringLiteral("IPAexGothic"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Source Han Sans JP"),
            QStringLiteral("VL PGothic"),       QStringLiteral("TakaoPGothic")};
}

void useDialogFaceEverywhere() {
    const QStringList proportional = proportionalJapaneseFaces();
    for (const char *name : {kDialogFace, "MS PGothic", "MS Shell Dlg", "MS UI Gothic"}) {
        QFont::insertSubstitutions(QString::fromUtf8(name), proportional);
    }
    // The fixed-pitch faces keep fixed-pitch stand-ins.
    for (const char *name : {"ＭＳ ゴシック", "MS Gothic"}) {
        // Qt adds these to the substitutes already known for the name and does not replace them.
        QFont::insertSubstitutions(QString::fromUtf8(name),
                                   {QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic")});
    }
    // 400 is the normal weight; dialogFont gives bold from 600 up.
    QApplication::setFont(dialogFont(kDialogFace, kDialogPoints, 400, false));
}

} // namespace veltrano::win32
