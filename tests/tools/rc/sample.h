// Ids shared by the sample script and a program.
#pragma once
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define IDD_SAMPLE 100
#define IDD_CLASSIC 101
#define IDS_TITLE 7
#define IDR_APP 128
#define IDC_LIST 1005
#define IDC_EDIT (IDC_LIST + 1)
#define IDC_SLIDER 0x3F0
