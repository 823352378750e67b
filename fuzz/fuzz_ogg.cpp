// Stream creation of the audio stand-in over an Ogg Vorbis file holding the input.
#include "FuzzSupport.h"
#include "bass.h"

#include <cstdlib>

namespace {

// Streams live until the output closes; reopen it now and then to bound what they hold.
const int StreamsPerOutput = 64;
int g_streams = 0;

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Fuzz::EnterScratchDirectory();
    if (!BASS_Init(1, 44100, 0, nullptr, nullptr))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::WriteFile("input.ogg", data, size);
    Fuzz::Refusable([] { BASS_StreamCreateFile(FALSE, "input.ogg", 0, 0, 0); });
    if (++g_streams == StreamsPerOutput) {
        g_streams = 0;
        BASS_Free();
        if (!BASS_Init(1, 44100, 0, nullptr, nullptr))
            std::abort();
    }
    return 0;
}
