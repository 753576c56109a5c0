// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's one window: a modal dialog whose life is one conversion. Its constructor starts
// the movie platform and reads the settings, its destructor shuts both down; the convert command
// and the export job run inside it (src/app), its message map, data exchange and control handlers
// live with the user interface (src/ui).
#pragma once

#include <vector>

#include "app/RunOutcome.h"
#include "mfc/Afx.h"
#include "platform/QuickTime.h"
#include "resource.h"

// Posted to itself by the dialog when it was started with a path, so the conversion starts once
// the window is up.
#define WM_CONVERT_CMDLINE (WM_USER + 1001)

// The outcome of each file dropped on the window, in order; the application reports them together.
extern std::vector<RunOutcome> g_droppedOutcomes;

class CConverterDlg : public CDialog {
public:
    explicit CConverterDlg(CWnd *pParent = nullptr);
    ~CConverterDlg() override;

    enum { IDD = IDD_CONVERTER_DIALOG };

    // Dialog data, bound to the controls by DoDataExchange.
    CButton m_btnOpen;
    CSliderCtrl m_sliderDataRate;
    CSliderCtrl m_sliderFrameRate;
    CProgressCtrl m_progress;
    int m_nFrameRate;
    int m_nDataRate;
    int m_nSizeMode;
    int m_nWidth;
    int m_nHeight;
    int m_nFrameRatePos;
    int m_nDataRatePos;
    int m_bQuickTimeMovie;
    HICON m_hIcon;

    // Writes the output size into the exporter's settings (see WriteExportSize).
    static OSErr SetExportSize(ComponentInstance exporter, Fixed height, Fixed width);

    // Exports the whole of `source` with g_exporter, which the caller guarantees is open, to the
    // source's name with ".AVI" (or ".mov") appended.
    void RunExportJob(const CString &source);

    // Converts each of `sources` in turn as a file chosen in the Open dialog, keeping each one's
    // outcome in g_droppedOutcomes, then ends the dialog as the convert command does.
    void ConvertDroppedFiles(const std::vector<CString> &sources);

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override; // the convert command

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnCustomDrawDataRateSlider(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnCustomDrawFrameRateSlider(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnChangeFrameRateEdit();
    afx_msg void OnChangeDataRateEdit();
    afx_msg void OnKillFocusFrameRateEdit();
    afx_msg void OnKillFocusDataRateEdit();
    afx_msg void OnSelChangeSizeMode();
    afx_msg void OnClickQuickTimeMovie();
    afx_msg LRESULT OnConvertCmdLine(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    DECLARE_MESSAGE_MAP()

private:
    static void CheckMoviePlatform();
    void LoadSettings();
    void SaveSettings() const;
    CString ChooseSource();
    void ConvertChosenSource(const CString &chosen);
    void ConvertSource(const CString &source);
    void AppendAboutItem();
    // One step of keeping a rate edit and its slider in step: controls to fields, `target` takes
    // `source`, fields to controls.
    void CopyRateField(int CConverterDlg::*target, int CConverterDlg::*source);
};
