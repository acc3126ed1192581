#include "board/model/inonemode.h"

INoneMode *INoneMode::instance()
{
    static INoneMode *mode = new INoneMode; // modes live as long as the process
    return mode;
}
