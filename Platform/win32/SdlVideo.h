#pragma once
// SDL video, started one way for the windows and for the display's modes: SDL's drivers
// without a display (offscreen, dummy) only when SDL_VIDEODRIVER names them, so that a run
// without a display fails instead of playing unseen.
#include <string>

bool StartSdlVideo();
// Why no display could be opened, with the DISPLAY the program was given.
std::string NoDisplayReason();
