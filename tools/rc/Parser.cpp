// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Parser.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "win32/WinUser.h"

namespace veltrano::rc {
namespace {

// Builds a Script from the token list by recursive descent: parse reads resources until the tokens
// run out, and resource picks the method for the body by keyword. The small readers at the end
// take one word, string or number each through the shared cursor, so every method must leave it
// just after what it has read. A keyword is consumed only when it matches, which lets the callers
// try alternatives in turn. The first mistake throws a CompileError, so no partly filled Script is
// returned.
enum class TextField { Text, Icon, None };

// One short control statement, such as PUSHBUTTON, with the class and style that the script does
// not spell out. A new statement with the same order of arguments needs only a new row in the
// table below.
struct ControlStatement {
    const char *keyword;
    const char *className;
    std::uint32_t style;
    // Tells control() what stands between the keyword and the control id: a string, an icon's name
    // or number, or nothing.
    TextField text;
};

constexpr std::array kControlStatements = {
    ControlStatement{"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, TextField::Text},
    ControlStatement{"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, TextField::Text},
    ControlStatement{"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, TextField::Text},
    ControlStatement{"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, TextField::Text},
    ControlStatement{"GROUPBOX", "BUTTON", BS_GROUPBOX, TextField::Text},
    ControlStatement{"LTEXT", "STATIC", SS_LEFT | WS_GROUP, TextField::Text},
    ControlStatement{"CTEXT", "STATIC", SS_CENTER | WS_GROUP, TextField::Text},
    ControlStatement{"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, TextField::Text},
    ControlStatement{"ICON", "STATIC", SS_ICON, TextField::Icon},
    ControlStatement{"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, TextField::None},
    ControlStatement{"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, TextField::None},
};

// The start for CONTROL and the short statements alike; a script takes a bit away with NOT, as in
// NOT WS_VISIBLE.
constexpr std::uint32_t kControlBaseStyle = WS_CHILD | WS_VISIBLE;
constexpr std::uint32_t kDialogDefaultStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;
// The class names that CONTROL accepts without quotes.
constexpr std::array kPredefinedClasses = {"BUTTON", "STATIC", "EDIT", "COMBOBOX"};

// Returns the file's bytes unchanged. Only the signature is checked, so damage further on in the
// image is not noticed here.
std::vector<unsigned char> readPng(const std::filesystem::path &file, const SourcePlace &place) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw CompileError(place, "cannot read icon image " + file.string());
    }
    std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size test must come first, or std::equal would read past the end of a short or empty
    // file.
    if (data.size() < sizeof kSignature ||
        !std::equal(std::begin(kSignature), std::end(kSignature), data.begin())) {
        throw CompileError(place, "icon image " + file.string() + " is not a PNG file");
    }
    return data;
}

// Works for any list whose items have an id. Each list is checked on its own, so a dialog and an
// icon may share a number.
template <typename Items, typename Key>
void requireUnique(const Items &items, Key key, const SourcePlace &place, const char *what) {
    if (std::any_of(items.begin(), items.end(), [&](const auto &item) { return item.id == key; })) {
        throw CompileError(place,
                           std::string(what) + " " + std::to_string(key) + " is defined twice");
    }
}

} // namespace

// The cursor keeps a reference to tokens, so the list must outlive the parser and stay unchanged.
// endPlace is where errors at the end of the script are reported.
Parser::Parser(const std::vector<Token> &tokens, const Symbols &symbols,
               std::filesystem::path scriptFolder, SourcePlace endPlace)
    : m_cursor(tokens, std::move(endPlace)), m_symbols(symbols), m_folder(std::move(scriptFolder)) {
}

Script Parser::parse() {
    Script script;
    while (!m_cursor.atEnd()) {
        resource(script);
    }
    return script;
}

// STRINGTABLE is tried first because it is the one resource without a leading id; the others start
// with a number that evaluateExpression could not read from that keyword.
void Parser::resource(Script &script) {
    if (acceptName("STRINGTABLE")) {
        stringTable(script);
        return;
    }
    // Taken before the id is read, so that an error about a duplicate points at the id and not at
    // what follows.
    SourcePlace place = m_cursor.place();
    int id = number("as a resource id", 1, 65535);
    const Token &keyword = m_cursor.peek();
    if (keyword.is(TokenKind::Name, "DIALOG") || keyword.is(TokenKind::Name, "DIALOGEX")) {
        bool extended = m_cursor.next().text == "DIALOGEX";
        // Checked before the body is parsed, so a duplicate is reported ahead of any mistake
        // inside it.
        requireUnique(script.dialogs, id, place, "dialog");
        script.dialogs.push_back(dialog(id, extended));
    } else if (acceptName("DLGINIT")) {
        // Written out because these items hold dialogId, while requireUnique compares id.
        if (std::any_of(script.dialogInits.begin(), script.dialogInits.end(),
                        [&](const auto &d) { return d.dialogId == id; })) {
            throw CompileError(place,
                               "list data of dialog " + std::to_string(id) + " is defined twice");
        }
        script.dialogInits.push_back(dialogInit(id));
    } else if (acceptName("ICON")) {
        requireUnique(script.icons, id, place, "icon");
        script.icons.push_back(icon(id));
    } else {
        const Token &token = m_cursor.peek();
        throw CompileError(token.place, "expected DIALOG, DIALOGEX, DLGINIT or ICON, found '" +
                                            token.text + "'");
    }
}

// Reads the position and size, then options in any order, then the controls up to END.
DialogDefinition Parser::dialog(int id, bool extended) {
    DialogDefinition dialog;
    dialog.id = id;
    dialog.extended = extended;
    dialog.x = coordinate();
    m_cursor.expectPunct(',', "after the dialog's x");
    dialog.y = coordinate();
    m_cursor.expectPunct(',', "after the dialog's y");
    dialog.cx = coordinate();
    m_cursor.expectPunct(',', "after the dialog's width");
    dialog.cy = coordinate();
    if (extended && m_cursor.acceptPunct(',')) {
        // The help id is checked and then dropped; reading it moves the cursor on to the options.
        number("as a help id", 0, 0xFFFFFFFFLL);
    }
    dialog.style = kDialogDefaultStyle;
    // The test only peeks, since expectBegin below has to consume the BEGIN or brace itself.
    while (!m_cursor.peek().is(TokenKind::Name, "BEGIN") && !m_cursor.peek().isPunct('{')) {
        dialogOption(dialog);
    }
    expectBegin("the dialog's controls");
    while (!acceptEnd()) {
        dialog.controls.push_back(control());
    }
    return dialog;
}

// Reads one option and its arguments. A repeated option overwrites the values of the earlier one.
void Parser::dialogOption(DialogDefinition &dialog) {
    const Token &option = m_cursor.next();
    if (option.is(TokenKind::Name, "STYLE")) {
        // The style is built from 0, but the bits that CAPTION and FONT switch on are carried
        // over. Without that, a STYLE after a CAPTION would lose the title bar; with it, the order
        // of these options does not matter.
        dialog.style = evaluateStyle(m_cursor, m_symbols).applyTo(0) |
                       (dialog.style & (WS_CAPTION | DS_SETFONT));
    } else if (option.is(TokenKind::Name, "EXSTYLE")) {
        dialog.exStyle = evaluateStyle(m_cursor, m_symbols).applyTo(0);
    } else if (option.is(TokenKind::Name, "CAPTION")) {
        dialog.caption = string("as the caption");
        dialog.style |= WS_CAPTION;
    } else if (option.is(TokenKind::Name, "FONT")) {
        dialog.pointSize = number("as the font's point size", 1, 144);
        m_cursor.expectPunct(',', "after the font's size");
        dialog.fontFace = string("as the font's name");
        // Weight, italic flag and character set come together or not at all, and only in DIALOGEX.
        // In a plain DIALOG the comma stays unread and is then reported as an unknown option.
        if (dialog.extended && m_cursor.acceptPunct(',')) {
            dialog.weight = number("as the font's weight", 0, 1000);
            m_cursor.expectPunct(',', "after the font's weight");
            dialog.italic = number("as the font's italic flag", 0, 1) != 0;
            m_cursor.expectPunct(',', "after the font's italic flag");
            dialog.charset = number("as the font's character set", 0, 255);
        }
        dialog.style |= DS_SETFONT;
    } else {
        throw CompileError(option.place, option.kind == TokenKind::End
                                             ? "dialog without BEGIN"
                                             : "unknown dialog option '" + option.text + "'");
    }
}

// Reads one control in either of two forms. CONTROL names text, id, class and style before the
// position; a short statement takes class and style from the table and may adjust the style after
// the position.
ControlDefinition Parser::control() {
    const Token &keyword = m_cursor.next();
    ControlDefinition control;
    if (keyword.is(TokenKind::Name, "CONTROL")) {
        control.text = string("as the control's text");
        m_cursor.expectPunct(',', "after the control's text");
        // The range admits a 16-bit id written as signed or unsigned, so both -1 and 65535 pass.
        // They are stored as different numbers.
        control.id = number("as the control id", -32768, 65535);
        m_cursor.expectPunct(',', "after the control id");
        const Token &name = m_cursor.next();
        bool predefined = std::find(kPredefinedClasses.begin(), kPredefinedClasses.end(),
                                    name.text) != kPredefinedClasses.end();
        // A class in quotes may have any name, but a bare word must be one of the predefined ones.
        if (name.kind != TokenKind::String && !(name.kind == TokenKind::Name && predefined)) {
            throw CompileError(name.place, "expected the control's class");
        }
        control.className = name.text;
        m_cursor.expectPunct(',', "after the control's class");
        control.style = evaluateStyle(m_cursor, m_symbols).applyTo(kControlBaseStyle);
        m_cursor.expectPunct(',', "after the control's style");
        place(control, false);
        if (m_cursor.acceptPunct(',')) {
            control.exStyle = evaluateStyle(m_cursor, m_symbols).applyTo(0);
        }
        return control;
    }
    auto statement = std::find_if(kControlStatements.begin(), kControlStatements.end(),
                                  [&](const auto &s) { return keyword.text == s.keyword; });
    if (keyword.kind != TokenKind::Name || statement == kControlStatements.end()) {
        throw CompileError(keyword.place, keyword.kind == TokenKind::End
                                              ? "dialog without END"
                                              : "unknown control statement '" + keyword.text + "'");
    }
    control.className = statement->className;
    // An icon may be named by a string or by a number, so the next token decides. A string goes
    // through the same path as a caption, and a number is stored in textOrdinal.
    if (statement->text == TextField::Text ||
        (statement->text == TextField::Icon && m_cursor.peek().kind == TokenKind::String)) {
        control.text = string("as the control's text");
        m_cursor.expectPunct(',', "after the control's text");
    } else if (statement->text == TextField::Icon) {
        control.textOrdinal = number("as the icon's resource id", 1, 65535);
        m_cursor.expectPunct(',', "after the icon's resource id");
    }
    control.id = number("as the control id", -32768, 65535);
    m_cursor.expectPunct(',', "after the control id");
    place(control, statement->text == TextField::Icon);
    control.style = kControlBaseStyle | statement->style;
    if (m_cursor.acceptPunct(',')) {
        // The statement's own style is the base, so added terms extend it and NOT takes from it:
        // NOT WS_TABSTOP on a PUSHBUTTON keeps the rest.
        control.style = evaluateStyle(m_cursor, m_symbols).applyTo(control.style);
        // The extended style is looked for only after a style, so a script cannot give it alone.
        if (m_cursor.acceptPunct(',')) {
            control.exStyle = evaluateStyle(m_cursor, m_symbols).applyTo(0);
        }
    }
    return control;
}

// x, y, width and height; an icon's size may be left out.
void Parser::place(ControlDefinition &control, bool sizeOptional) {
    control.x = coordinate();
    m_cursor.expectPunct(',', "after the control's x");
    control.y = coordinate();
    // No comma after y means no size, and cx and cy keep their initial values. Any comma here
    // starts the width, so an icon with a style must state its size first.
    if (sizeOptional && !m_cursor.peek().isPunct(',')) {
        return;
    }
    m_cursor.expectPunct(',', "after the control's y");
    control.cx = coordinate();
    m_cursor.expectPunct(',', "after the control's width");
    control.cy = coordinate();
}

// Reads entries of control id, message and text up to END, with no separator between them. They
// are kept in script order.
DialogInitDefinition Parser::dialogInit(int id) {
    DialogInitDefinition init;
    init.dialogId = id;
    expectBegin("the list data");
    while (!acceptEnd()) {
        DialogInitEntryDefinition entry;
        entry.controlId = number("as the control id", -32768, 65535);
        m_cursor.expectPunct(',', "after the control id");
        entry.message = static_cast<std::uint32_t>(number("as the message", 0, 0xFFFF));
        m_cursor.expectPunct(',', "after the message");
        entry.text = string("as the entry's text");
        init.entries.push_back(std::move(entry));
    }
    return init;
}

// Adds to the script's one list of strings, so several tables may appear, but an id must be unique
// across all of them.
void Parser::stringTable(Script &script) {
    expectBegin("the strings");
    while (!acceptEnd()) {
        SourcePlace at = m_cursor.place();
        StringDefinition entry;
        entry.id = static_cast<std::uint32_t>(number("as the string id", 0, 65535));
        // The result is ignored because the comma is optional: 5, "Open" and 5 "Open" read the
        // same.
        m_cursor.acceptPunct(',');
        entry.text = string("as the string");
        requireUnique(script.strings, entry.id, at, "string");
        script.strings.push_back(std::move(entry));
    }
}

// Reads one or more image files, separated by commas. images and files grow together, so the same
// index in both means the same image.
IconDefinition Parser::icon(int id) {
    IconDefinition icon;
    icon.id = id;
    do {
        SourcePlace at = m_cursor.place();
        // A relative name is looked up from the script's folder, not the current directory; an
        // absolute one replaces the folder, as the path operator defines it.
        std::filesystem::path file = m_folder / string("as an icon image file");
        // Must run before the next statement, which moves the path away.
        icon.images.push_back(readPng(file, at));
        icon.files.push_back(std::move(file));
    } while (m_cursor.acceptPunct(','));
    return icon;
}

void Parser::expectBegin(const char *what) {
    if (!acceptName("BEGIN") && !m_cursor.acceptPunct('{')) {
        throw CompileError(m_cursor.place(), std::string("expected BEGIN before ") + what);
    }
}

bool Parser::acceptEnd() {
    // Without this test the loops that wait for END would go on to read an entry past the last
    // token and complain about that entry instead of the missing END.
    if (m_cursor.atEnd()) {
        throw CompileError(m_cursor.place(), "missing END at the end of the script");
    }
    return acceptName("END") || m_cursor.acceptPunct('}');
}

bool Parser::acceptName(const char *name) {
    if (m_cursor.peek().is(TokenKind::Name, name)) {
        m_cursor.next();
        return true;
    }
    return false;
}

std::string Parser::string(const char *what) {
    const Token &token = m_cursor.next();
    if (token.kind != TokenKind::String) {
        throw CompileError(token.place, std::string("expected a string ") + what);
    }
    return token.text;
}

// Evaluates a whole expression, so names and sums work wherever a number does. Both limits are
// included, and what completes the error message.
int Parser::number(const char *what, std::int64_t low, std::int64_t high) {
    // Evaluating moves the cursor on, so the place is saved first to report the start of the
    // expression.
    SourcePlace at = m_cursor.place();
    std::int64_t value = evaluateExpression(m_cursor, m_symbols);
    if (value < low || value > high) {
        throw CompileError(at, std::to_string(value) + " is out of range " + what);
    }
    // Callers that keep the result must pass limits that fit in an int, because the check above is
    // all that guards this cast.
    return static_cast<int>(value);
}

} // namespace veltrano::rc
