// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog's control handlers: the rate edits and sliders kept in step, the size-mode list
// and the output-kind check box.
#include "app/ConverterDlg.h"
#include "app/ConverterExporter.h"
#include "ui/DialogRules.h"

void CConverterDlg::CopyRateField(int CConverterDlg::*target, int CConverterDlg::*source) {
    // A failed update leaves the last good value in the field, which the update to the controls
    // then puts back into the edit.
    UpdateData(TRUE);
    this->*target = this->*source;
    UpdateData(FALSE);
}

void CConverterDlg::OnCustomDrawFrameRateSlider(NMHDR *, LRESULT *pResult) {
    CopyRateField(&CConverterDlg::m_nFrameRate, &CConverterDlg::m_nFrameRatePos);
    *pResult = CDRF_DODEFAULT;
}

void CConverterDlg::OnCustomDrawDataRateSlider(NMHDR *, LRESULT *pResult) {
    CopyRateField(&CConverterDlg::m_nDataRate, &CConverterDlg::m_nDataRatePos);
    *pResult = CDRF_DODEFAULT;
}

void CConverterDlg::OnChangeFrameRateEdit() {
    CopyRateField(&CConverterDlg::m_nFrameRatePos, &CConverterDlg::m_nFrameRate);
}

void CConverterDlg::OnChangeDataRateEdit() {
    CopyRateField(&CConverterDlg::m_nDataRatePos, &CConverterDlg::m_nDataRate);
}

void CConverterDlg::OnKillFocusFrameRateEdit() {
    CopyRateField(&CConverterDlg::m_nFrameRate, &CConverterDlg::m_nFrameRatePos);
}

void CConverterDlg::OnKillFocusDataRateEdit() {
    CopyRateField(&CConverterDlg::m_nDataRate, &CConverterDlg::m_nDataRatePos);
}

void CConverterDlg::OnSelChangeSizeMode() {
    UpdateData(TRUE);
    const SizeModeChoice choice = ChooseSizeMode(m_nSizeMode);
    GetDlgItem(IDC_WIDTH_EDIT)->EnableWindow(choice.sizeEditsEnabled);
    GetDlgItem(IDC_HEIGHT_EDIT)->EnableWindow(choice.sizeEditsEnabled);
    if (choice.setsSize) {
        m_nWidth = choice.width;
        m_nHeight = choice.height;
    }
    UpdateData(FALSE);
}

void CConverterDlg::OnClickQuickTimeMovie() {
    UpdateData(TRUE);
    // A fresh instance starts from the exporter's default settings; the convert command sets the
    // size into whichever instance is open then.
    if (g_exporter != nullptr)
        CloseComponent(g_exporter);
    OpenExporter();
}
