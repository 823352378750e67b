#pragma once
// The cues the music is built around, read from the engine's own cue list.
#include <vector>

namespace Content {

struct Cue {
    unsigned char code;
    float time;
};

// Every cue of the production in the cue list's order.
std::vector<Cue> ProductionCues();

} // namespace Content
