// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resource and command ids of the converter, shared by the program and the resource script.
#pragma once

#define IDM_ABOUTBOX 0x0010
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_CONVERTER_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_PROGRESS 1000
#define IDC_FRAMERATE_EDIT 1001
#define IDC_FRAMERATE_SLIDER 1002
#define IDC_DATARATE_EDIT 1003
#define IDC_DATARATE_SLIDER 1004
#define IDC_SIZE_MODE 1005
#define IDC_HEIGHT_EDIT 1006
#define IDC_WIDTH_EDIT 1007
#define IDC_QUICKTIME_MOVIE 1009
