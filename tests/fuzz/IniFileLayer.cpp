// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/IniFileLayer.h"

#include <cstdint>
#include <optional>

#include "support/Files.h"
#include "support/ScratchFolder.h"
#include "win32/profile/IniDocument.h"
#include "win32/profile/ProfileInteger.h"
#include "win32/profile/ProfileText.h"
#include "win32/profile/WinProfile.h"

namespace veltrano::fuzz {
namespace {

// Holds the profile functions, working on a real file, against the same operation done on an
// in-memory document. Each input overwrites one file in a scratch folder shared by the whole
// process. The integer is read before the edit is written, because the write changes the file that
// the read is compared with.
constexpr INT kDefault = -12345;

const test::ScratchFolder &scratch() {
    static const test::ScratchFolder folder(test::ScratchFolder::Place::Memory);
    return folder;
}

bool holdsNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

constexpr char kFileName[] = "fuzz.ini";

// The text as the profile functions read the file's bytes.
std::string fileText(const std::string &bytes) {
    return win32::profile::decodeProfileText(bytes).text;
}

void checkIntegerRead(const Edit &edit, const std::string &path, Violations &out) {
    const win32::profile::IniDocument document(fileText(edit.text));
    const auto text = document.value(edit.section, edit.key);
    const auto number = text ? win32::profile::parseProfileInteger(*text) : std::nullopt;
    // A missing key or a value that does not parse must give the default, converted to unsigned:
    // -12345 is expected as 4294954951.
    const UINT expected = number.value_or(static_cast<UINT>(kDefault));
    if (GetPrivateProfileIntA(edit.section.c_str(), edit.key.c_str(), kDefault, path.c_str()) !=
        expected)
        out.push_back("GetPrivateProfileIntA disagrees with the text's value");
}

void checkWrite(const Edit &edit, const std::string &path, Violations &out) {
    auto text = win32::profile::decodeProfileText(edit.text);
    win32::profile::IniDocument expected(text.text);
    const bool accepted = expected.setValue(edit.section, edit.key, edit.value);
    // Only the text is replaced; whatever else decoding recorded about the original bytes stays
    // for encodeProfileText below.
    text.text = expected.bytes();
    const BOOL written = WritePrivateProfileStringA(edit.section.c_str(), edit.key.c_str(),
                                                    edit.value.c_str(), path.c_str());
    if ((written != FALSE) != accepted)
        out.push_back(accepted ? "WritePrivateProfileStringA refused an edit the text takes"
                               : "WritePrivateProfileStringA took an edit the text refuses");
    const auto bytes = test::readBytes(scratch().file(kFileName));
    // After a refused write the file must still hold the input's bytes exactly; an unreadable file
    // counts as a mismatch too.
    if (!bytes || *bytes != (written ? win32::profile::encodeProfileText(text) : edit.text))
        out.push_back("the file does not hold what the edit made of the text");
}

} // namespace

void checkFileLayer(const Edit &edit, Violations &out) {
    // Only the names and the value are tested: the text may hold NULs, since it travels through
    // the file and not as a C string.
    if (holdsNul(edit.section) || holdsNul(edit.key) || holdsNul(edit.value))
        return;
    test::writeBytes(scratch().file(kFileName), edit.text);
    checkIntegerRead(edit, scratch().file(kFileName), out);
    checkWrite(edit, scratch().file(kFileName), out);
}

} // namespace veltrano::fuzz
