#pragma once
#include <string>

namespace Content {

// "config.xml": windowed, 800x600 at 32 bits.
void WriteConfig(const std::string& fileName);

} // namespace Content
