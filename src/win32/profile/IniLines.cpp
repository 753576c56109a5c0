// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/IniLines.h"

namespace veltrano::win32::profile {
namespace {

// Cuts a text into lines and sorts them into kinds, recording byte offsets instead of copies.
// parseIniLines finds where a line ends and hands its content to classify, which sets the kind and
// the name and value spans. Offsets count from the start of the whole text, byte order mark
// included, so a caller can edit the original bytes with them.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The span of the text's trimmed part, as offsets from the start of the whole text.
ByteSpan trimmedSpan(std::string_view text, ByteSpan span) {
    while (span.begin < span.end && isIniBlank(text[span.begin]))
        ++span.begin;
    while (span.end > span.begin && isIniBlank(text[span.end - 1]))
        --span.end;
    return span;
}

// The first character decides before '=' is looked for, so ";a=b" is a comment and "[a=b]" a
// header. A line that fits nothing keeps its initial kind, Other.
void classify(std::string_view text, IniLine &line) {
    const ByteSpan trimmed = trimmedSpan(text, line.content);
    const std::string_view body = trimmed.in(text);
    if (body.empty()) {
        line.kind = IniLineKind::Blank;
    } else if (body.front() == ';') {
        line.kind = IniLineKind::Comment;
    } else if (body.front() == '[') {
        const std::size_t close = body.rfind(']');
        if (close == std::string_view::npos)
            return; // a header that never closes names no section
        line.kind = IniLineKind::Section;
        // close counts from the trimmed body, hence the added trimmed.begin: in "  [ab]" it is 3
        // and the name spans 3 to 5.
        line.name = trimmedSpan(text, {trimmed.begin + 1, trimmed.begin + close});
    } else if (const std::size_t equals = body.find('='); equals != std::string_view::npos) {
        line.kind = IniLineKind::Entry;
        line.name = trimmedSpan(text, {trimmed.begin, trimmed.begin + equals});
        line.value = trimmedSpan(text, {trimmed.begin + equals + 1, trimmed.end});
    }
}

} // namespace

bool isIniBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimIniBlanks(std::string_view text) {
    return trimmedSpan(text, {0, text.size()}).in(text);
}

std::vector<IniLine> parseIniLines(std::string_view text) {
    std::vector<IniLine> lines;
    std::size_t begin = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
    // A break at the very end starts no further line: "a\n" is one line, not two.
    while (begin < text.size()) {
        IniLine line;
        const std::size_t lineEnd = text.find_first_of("\r\n", begin);
        if (lineEnd == std::string_view::npos) {
            line.content = {begin, text.size()};
            line.next = text.size();
        } else {
            // Taken as two breaks, "\r\n" would put a blank line after every line.
            const bool crlf = text.substr(lineEnd, 2) == "\r\n";
            line.content = {begin, lineEnd};
            line.next = lineEnd + (crlf ? 2 : 1);
        }
        classify(text, line);
        lines.push_back(line);
        begin = line.next;
    }
    return lines;
}

} // namespace veltrano::win32::profile
