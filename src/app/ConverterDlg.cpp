// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The converter dialog's lifetime: start-up checks, settings hand-over and teardown.
#include "app/ConverterDlg.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/ConverterExporter.h"
#include "app/ConverterRules.h"
#include "app/RunOutcome.h"
#include "settings/ConverterSettings.h"

namespace {

constexpr char kSettingsFileName[] = "VELTRANODlg.ini";
constexpr std::int32_t kOldestQuickTimeVersion = 0x06500000; // 6.5.0
constexpr char kNoPlatformMessage[] = "QuickTime がインストールされていません";
constexpr char kOldPlatformMessage[] = "QuickTime 6.5以降をインストールしてください\n\n"
                                       "https://ffmpeg.org/download.html";

// The box says what to install; the terminal also gets what exactly was found missing.
[[noreturn]] void AbortStartUp(const char *message, const char *fallbackReason) {
    AfxMessageBox(message, MB_OK, 0);
    const std::string reason =
        DescribeStartUpFailure(veltrano::platform::currentMovieReport(), fallbackReason);
    std::fprintf(stderr, "%s\n", reason.c_str());
    AfxAbort();
}

} // namespace

CConverterDlg::CConverterDlg(CWnd *pParent)
    : CDialog(CConverterDlg::IDD, pParent), m_nFrameRate(0), m_nDataRate(0), m_nSizeMode(2),
      m_nWidth(120), m_nHeight(90), m_nFrameRatePos(12), m_nDataRatePos(64), m_bQuickTimeMovie(0),
      m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME)) {
    CheckMoviePlatform();
    EnterMovies();
    LoadSettings();
    g_pConverterDlg = this;
}

CConverterDlg::~CConverterDlg() {
    // The exporter goes first, so its progress procedure cannot reach a dialog that is going.
    if (g_exporter != nullptr)
        CloseComponent(g_exporter);
    ExitMovies();
    SaveSettings();
}

// Ends the process through the framework's abort routine when the platform is missing or too old.
void CConverterDlg::CheckMoviePlatform() {
    if (InitializeQTML(0) != noErr)
        AbortStartUp(kNoPlatformMessage, "the movie platform did not start");
    long version = 0;
    const OSErr error = Gestalt(gestaltQuickTime, &version);
    if (error != noErr || static_cast<std::int32_t>(version) < kOldestQuickTimeVersion)
        AbortStartUp(kOldPlatformMessage, "the movie platform is older than version 6.5");
}

void CConverterDlg::LoadSettings() {
    CConverterSettings settings(kSettingsFileName);
    OpenExporter();
    m_nFrameRatePos = settings.m_nExportFrameRate;
    m_nDataRatePos = settings.m_nExportDataRate;
    m_nWidth = settings.m_nExportX;
    m_nHeight = settings.m_nExportY;
    // A stored mode outside the list starts as the source's own size.
    m_nSizeMode = NormalizeSizeMode(settings.m_nExportSizeIndex);
    // The hidden check box always starts cleared, whatever was stored.
    m_bQuickTimeMovie = 0;
}

void CConverterDlg::SaveSettings() const {
    CConverterSettings settings(kSettingsFileName);
    settings.m_nExportDataRate = m_nDataRatePos;
    settings.m_nExportFrameRate = m_nFrameRatePos;
    settings.m_nExportX = m_nWidth;
    settings.m_nExportY = m_nHeight;
    settings.m_nExportSizeIndex = m_nSizeMode;
    settings.m_bCodec3GPP = m_bQuickTimeMovie != 0;
}
