// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Symbols.h"

#include "win32/CommCtrl.h"
#include "win32/WinUser.h"

namespace veltrano::rc {
namespace {

// Turns the names in a script into numbers. A fixed table of window system names is looked up
// first, and the script's own #defines are kept beside it as unevaluated tokens. Preprocessor
// fills and queries these through define, undefine and isDefined; value then evaluates a body at
// each use, handing this object to evaluateExpression for the names inside it. The macro builds
// one table entry: #name takes the argument unexpanded, so the key is the name itself even where
// that name is a macro, and the second use gives its value.
#define VELTRANO_SYMBOL(name)                                                                      \
    { #name, static_cast < std::int64_t>(name) }

// The window system's names a script may use; their values come from the window layer's headers.
const std::map<std::string, std::int64_t> kBuiltins = {
    VELTRANO_SYMBOL(WS_OVERLAPPED),
    VELTRANO_SYMBOL(WS_POPUP),
    VELTRANO_SYMBOL(WS_CHILD),
    VELTRANO_SYMBOL(WS_MINIMIZE),
    VELTRANO_SYMBOL(WS_VISIBLE),
    VELTRANO_SYMBOL(WS_DISABLED),
    VELTRANO_SYMBOL(WS_CLIPSIBLINGS),
    VELTRANO_SYMBOL(WS_CLIPCHILDREN),
    VELTRANO_SYMBOL(WS_MAXIMIZE),
    VELTRANO_SYMBOL(WS_CAPTION),
    VELTRANO_SYMBOL(WS_BORDER),
    VELTRANO_SYMBOL(WS_DLGFRAME),
    VELTRANO_SYMBOL(WS_VSCROLL),
    VELTRANO_SYMBOL(WS_HSCROLL),
    VELTRANO_SYMBOL(WS_SYSMENU),
    VELTRANO_SYMBOL(WS_THICKFRAME),
    VELTRANO_SYMBOL(WS_GROUP),
    VELTRANO_SYMBOL(WS_TABSTOP),
    VELTRANO_SYMBOL(WS_MINIMIZEBOX),
    VELTRANO_SYMBOL(WS_MAXIMIZEBOX),
    VELTRANO_SYMBOL(WS_OVERLAPPEDWINDOW),
    VELTRANO_SYMBOL(WS_EX_DLGMODALFRAME),
    VELTRANO_SYMBOL(WS_EX_TOPMOST),
    VELTRANO_SYMBOL(WS_EX_TOOLWINDOW),
    VELTRANO_SYMBOL(WS_EX_CLIENTEDGE),
    VELTRANO_SYMBOL(WS_EX_STATICEDGE),
    VELTRANO_SYMBOL(WS_EX_APPWINDOW),
    VELTRANO_SYMBOL(DS_ABSALIGN),
    VELTRANO_SYMBOL(DS_SYSMODAL),
    VELTRANO_SYMBOL(DS_3DLOOK),
    VELTRANO_SYMBOL(DS_FIXEDSYS),
    VELTRANO_SYMBOL(DS_NOFAILCREATE),
    VELTRANO_SYMBOL(DS_SETFONT),
    VELTRANO_SYMBOL(DS_MODALFRAME),
    VELTRANO_SYMBOL(DS_SETFOREGROUND),
    VELTRANO_SYMBOL(DS_CONTROL),
    VELTRANO_SYMBOL(DS_CENTER),
    VELTRANO_SYMBOL(DS_CENTERMOUSE),
    VELTRANO_SYMBOL(DS_CONTEXTHELP),
    VELTRANO_SYMBOL(DS_SHELLFONT),
    VELTRANO_SYMBOL(BS_PUSHBUTTON),
    VELTRANO_SYMBOL(BS_DEFPUSHBUTTON),
    VELTRANO_SYMBOL(BS_CHECKBOX),
    VELTRANO_SYMBOL(BS_AUTOCHECKBOX),
    VELTRANO_SYMBOL(BS_3STATE),
    VELTRANO_SYMBOL(BS_AUTO3STATE),
    VELTRANO_SYMBOL(BS_GROUPBOX),
    VELTRANO_SYMBOL(BS_LEFTTEXT),
    VELTRANO_SYMBOL(SS_LEFT),
    VELTRANO_SYMBOL(SS_CENTER),
    VELTRANO_SYMBOL(SS_RIGHT),
    VELTRANO_SYMBOL(SS_ICON),
    VELTRANO_SYMBOL(SS_BLACKRECT),
    VELTRANO_SYMBOL(SS_GRAYRECT),
    VELTRANO_SYMBOL(SS_WHITERECT),
    VELTRANO_SYMBOL(SS_BLACKFRAME),
    VELTRANO_SYMBOL(SS_GRAYFRAME),
    VELTRANO_SYMBOL(SS_WHITEFRAME),
    VELTRANO_SYMBOL(SS_NOPREFIX),
    VELTRANO_SYMBOL(SS_NOTIFY),
    VELTRANO_SYMBOL(SS_CENTERIMAGE),
    VELTRANO_SYMBOL(SS_SUNKEN),
    VELTRANO_SYMBOL(ES_LEFT),
    VELTRANO_SYMBOL(ES_CENTER),
    VELTRANO_SYMBOL(ES_RIGHT),
    VELTRANO_SYMBOL(ES_MULTILINE),
    VELTRANO_SYMBOL(ES_UPPERCASE),
    VELTRANO_SYMBOL(ES_LOWERCASE),
    VELTRANO_SYMBOL(ES_PASSWORD),
    VELTRANO_SYMBOL(ES_AUTOVSCROLL),
    VELTRANO_SYMBOL(ES_AUTOHSCROLL),
    VELTRANO_SYMBOL(ES_NOHIDESEL),
    VELTRANO_SYMBOL(ES_READONLY),
    VELTRANO_SYMBOL(ES_NUMBER),
    VELTRANO_SYMBOL(CBS_SIMPLE),
    VELTRANO_SYMBOL(CBS_DROPDOWN),
    VELTRANO_SYMBOL(CBS_DROPDOWNLIST),
    VELTRANO_SYMBOL(CBS_AUTOHSCROLL),
    VELTRANO_SYMBOL(CBS_SORT),
    VELTRANO_SYMBOL(CBS_HASSTRINGS),
    VELTRANO_SYMBOL(TBS_AUTOTICKS),
    VELTRANO_SYMBOL(TBS_VERT),
    VELTRANO_SYMBOL(TBS_HORZ),
    VELTRANO_SYMBOL(TBS_TOP),
    VELTRANO_SYMBOL(TBS_BOTTOM),
    VELTRANO_SYMBOL(TBS_LEFT),
    VELTRANO_SYMBOL(TBS_RIGHT),
    VELTRANO_SYMBOL(TBS_BOTH),
    VELTRANO_SYMBOL(TBS_NOTICKS),
    VELTRANO_SYMBOL(PBS_SMOOTH),
    VELTRANO_SYMBOL(PBS_VERTICAL),
    VELTRANO_SYMBOL(CB_ADDSTRING),
    VELTRANO_SYMBOL(IDOK),
    VELTRANO_SYMBOL(IDCANCEL),
    VELTRANO_SYMBOL(IDABORT),
    VELTRANO_SYMBOL(IDRETRY),
    VELTRANO_SYMBOL(IDIGNORE),
    VELTRANO_SYMBOL(IDYES),
    VELTRANO_SYMBOL(IDNO),
    VELTRANO_SYMBOL(IDCLOSE),
    VELTRANO_SYMBOL(IDHELP),
    VELTRANO_SYMBOL(IDC_STATIC),
};

#undef VELTRANO_SYMBOL

} // namespace
} // namespace veltrano::rc

#include "Expression.h"

namespace veltrano::rc {

// Copies the table, which is itself filled during static initialization. A Symbols object should
// therefore be created after that, as main does, and not as a global in another source file.
Symbols::Symbols() : m_builtins(kBuiltins) {}

void Symbols::define(const std::string &name, std::vector<Token> body, const SourcePlace &place) {
    // A built-in name can be defined again only with the value it already has: where IDOK is 1,
    // "#define IDOK 1" is accepted and "#define IDOK 2" is an error. Nothing is stored, so
    // m_defines never holds a built-in name. The body is evaluated right here, so names in it must
    // already be known.
    if (auto builtin = m_builtins.find(name); builtin != m_builtins.end()) {
        // A header shared with the program may define IDC_STATIC and the like once more.
        TokenCursor cursor(body, place);
        if (body.empty() || evaluateExpression(cursor, *this) != builtin->second) {
            throw CompileError(place, name + " is a name of the window system with another value");
        }
        return;
    }
    // A later #define silently replaces an earlier one. As the body is kept as tokens, "#define B
    // A" may come before "#define A 5": B gives 5 as long as A is defined by the time B is used.
    m_defines[name] = std::move(body);
}

void Symbols::undefine(const std::string &name) {
    // Erasing an unknown name does nothing, and a built-in name stays defined, as only the
    // script's own names are removed.
    m_defines.erase(name);
}

bool Symbols::isDefined(const std::string &name) const {
    // A name defined without a value counts too, which is what include guards need. Built-in names
    // count even if the script includes no header.
    return m_defines.count(name) != 0 || m_builtins.count(name) != 0;
}

std::int64_t Symbols::value(const Token &name) const {
    if (auto builtin = m_builtins.find(name.text); builtin != m_builtins.end()) {
        return builtin->second;
    }
    auto found = m_defines.find(name.text);
    if (found == m_defines.end()) {
        throw CompileError(name.place, "unknown name '" + name.text + "'");
    }
    if (found->second.empty()) {
        throw CompileError(name.place, "'" + name.text + "' is defined without a value");
    }
    // Bodies that refer to each other, such as A as B and B as A, would recurse without end. The
    // outermost call sees depth 0, so 33 nested evaluations are allowed and the next one fails; a
    // chain of different names that long gets the same error.
    if (m_depth > 32) {
        throw CompileError(name.place, "'" + name.text + "' is defined in terms of itself");
    }
    ++m_depth;
    TokenCursor cursor(found->second, name.place);
    std::int64_t result = evaluateExpression(cursor, *this);
    --m_depth;
    // Leftover tokens, as in a body of "10 20", are reported only when the name is used, and at
    // the place of that use rather than at the #define.
    if (!cursor.atEnd()) {
        throw CompileError(name.place, "the value of '" + name.text + "' is not one number");
    }
    return result;
}

} // namespace veltrano::rc
