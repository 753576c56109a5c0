// Allowed: the window layer includes Qt and its own internal headers.
#include <QWidget>

#include "win32/MessageLoop.h"
#include "win32/profile/WinProfile.h"
