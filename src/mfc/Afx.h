// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog framework as the program sees it.
#pragma once

#include "mfc/AfxFunctions.h"
#include "mfc/CButton.h"
#include "mfc/CCmdTarget.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "mfc/CDialog.h"
#include "mfc/CFileDialog.h"
#include "mfc/CMenu.h"
#include "mfc/CProgressCtrl.h"
#include "mfc/CSliderCtrl.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "win32/Windows.h"
