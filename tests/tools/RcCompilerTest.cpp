// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The resource compiler: its output for a script using every statement, compared with saved
// reference output, and the "file:line: message" it gives for malformed scripts.
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

struct CompilerRun {
    int exitCode;
    std::string errors;
};

// Runs the resource compiler as a process of its own, with the script and the output file as its
// two arguments, and keeps only the exit code and standard error.
CompilerRun runCompiler(const fs::path &script, const fs::path &output) {
    const veltrano::test::RunResult run =
        veltrano::test::runProgram(VELTRANO_RC_PROGRAM, {script.string(), output.string()}, {});
    return {run.exitCode, run.standardError};
}

std::vector<std::string> linesOf(const fs::path &file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    // getline drops the LF, so files that differ only in a final line end compare equal. A file
    // that cannot be opened gives no lines.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The differing lines with a little context, marked as "- expected" and "+ actual".
std::string readableDiff(const std::vector<std::string> &expected,
                         const std::vector<std::string> &actual) {
    // Ends as the number of equal lines at the start, which is also the index of the first
    // difference.
    std::size_t first = 0;
    while (first < expected.size() && first < actual.size() && expected[first] == actual[first]) {
        ++first;
    }
    std::size_t tailE = expected.size(), tailA = actual.size();
    // Stopping at first keeps a line from counting in both the equal start and the equal end. For
    // a, b against a, b, b, first is 2 and tailE is 2, so the loop does not run and the diff shows
    // one added b.
    while (tailE > first && tailA > first && expected[tailE - 1] == actual[tailA - 1]) {
        --tailE;
        --tailA;
    }
    std::ostringstream diff;
    diff << "@@ line " << first + 1 << " @@\n";
    for (std::size_t i = first >= 2 ? first - 2 : 0; i < first; ++i)
        diff << "  " << expected[i] << "\n";
    for (std::size_t i = first; i < tailE; ++i)
        diff << "- " << expected[i] << "\n";
    for (std::size_t i = first; i < tailA; ++i)
        diff << "+ " << actual[i] << "\n";
    return diff.str();
}

// GoogleTest builds a new fixture object for each test, so every test has its own scratch folder;
// the rows of one table-driven test share it.
class RcCompiler : public ::testing::Test {
protected:
    fs::path writeScript(const std::string &text) {
        fs::path script = m_folder / "bad.rc";
        // The temporary stream is closed at the end of this statement, so the whole text is
        // written before the compiler starts. Opening it also empties the script of the row
        // before.
        std::ofstream(script) << text;
        // The "icon not PNG" script names this image without a folder, so it must lie beside the
        // script. It may be there already from the row before, hence the overwriting.
        fs::copy_file(fs::path(VELTRANO_RC_DATA) / "not-a-png.png", m_folder / "not-a-png.png",
                      fs::copy_options::overwrite_existing);
        return script;
    }

    // Must stay declared before m_folder, whose initialiser reads its path: members are built in
    // the order of their declaration.
    veltrano::test::ScratchFolder m_scratch;
    fs::path m_folder = m_scratch.path();
};

TEST_F(RcCompiler, MatchesTheReferenceOutput) {
    fs::path output = m_folder / "sample.cpp";
    CompilerRun run = runCompiler(fs::path(VELTRANO_RC_DATA) / "sample.rc", output);
    // Stops the test here on failure, with the compiler's own messages, instead of comparing an
    // output that may not exist.
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> expected = linesOf(fs::path(VELTRANO_RC_DATA) / "sample.expected.cpp");
    std::vector<std::string> actual = linesOf(output);
    // Comparing to a bool keeps GoogleTest from printing both files whole; the message shows only
    // the part that differs.
    EXPECT_TRUE(expected == actual)
        << "the output differs from tests/tools/rc/sample.expected.cpp:\n"
        << readableDiff(expected, actual);
}

struct Malformed {
    const char *name;
    const char *script;
    const char *expected; // after "bad.rc:"
};

constexpr std::array kMalformed = {
    Malformed{"unknown name",
              "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", IDC_NOPE, 0, 0, 1, 1\nEND\n",
              "3: unknown name 'IDC_NOPE'"},
    Malformed{"string not closed", "STRINGTABLE\nBEGIN\n  1 \"open\nEND\n",
              "3: string not closed on its line"},
    Malformed{"missing END", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1\n",
              "3: missing END at the end of the script"},
    Malformed{"unknown control", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 1, 0, 0, 1, 1\nEND\n",
              "3: unknown control statement 'SLIDER'"},
    Malformed{"dialog twice", "1 DIALOG 0,0,1,1\nBEGIN\nEND\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n",
              "4: dialog 1 is defined twice"},
    Malformed{"string twice", "STRINGTABLE\nBEGIN\n 5 \"a\"\n 5 \"b\"\nEND\n",
              "4: string 5 is defined twice"},
    Malformed{"missing icon", "7 ICON \"absent.png\"\n", "1: cannot read icon image"},
    Malformed{"icon not PNG", "7 ICON \"not-a-png.png\"\n", "1: icon image"},
    Malformed{"missing include", "#include \"absent.h\"\n", "absent.h:0: cannot read the file"},
    Malformed{"unsupported directive", "#if 1\n", "1: unsupported directive #if"},
    Malformed{"open ifdef", "#ifdef X\n", "1: #if without #endif"},
    Malformed{"coordinate out of range", "1 DIALOG 0, 0, 40000, 10\nBEGIN\nEND\n",
              "1: 40000 is out of range as a place in dialog units"},
    Malformed{"bad character", "1 DIALOG 0, 0, 10, 10 @\n", "1: unexpected character '@'"},
    Malformed{"missing comma", "1 DIALOG 0, 0 10, 10\nBEGIN\nEND\n",
              "1: expected ',' after the dialog's y"},
    Malformed{"unknown resource", "1 MENU\n", "1: expected DIALOG, DIALOGEX, DLGINIT or ICON"},
    Malformed{"system name redefined", "#define WS_CHILD 5\n",
              "1: WS_CHILD is a name of the window system with another value"},
    Malformed{"self reference", "#define A (A + 1)\nSTRINGTABLE\nBEGIN\n A \"x\"\nEND\n",
              "1: 'A' is defined in terms of itself"},
};

TEST_F(RcCompiler, RejectsMalformedScriptsWithFileAndLine) {
    for (const Malformed &bad : kMalformed) {
        fs::path script = writeScript(bad.script);
        fs::path output = m_folder / "out.cpp";
        // An output left over from an earlier row would make the last check of this loop fail for
        // the wrong reason. Removing a file that is not there is no error.
        fs::remove(output);
        CompilerRun run = runCompiler(script, output);
        // EXPECT instead of ASSERT, so one failing row does not hide the rows after it; bad.name
        // tells which one failed.
        EXPECT_NE(run.exitCode, 0) << bad.name;
        EXPECT_NE(run.errors.find(bad.expected), std::string::npos)
            << bad.name << ": " << run.errors;
        // rfind with position 0 can match only at the start, so the message must begin with the
        // full path. The second path serves the row whose header is missing.
        bool namesFileFirst = run.errors.rfind(script.string() + ":", 0) == 0 ||
                              run.errors.rfind((m_folder / "absent.h").string() + ":", 0) == 0;
        EXPECT_TRUE(namesFileFirst) << bad.name << ": " << run.errors;
        EXPECT_FALSE(fs::exists(output)) << bad.name << ": no output for a malformed script";
    }
}

} // namespace
