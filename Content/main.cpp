// Writes the production's data set into a run directory, one kind of content per call, so
// the build re-runs only the kinds whose sources changed.
//   content_generator <run directory> <kind>...   kinds: music
#include "CueTable.h"
#include "MusicGenerator.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <run directory> <kind>... (kinds: music)\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path runDirectory(argv[1]);
        std::filesystem::create_directories(runDirectory);
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "music") == 0) {
                // Written aside and moved in, so a failed run leaves no half file the build
                // would take as done.
                const std::filesystem::path track = runDirectory / "track.ogg";
                const std::filesystem::path partial = runDirectory / "track.ogg.partial";
                Content::WriteMusic(partial.string(), Content::ProductionCues());
                std::filesystem::rename(partial, track);
            } else {
                std::fprintf(stderr, "unknown kind of content: %s\n", argv[i]);
                return 2;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
