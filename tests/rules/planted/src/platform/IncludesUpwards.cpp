// Planted: the movie platform includes the window layer and the program's settings.
#include <libavcodec/avcodec.h>

#include "settings/ConverterSettings.h"
#include "win32/Windows.h"
