// The process entry: the framework runs the application object, then the process ends with a status
// that says whether the movie was converted.
#include <cstdio>

#include "app/RunOutcome.h"
#include "mfc/Afx.h"
#include "platform/MovieReport.h"

int main(int argc, char **argv) {
    // The framework's own result is that of a dialog application whose InitInstance answered
    // FALSE; whether an output was written is what the caller of a converter wants to know.
    AfxWinMain(argc, argv);
    const RunOutcome outcome = DescribeRunOutcome(veltrano::platform::currentMovieReport());
    if (!outcome.message.empty())
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
    return outcome.exitCode;
}
