// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// veltrano-rc SCRIPT OUTPUT.cpp [DEPFILE]: compiles a resource script into C++ source.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Emitter.h"
#include "Parser.h"
#include "Preprocessor.h"

namespace {

using namespace veltrano::rc;

// Runs the compiler from the command line: the preprocessor gives tokens and fills the symbols,
// the parser turns both into a Script, and the emitter writes that as source text. The order
// matters, as the parser looks names up in the symbols the preprocessor has filled. The optional
// dependency file names the output and each input by an escaped absolute path, in the form make
// reads.
std::string escapeForDepfile(const std::filesystem::path &file) {
    std::string out;
    for (char c : std::filesystem::absolute(file).lexically_normal().string()) {
        if (c == ' ' || c == '#' || c == '\\') {
            out += '\\';
        }
        out += c == '$' ? std::string("$$") : std::string(1, c);
    }
    return out;
}

bool writeFile(const std::filesystem::path &file, const std::string &text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the one check below covers a failed open, write or flush.
    out.close();
    if (!out) {
        std::cerr << file.string() << ": cannot write the file\n";
        return false;
    }
    return true;
}

std::string depfileText(const std::filesystem::path &output,
                        const std::vector<std::filesystem::path> &inputs) {
    std::string text = escapeForDepfile(output) + ":";
    for (const auto &input : inputs) {
        text += " \\\n  " + escapeForDepfile(input);
    }
    return text + "\n";
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: veltrano-rc SCRIPT OUTPUT.cpp [DEPFILE]\n";
        return 2;
    }
    std::filesystem::path script = argv[1];
    std::filesystem::path output = argv[2];
    try {
        Symbols symbols;
        Preprocessor preprocessor(symbols);
        std::vector<Token> tokens = preprocessor.run(script);
        SourcePlace end = tokens.empty() ? SourcePlace{script.string(), 1} : tokens.back().place;
        Parser parser(tokens, symbols, script.parent_path(), end);
        Script resources = parser.parse();
        // The source is built in memory first, so a CompileError leaves an existing output file
        // untouched.
        std::ostringstream source;
        emitSource(resources, script.filename().string(), source);

        std::vector<std::filesystem::path> inputs = preprocessor.filesRead();
        for (const IconDefinition &icon : resources.icons) {
            inputs.insert(inputs.end(), icon.files.begin(), icon.files.end());
        }
        if (!writeFile(output, source.str())) {
            return 1;
        }
        // The dependency file is written only once the output is complete.
        return argc == 4 && !writeFile(argv[3], depfileText(output, inputs)) ? 1 : 0;
    } catch (const CompileError &error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
