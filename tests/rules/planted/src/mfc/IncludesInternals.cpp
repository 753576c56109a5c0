// Planted: the framework includes an internal header of the window layer and one of the program.
#include "app/ConverterApp.h"
#include "win32/MessageLoop.h"
#include "win32/Windows.h"
