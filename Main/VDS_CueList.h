#pragma once
// The production's cue list: 331 times in the music, each with a cue code from 0 to 8.
#include <string>

namespace Vantor3D {
class EffectLayer;
}

// Appends every cue to the layer as a sync event, in ascending time.
void AddSyncEvents(Vantor3D::EffectLayer* layer);

// "hh:mm:ss:mmm" to seconds; the hours are not read.
float TimeStringToSeconds(const std::string& text);
