// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ConverterSettings.h"

#include "win32/profile/WinProfile.h"

namespace {

// Keeps the export options in an INI file, one integer per key, through the readInt and writeInt
// helpers. The constructor fills the fields with Load and the destructor stores them with Save, so
// a change to a public field reaches the file when the record is destroyed, without a call by its
// user.
constexpr LPCSTR kRateSection = "EXPORT_RATE";
constexpr LPCSTR kSizeSection = "EXPORT_SIZE";
constexpr LPCSTR kCodecSection = "CODEC";
// Stored files carry the frame rate under this two-A key, so it is kept.
constexpr LPCSTR kFrameRateKey = "FRAAME_RATE";

int readInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR path) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, path));
}

void writeInt(LPCSTR section, LPCSTR key, int value, LPCSTR path) {
    char text[64];
    // The longest int, -2147483648, takes 11 characters and a terminator, well within the buffer.
    wsprintfA(text, "%d", value);
    WritePrivateProfileStringA(section, key, text, path);
}

} // namespace

CConverterSettings::CConverterSettings(LPCSTR lpszFileName)
    : CProfileFile(lpszFileName), m_nExportDataRate(64), m_nExportFrameRate(12), m_nExportX(120),
      m_nExportY(90), m_nExportSizeIndex(2), m_bCodec3GPP(false) {
    // The base has already built m_szPath, which Load needs.
    Load();
}

CConverterSettings::~CConverterSettings() {
    Save();
}

BOOL CConverterSettings::Load() {
    // The defaults here repeat the constructor's initial values; change both together.
    m_nExportDataRate = readInt(kRateSection, "DATA_RATE", 64, m_szPath);
    m_nExportFrameRate = readInt(kRateSection, kFrameRateKey, 12, m_szPath);
    m_nExportX = readInt(kSizeSection, "X", 120, m_szPath);
    m_nExportY = readInt(kSizeSection, "Y", 90, m_szPath);
    m_nExportSizeIndex = readInt(kSizeSection, "SIZE_INDEX", 2, m_szPath);
    // Only 1 turns the option on; a stored 2 reads as false, and the next Save writes 0.
    m_bCodec3GPP = readInt(kCodecSection, "3GPP", 0, m_szPath) == 1;
    return TRUE;
}

BOOL CConverterSettings::Save() {
    writeInt(kRateSection, "DATA_RATE", m_nExportDataRate, m_szPath);
    writeInt(kRateSection, kFrameRateKey, m_nExportFrameRate, m_szPath);
    writeInt(kSizeSection, "X", m_nExportX, m_szPath);
    writeInt(kSizeSection, "Y", m_nExportY, m_szPath);
    writeInt(kSizeSection, "SIZE_INDEX", m_nExportSizeIndex, m_szPath);
    writeInt(kCodecSection, "3GPP", m_bCodec3GPP ? 1 : 0, m_szPath);
    return TRUE;
}
