// Carrowind, the model converter.

#include "CarrowindStartup.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"

// Gives the one Win32_Private object the instance, name and maximized start before
// CarrowindStartup runs, and answers 0 to WinMain once startup returns.
int CarrowindWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    Win32_Private::Instance()
        .SetAppInstance(instance)
        .SetAppName("Halvorn Carrowind")
        .SetStartMaximized(true);
    CarrowindStartup();
    return 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    return CarrowindWinMain(instance, previous, commandLine, show);
}
