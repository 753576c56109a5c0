// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The temporary file: an export writes into an unnamed file (O_TMPFILE) in the target's folder,
// or a hidden temporary name where the file system lacks unnamed files, and only a complete,
// synced file is given the target's name. Until then an older file of that name stays as it
// was; a failed or cancelled export leaves nothing behind.
#pragma once

#include <memory>
#include <string>

#include <sys/types.h>

#include "platform/engine/Ffmpeg.h"

namespace veltrano::platform::engine {

class OutputFile {
public:
    enum class Temporary {
        Unnamed,   // O_TMPFILE where the file system has it, else a hidden name
        HiddenName // always a hidden name (the fallback, also for tests)
    };

    // dirNFErr when the folder is missing, permErr when it cannot be written or when the older
    // file of that name may not be replaced (read-only, another user's), notAFileErr when a
    // folder has the name, bdNamErr for a name too long. Stale temporary files of killed exports in
    // the folder are removed first.
    static std::unique_ptr<OutputFile> create(const std::string &target, EngineError &error,
                                              Temporary temporary = Temporary::Unnamed);

    ~OutputFile(); // discards the file unless it was committed
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    int descriptor() const { return m_fd; }

    // Syncs the file, puts it in place under the target's name and syncs the folder.
    EngineError commit();

private:
    OutputFile(std::string name, int folderFd);
    EngineError checkOlderFile();
    EngineError openUnnamed();
    EngineError openHidden();
    EngineError prepareOpened();
    EngineError linkUnnamed(const std::string &name);

    std::string m_name; // the target's name within its folder
    int m_folderFd;
    int m_fd = -1;
    std::string m_hiddenName; // set while a hidden temporary file exists
    mode_t m_olderMode = 0;   // permission bits of the file being replaced, 0 when none
    bool m_committed = false;
};

} // namespace veltrano::platform::engine
