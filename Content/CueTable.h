#pragma once
#include <vector>

namespace Content {

struct Cue {
    unsigned char code;
    float time;
};

std::vector<Cue> ProductionCues();

} // namespace Content
