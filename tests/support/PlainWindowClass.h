#pragma once
// A window class whose procedure leaves every message to the default handling.
#include "windows.h"

void RegisterPlainWindowClass(const char* name);
