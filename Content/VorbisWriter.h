#pragma once
#include "Synth.h"

#include <string>

namespace Content {

// Encodes a stereo buffer (samples within -1..1) as Ogg Vorbis at the given VBR quality (0..1).
// Throws std::runtime_error when the encoder or the file fails.
void WriteOggVorbis(const std::string& fileName, const StereoBuffer& audio, float quality);

} // namespace Content
