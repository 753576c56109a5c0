// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include "win32/Windows.h"

namespace veltrano::win32 {

// Measures a font to get base units and scales template coordinates by them through MulDiv, which
// rounds to the nearest pixel. dialogFont makes the font to be measured, so both depend on the
// screen's resolution. The average letter width is rounded as well: a run of 338 pixels gives (338
// / 26 + 1) / 2 = 7.
BaseUnits baseUnitsFromMetrics(int widthOfLetters, int characterHeight) {
    return {(widthOfLetters / 26 + 1) / 2, characterHeight};
}

BaseUnits baseUnitsOf(const QFont &font) {
    QFontMetrics metrics(font);
    int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return baseUnitsFromMetrics(letters, metrics.height());
}

QRect dialogUnitsToPixels(const BaseUnits &units, int x, int y, int cx, int cy) {
    // With a base width of 6, x = 7 gives 42 / 4 = 10.5, rounded to 11.
    return QRect(MulDiv(x, units.width, 4), MulDiv(y, units.height, 8), MulDiv(cx, units.width, 4),
                 MulDiv(cy, units.height, 8));
}

QFont dialogFont(const char *face, int pointSize, int weight, bool italic) {
    QFont font = QApplication::font();
    // The application's font is returned as it is; weight and italic are not applied.
    if (!face || !*face || pointSize <= 0) {
        return font;
    }
    font.setFamily(QString::fromUtf8(face));
    // Windows sizes a dialog font in pixels at the screen's logical resolution.
    QScreen *screen = QGuiApplication::primaryScreen();
    qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // 9 points at 96 dpi give 9 * 96 / 72 = 12 pixels.
    font.setPixelSize(MulDiv(pointSize, static_cast<int>(dpi + 0.5), 72));
    font.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    return font;
}

} // namespace veltrano::win32

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    long long product = static_cast<long long>(number) * numerator;
    long long half = (denominator < 0 ? -denominator : denominator) / 2;
    // Division truncates towards zero, so half is added away from zero: -7 * 1 / 2 becomes -8 / 2
    // = -4.
    long long quotient = ((product < 0) != (denominator < 0)) ? (product - half) / denominator
                                                              : (product + half) / denominator;
    if (quotient > INT32_MAX || quotient < INT32_MIN) {
        return -1;
    }
    return static_cast<int>(quotient);
}
