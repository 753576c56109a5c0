// Wrapper of a button control.
#pragma once

#include "mfc/CWnd.h"

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int nCheck);
};
