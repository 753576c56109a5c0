// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32/profile/WindowsFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace veltrano::win32::profile {
namespace {

// No conversion can show more than fits the largest buffer, so widths are held below it.
constexpr int kLargestField = 1024;

struct Conversion {
    std::string printfSpec; // flags, width and precision as C's printf spells them
    char size = 0;          // 'l', 'h' or 0
    char type = 0;
};

int readNumber(const char *&cursor) {
    int number = 0;
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor)
        number = std::min(number * 10 + (*cursor - '0'), kLargestField);
    return number;
}

// Reads "[-#0]*[width][.precision][l|h]type" after a '%'.
Conversion readConversion(const char *&cursor) {
    Conversion conversion;
    conversion.printfSpec = "%";
    for (; *cursor == '-' || *cursor == '#' || *cursor == '0'; ++cursor)
        conversion.printfSpec += *cursor;
    if (*cursor >= '0' && *cursor <= '9')
        conversion.printfSpec += std::to_string(readNumber(cursor));
    if (*cursor == '.') {
        ++cursor;
        conversion.printfSpec += "." + std::to_string(readNumber(cursor));
    }
    if (*cursor == 'l' || *cursor == 'h')
        conversion.size = *cursor++;
    conversion.type = *cursor;
    if (*cursor != '\0')
        ++cursor;
    return conversion;
}

template <typename Value>
void appendFormatted(std::string &out, const Conversion &conversion, const char *printfType,
                     Value value) {
    const std::string spec = conversion.printfSpec + printfType;
    char field[kLargestField * 2 + 64];
    // The format is made here of the caller's flags, width and precision and a type we chose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = std::snprintf(field, sizeof field, spec.c_str(), value);
#pragma GCC diagnostic pop
    if (written > 0)
        out.append(field, std::min(static_cast<std::size_t>(written), sizeof field - 1));
}

void appendSigned(std::string &out, const Conversion &conversion, va_list &args) {
    if (conversion.size == 'l')
        appendFormatted(out, conversion, "ld", va_arg(args, long));
    else if (conversion.size == 'h')
        appendFormatted(out, conversion, "d", static_cast<short>(va_arg(args, int)));
    else
        appendFormatted(out, conversion, "d", va_arg(args, int));
}

void appendUnsigned(std::string &out, const Conversion &conversion, va_list &args) {
    const std::string type(1, conversion.type);
    if (conversion.size == 'l')
        appendFormatted(out, conversion, ("l" + type).c_str(), va_arg(args, unsigned long));
    else if (conversion.size == 'h')
        appendFormatted(out, conversion, type.c_str(),
                        static_cast<unsigned short>(va_arg(args, unsigned)));
    else
        appendFormatted(out, conversion, type.c_str(), va_arg(args, unsigned));
}

void appendConversion(std::string &out, const Conversion &conversion, va_list &args) {
    switch (conversion.type) {
    case 'd':
    case 'i':
        appendSigned(out, conversion, args);
        break;
    case 'u':
    case 'x':
    case 'X':
        appendUnsigned(out, conversion, args);
        break;
    case 'c':
        appendFormatted(out, conversion, "c", va_arg(args, int));
        break;
    case 's': {
        const char *text = va_arg(args, const char *);
        appendFormatted(out, conversion, "s", text != nullptr ? text : "(null)");
        break;
    }
    case '\0':
        break;
    default:
        out += conversion.type; // "%%" and unknown types show the character, as in Windows
        break;
    }
}

} // namespace

int formatWindowsStyle(char *out, std::size_t capacity, const char *format, va_list args) {
    // A local copy, because a va_list parameter may be a decayed array that cannot be referenced.
    va_list pending;
    va_copy(pending, args);
    std::string text;
    for (const char *cursor = format; *cursor != '\0' && text.size() < capacity;) {
        if (*cursor != '%') {
            text += *cursor++;
            continue;
        }
        ++cursor;
        appendConversion(text, readConversion(cursor), pending);
    }
    va_end(pending);
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<int>(length);
}

} // namespace veltrano::win32::profile
