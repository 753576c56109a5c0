// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main dialog's message map, data exchange, initialisation, system menu, painting and
// dropped files.
#include <vector>

#include "app/ConverterDlg.h"
#include "ui/AboutDlg.h"
#include "ui/DialogRules.h"

namespace {

// Sets up the main dialog and turns its window messages into actions. OnInitDialog runs the first
// data exchange, gives the sliders their ranges, and then either posts a conversion of the command
// line or lets the window accept dropped files. The posted message ends in OnOK, a drop in
// ConvertDroppedFiles. DoDataExchange carries values both ways between controls and fields
// whenever UpdateData is called.
constexpr int kFrameRateMin = 5, kFrameRateMax = 30, kFrameRateTicks = 1;
constexpr int kDataRateMin = 32, kDataRateMax = 128, kDataRateTicks = 8;

} // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CConverterDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_DATARATE_SLIDER, OnCustomDrawDataRateSlider)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_FRAMERATE_SLIDER, OnCustomDrawFrameRateSlider)
    ON_EN_CHANGE(IDC_FRAMERATE_EDIT, OnChangeFrameRateEdit)
    ON_EN_CHANGE(IDC_DATARATE_EDIT, OnChangeDataRateEdit)
    ON_EN_KILLFOCUS(IDC_FRAMERATE_EDIT, OnKillFocusFrameRateEdit)
    ON_EN_KILLFOCUS(IDC_DATARATE_EDIT, OnKillFocusDataRateEdit)
    ON_CBN_SELCHANGE(IDC_SIZE_MODE, OnSelChangeSizeMode)
    ON_BN_CLICKED(IDC_QUICKTIME_MOVIE, OnClickQuickTimeMovie)
    ON_MESSAGE(WM_CONVERT_CMDLINE, OnConvertCmdLine)
    ON_WM_DROPFILES()
END_MESSAGE_MAP()
// clang-format on

// The order decides which fields a failed update from the controls leaves untouched.
void CConverterDlg::DoDataExchange(CDataExchange *pDX) {
    CDialog::DoDataExchange(pDX);
    // The first exchange attaches these members to their controls; before it they have no window
    // to act on.
    DDX_Control(pDX, IDOK, m_btnOpen);
    DDX_Control(pDX, IDC_DATARATE_SLIDER, m_sliderDataRate);
    DDX_Control(pDX, IDC_FRAMERATE_SLIDER, m_sliderFrameRate);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    // Text that is not a number stops an update from the controls here, so the data rate, size
    // mode, size and slider positions below keep their old values.
    DDX_Text(pDX, IDC_FRAMERATE_EDIT, m_nFrameRate);
    DDX_Text(pDX, IDC_DATARATE_EDIT, m_nDataRate);
    DDX_CBIndex(pDX, IDC_SIZE_MODE, m_nSizeMode);
    DDX_Text(pDX, IDC_WIDTH_EDIT, m_nWidth);
    DDX_Text(pDX, IDC_HEIGHT_EDIT, m_nHeight);
    DDX_Slider(pDX, IDC_FRAMERATE_SLIDER, m_nFrameRatePos);
    DDX_Slider(pDX, IDC_DATARATE_SLIDER, m_nDataRatePos);
    DDX_Check(pDX, IDC_QUICKTIME_MOVIE, m_bQuickTimeMovie);
}

BOOL CConverterDlg::OnInitDialog() {
    // Must come first: the base class runs the exchange that attaches the sliders used below.
    CDialog::OnInitDialog();
    AppendAboutItem();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // The ranges come after the first exchange: a stored position outside them is moved to the
    // nearer end by the slider, not by the fields.
    m_sliderFrameRate.SetRangeMin(kFrameRateMin, FALSE);
    m_sliderFrameRate.SetRangeMax(kFrameRateMax, FALSE);
    m_sliderFrameRate.SetTicFreq(kFrameRateTicks);
    m_sliderDataRate.SetRangeMin(kDataRateMin, FALSE);
    m_sliderDataRate.SetRangeMax(kDataRateMax, FALSE);
    m_sliderDataRate.SetTicFreq(kDataRateTicks);

    const LPCTSTR commandLine = AfxGetApp()->m_lpCmdLine;
    // The conversion is posted, not called, so that OnInitDialog can return before OnOK starts. A
    // window started with a command line does not accept drops.
    if (commandLine != nullptr && *commandLine != '\0')
        PostMessage(WM_CONVERT_CMDLINE, 0, 0);
    else
        DragAcceptFiles(TRUE); // the waiting window also takes files dropped on it
    // TRUE leaves the initial focus to the dialog's default choice.
    return TRUE;
}

void CConverterDlg::AppendAboutItem() {
    // FALSE asks for this window's own copy of the system menu, which may be changed.
    CMenu *pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu == nullptr)
        return;
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUTBOX);
    // Checked before the separator is added, so a missing string leaves no separator without an
    // item under it.
    if (strAboutMenu.IsEmpty())
        return;
    pSysMenu->AppendMenu(MF_SEPARATOR);
    // IsAboutBoxCommand clears the four low bits before it compares, so IDM_ABOUTBOX must have
    // them clear to be recognised.
    pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
}

LRESULT CConverterDlg::OnConvertCmdLine(WPARAM, LPARAM) {
    OnOK();
    return 0;
}

void CConverterDlg::OnDropFiles(HDROP hDropInfo) {
    std::vector<CString> sources;
    // The index 0xFFFFFFFF asks for the number of files instead of a path.
    const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // With no buffer the call answers the path's length without its terminator, hence the
        // extra one: a path of 10 characters gets 11 bytes.
        std::vector<char> path(DragQueryFile(hDropInfo, i, nullptr, 0) + 1, '\0');
        DragQueryFile(hDropInfo, i, path.data(), static_cast<UINT>(path.size()));
        sources.emplace_back(path.data());
    }
    // Releases the drop's memory; the paths are already copied, so the conversion does not need
    // the handle.
    DragFinish(hDropInfo);
    ConvertDroppedFiles(sources);
}

void CConverterDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if (IsAboutBoxCommand(nID)) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CConverterDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    // Has the background behind the icon erased before the icon is drawn over it.
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect{};
    GetClientRect(&rect);
    const IconOrigin origin =
        MinimisedIconOrigin(rect.right - rect.left, rect.bottom - rect.top, cxIcon, cyIcon);
    dc.DrawIcon(origin.x, origin.y, m_hIcon);
}

HCURSOR CConverterDlg::OnQueryDragIcon() {
    return m_hIcon;
}
