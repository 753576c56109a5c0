// Planted: the program sees neither library beneath the layers.
#include <QWidget>
#include <libavformat/avformat.h>
