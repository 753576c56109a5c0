// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a resource script defines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CompileError.h"

namespace veltrano::rc {

// Plain data that carries a parsed script from Parser::parse to emitSource. Script is the root and
// owns everything below it by value: dialogs hold their controls, and dialog init blocks hold
// their entries. Members have defaults, so whatever a statement leaves out keeps a defined value.
struct ControlDefinition {
    std::string className;
    std::string text;
    int textOrdinal = 0;
    int id = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogDefinition {
    int id = 0;
    bool extended = false;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string fontFace;
    int pointSize = 0;
    int weight = 0;
    bool italic = false;
    int charset = 1;
    std::vector<ControlDefinition> controls;
};

struct DialogInitEntryDefinition {
    int controlId = 0;
    std::uint32_t message = 0;
    std::string text;
};

struct DialogInitDefinition {
    int dialogId = 0;
    std::vector<DialogInitEntryDefinition> entries;
};

struct StringDefinition {
    std::uint32_t id = 0;
    std::string text;
};

// main adds the paths in files to the inputs of the dependency file, so they are needed even after
// the images have been loaded.
struct IconDefinition {
    int id = 0;
    std::vector<std::filesystem::path> files;
    std::vector<std::vector<unsigned char>> images; // PNG data, in the order of the files
};

struct Script {
    std::vector<DialogDefinition> dialogs;
    std::vector<DialogInitDefinition> dialogInits;
    std::vector<StringDefinition> strings;
    std::vector<IconDefinition> icons;
};

} // namespace veltrano::rc
