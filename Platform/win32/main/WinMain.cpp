// The process entry of a Win32 program: only WinMain is the program's own. Linked into the
// program alone, not into the stand-in library, so tests keep their own main.
#include "windows.h"

int main()
{
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOW);
}
