// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's stored export options: read when a record is built, written when it goes.
#pragma once

#include "settings/ProfileFile.h"

class CConverterSettings final : public CProfileFile {
public:
    explicit CConverterSettings(LPCSTR lpszFileName);
    ~CConverterSettings();

    BOOL Load() override;
    BOOL Save() override;

    int m_nExportDataRate;
    int m_nExportFrameRate;
    int m_nExportX;
    int m_nExportY;
    int m_nExportSizeIndex;
    bool m_bCodec3GPP;
};
