// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide movie exporter and its progress procedure. There is one exporter instance at a
// time; the progress procedure reaches the dialog through g_pConverterDlg because the exporter is
// given no reference constant of ours.
#pragma once

#include "platform/QuickTime.h"

class CConverterDlg;

// The open AVI movie exporter ('spit' / 'VfW '), null when none could be opened.
extern ComponentInstance g_exporter;

// The main dialog, set at the end of its start-up.
extern CConverterDlg *g_pConverterDlg;

// Opens the AVI movie exporter into g_exporter and installs ExportProgressProc on it.
void OpenExporter();

// Moves the dialog's progress bar on progress messages and asks the dialog to close on
// completion. Answers userCanceledErr, which stops the export, once the person has pressed Esc or
// the close box; else 0.
OSErr ExportProgressProc(Movie movie, short message, short operation, Fixed percentDone,
                         long refcon);

// The progress bar position for the platform's fraction done.
int ProgressPosition(Fixed percentDone);

// Exports the whole of `movie`, all its tracks from its start to its end, to `output` with
// g_exporter, then disposes of the movie.
void ExportWholeMovie(Movie movie, const FSSpec *output);
