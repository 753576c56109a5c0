// The process entry: the framework runs the application object, whose ExitInstance answers
// whether the movie was converted.
#include "mfc/Afx.h"

int main(int argc, char **argv) {
    return AfxWinMain(argc, argv);
}
