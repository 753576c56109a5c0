// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a profile file, in whichever of the two encodings Windows' profile functions keep.
//
// A file that begins with the UTF-16 (little-endian) byte order mark is a Unicode profile file:
// Windows' functions read it as such, the ANSI ones converting to and from the code page (here
// UTF-8), and keep writing it in UTF-16. Any other file is text in the code page, and a new file
// is always one. A big-endian mark is not taken as one, as Windows does not.
#pragma once

#include <string>

namespace veltrano::win32::profile {

enum class TextEncoding { CodePage, Utf16 };

struct ProfileText {
    TextEncoding encoding = TextEncoding::CodePage;
    std::string text;    // in the code page, the byte order mark left out
    std::string oddByte; // a UTF-16 file's last byte when its length is odd, kept as it was
};

// Never fails: UTF-16 that is not well formed (a lone surrogate) is carried in the text so that
// it is written back as it was.
ProfileText decodeProfileText(std::string bytes);

// The bytes of the text in its encoding: exactly the decoded bytes where the text is unchanged.
// Bytes of new text that are not UTF-8 become U+FFFD in a UTF-16 file.
std::string encodeProfileText(const ProfileText &text);

} // namespace veltrano::win32::profile
