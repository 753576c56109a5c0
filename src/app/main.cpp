// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The process entry: the framework runs the application object, whose ExitInstance answers
// whether the movie was converted.
#include <cstdio>

#include "app/RunOutcome.h"
#include "mfc/Afx.h"
#include "win32/WinHost.h"

int main(int argc, char **argv) {
    // One run converts one movie. The framework joins the arguments into one command line as
    // Windows hands it over, where two names read as one path (`x "y z.3gp` for x and "y z.3gp");
    // only here, before the joining, can several arguments still be told from one, so they are
    // refused before anything is read, written or converted.
    if (argc > 2) {
        std::fprintf(stderr,
                     "veltrano: one movie at a time: %d arguments were given (a name with blanks "
                     "is one argument in quotes)\n",
                     argc - 1);
        return kExitNotConverted;
    }
    veltrano::win32::endProcess(AfxWinMain(argc, argv));
}
