// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the application icon at build time: the five images of the program's icon resource and the
// sizes the desktop's icon theme asks for.
//
//   icongen OUTPUT_DIR
//
// writes OUTPUT_DIR/mainframe-{32,16}-16colours.png, mainframe-{48,32,16}-256colours.png and
// OUTPUT_DIR/hicolor/NxN/apps/veltrano.png.
#include <cstdio>
#include <filesystem>
#include <string>

#include "IconArt.h"

namespace {

using namespace veltrano::icongen;

bool write(const std::filesystem::path &path, const std::vector<std::uint8_t> &png) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!writeFile(path.string(), png)) {
        std::fprintf(stderr, "icongen: %s: cannot write the file\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    bool ok = true;
    for (int size : {32, 16})
        ok &= write(out / ("mainframe-" + std::to_string(size) + "-16colours.png"),
                    encodePng(drawSixteenColourIcon(size)));
    for (int size : {48, 32, 16})
        ok &= write(out / ("mainframe-" + std::to_string(size) + "-256colours.png"),
                    encodePng(drawTwoHundredFiftySixColourIcon(size)));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        ok &= write(out / "hicolor" / dir / "apps" / "veltrano.png", encodePng(drawIcon(size)));
    }
    return ok ? 0 : 1;
}
