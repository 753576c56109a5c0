// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The font configuration the window system loads is the one the font library would load by
// itself: the same fonts, caches and matches, so text looks and measures the same.
#include <set>
#include <string>

#include <QApplication>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "WindowTestSupport.h"

namespace veltrano::test {
namespace {

// Takes over the list and frees it. The items belong to the list, so they are copied first; a set
// leaves order and repeats out of the comparison.
std::set<std::string> strings(FcStrList *list) {
    std::set<std::string> all;
    while (FcChar8 *item = FcStrListNext(list)) {
        all.insert(reinterpret_cast<const char *>(item));
    }
    FcStrListDone(list);
    return all;
}

std::set<std::string> fontFiles(FcConfig *config) {
    std::set<std::string> files;
    FcFontSet *fonts = FcConfigGetFonts(config, FcSetSystem);
    // The font set can be null when the configuration has no system fonts; the result is then
    // empty. The file names belong to the patterns and are not freed here.
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            files.insert(reinterpret_cast<const char *>(file));
        }
    }
    return files;
}

// The file, hinting and antialiasing the configuration's rules give a request.
std::string match(FcConfig *config, const char *request) {
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(request));
    // The matcher expects a request completed in this order: first the configuration's rules, then
    // the defaults for whatever is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) {
        return "no match";
    }
    // These values stay in the answer when the match lacks a property.
    FcChar8 *file = nullptr;
    int hintStyle = -1;
    FcBool antialias = FcFalse;
    FcPatternGetString(found, FC_FILE, 0, &file);
    FcPatternGetInteger(found, FC_HINT_STYLE, 0, &hintStyle);
    FcPatternGetBool(found, FC_ANTIALIAS, 0, &antialias);
    std::string answer = std::string(file ? reinterpret_cast<const char *>(file) : "?") +
                         " hintstyle " + std::to_string(hintStyle) + " antialias " +
                         std::to_string(antialias);
    FcPatternDestroy(found);
    return answer;
}

TEST(FontConfiguration, IsTheOneTheFontLibraryLoadsByItself) {
    // Asking for the current configuration loads the default one if there is none yet, and the
    // test would then compare the library with itself.
    ASSERT_NE(QApplication::instance(), nullptr) << "the window system has started";
    FcConfig *loaded = FcConfigGetCurrent();
    // A second configuration, loaded apart from the current one. It belongs to this test and is
    // destroyed at the end, while the current one stays the library's.
    FcConfig *own = FcInitLoadConfigAndFonts();
    ASSERT_NE(own, nullptr);
    // Two empty sets would also be equal.
    EXPECT_FALSE(fontFiles(loaded).empty());
    EXPECT_EQ(fontFiles(loaded), fontFiles(own));
    EXPECT_EQ(strings(FcConfigGetCacheDirs(loaded)), strings(FcConfigGetCacheDirs(own)));
    EXPECT_EQ(strings(FcConfigGetFontDirs(loaded)), strings(FcConfigGetFontDirs(own)));
    // The requests vary size, language and weight, and mix named faces with generic families, so
    // that different rules take part.
    for (const char *request : {"IPAPGothic:pixelsize=12", "sans-serif", "serif:lang=ja",
                                "monospace:weight=bold", "MS PGothic"}) {
        EXPECT_EQ(match(loaded, request), match(own, request)) << request;
    }
    FcConfigDestroy(own);
}

} // namespace
} // namespace veltrano::test
