#pragma once
#include <string>

namespace Content {

// Every picture of the production: overlays and screens in "textures/", the scenes' and
// materials' maps in "maps/".
void WriteImages(const std::string& runDirectory);

} // namespace Content
