#pragma once
#include <string>

namespace Content {

// The effects' scenes with their ".surf" files under "scenes/", and "materials/plaat.xml".
void WriteScenes(const std::string& runDirectory);

} // namespace Content
