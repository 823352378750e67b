// Writes the production's data set into a run directory, one kind of content per call, so
// the build re-runs only the kinds whose sources changed.
//   content_generator <run directory> <kind>...   kinds: config images scenes music
#include "ConfigWriter.h"
#include "ContentEngine.h"
#include "CueTable.h"
#include "ImageGenerator.h"
#include "MusicGenerator.h"
#include "SceneGenerator.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

namespace {

void WriteTrack(const std::filesystem::path& runDirectory)
{
    // Written aside and moved in, so a failed run leaves no half file the build would take
    // as done.
    const std::filesystem::path track = runDirectory / "track.ogg";
    const std::filesystem::path partial = runDirectory / "track.ogg.partial";
    Content::WriteMusic(partial.string(), Content::ProductionCues());
    std::filesystem::rename(partial, track);
}

}

int main(int argc, char** argv)
{
    const char* kinds = "config images scenes music";
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <run directory> <kind>... (kinds: %s)\n", argv[0], kinds);
        return 2;
    }
    try {
        const std::filesystem::path runDirectory = std::filesystem::absolute(argv[1]);
        std::filesystem::create_directories(runDirectory);
        for (int i = 2; i < argc; ++i) {
            const std::string kind = argv[i];
            if (kind == "music") {
                WriteTrack(runDirectory);
            } else if (kind == "config") {
                Content::WriteConfig((runDirectory / "config.xml").string());
            } else if (kind == "images") {
                Content::ContentEngine engine;
                Content::WriteImages(runDirectory.string());
            } else if (kind == "scenes") {
                Content::ContentEngine engine;
                Content::WriteScenes(runDirectory.string());
            } else {
                std::fprintf(stderr, "unknown kind of content: %s (kinds: %s)\n", kind.c_str(), kinds);
                return 2;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
