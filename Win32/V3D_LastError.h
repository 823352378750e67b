#pragma once
// The platform's words for why the last call of this thread failed.
#include <string>

namespace Vantor3D {

std::string GetLastErrorText();

}
