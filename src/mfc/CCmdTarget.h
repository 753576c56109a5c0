// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Message maps: static tables per class, searched in order, then the base class's table.
#pragma once

#include "win32/Windows.h"

#define afx_msg

class CCmdTarget;

// One entry's handler: calls the member with the message's arguments in its own shape and answers
// TRUE; the message's result goes to *result.
using AFX_PMSG = BOOL (*)(CCmdTarget *target, WPARAM wParam, LPARAM lParam, LRESULT *result);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // window message; WM_COMMAND and WM_NOTIFY entries also match code and id
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AFX_PMSG pfn; // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP *(*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY *lpEntries;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget &) = delete;
    CCmdTarget &operator=(const CCmdTarget &) = delete;
    virtual ~CCmdTarget() = default;

    // Routes a command (WM_COMMAND's id and notification code) through the message map.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

    // The first entry for the message, in this class's table and then its bases'; null when none.
    const AFX_MSGMAP_ENTRY *FindMessageEntry(UINT message, UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP *PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP *GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP *PASCAL GetThisMessageMap();                                           \
    const AFX_MSGMAP *GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP *theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP *PASCAL theClass::GetThisMessageMap() {                                       \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr }                                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]};   \
    return &messageMap;                                                                            \
    }

// Handlers are named as members of the class (OnPaint) or of a base (CWinApp::OnHelp).
#define VELTRANO_AFX_ENTRY(message, code, id, call)                                                \
    {static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id),                   \
     static_cast<UINT>(id),                                                                        \
     [](CCmdTarget *target_, [[maybe_unused]] WPARAM wParam_, [[maybe_unused]] LPARAM lParam_,     \
        [[maybe_unused]] LRESULT *result_) -> BOOL {                                               \
         [[maybe_unused]] ThisClass *self_ = static_cast<ThisClass *>(target_);                    \
         call;                                                                                     \
         return TRUE;                                                                              \
     }},

#define ON_COMMAND(id, memberFxn) VELTRANO_AFX_ENTRY(WM_COMMAND, 0, id, self_->memberFxn())
#define ON_CONTROL(code, id, memberFxn) VELTRANO_AFX_ENTRY(WM_COMMAND, code, id, self_->memberFxn())
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                                             \
    VELTRANO_AFX_ENTRY(WM_NOTIFY, code, id,                                                        \
                       self_->memberFxn(reinterpret_cast<NMHDR *>(lParam_), result_))
#define ON_MESSAGE(message, memberFxn)                                                             \
    VELTRANO_AFX_ENTRY(message, 0, 0, *result_ = self_->memberFxn(wParam_, lParam_))
#define ON_WM_SYSCOMMAND()                                                                         \
    VELTRANO_AFX_ENTRY(WM_SYSCOMMAND, 0, 0,                                                        \
                       self_->OnSysCommand(static_cast<UINT>(wParam_), lParam_))
#define ON_WM_PAINT() VELTRANO_AFX_ENTRY(WM_PAINT, 0, 0, self_->OnPaint())
#define ON_WM_CLOSE() VELTRANO_AFX_ENTRY(WM_CLOSE, 0, 0, self_->OnClose())
// The handler frees the drop with DragFinish.
#define ON_WM_DROPFILES()                                                                          \
    VELTRANO_AFX_ENTRY(WM_DROPFILES, 0, 0, self_->OnDropFiles(reinterpret_cast<HDROP>(wParam_)))
#define ON_WM_QUERYDRAGICON()                                                                      \
    VELTRANO_AFX_ENTRY(WM_QUERYDRAGICON, 0, 0,                                                     \
                       *result_ = reinterpret_cast<LRESULT>(self_->OnQueryDragIcon()))
