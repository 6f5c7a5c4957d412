// Drovemark, the render farm's master.

#include "Fwg_App.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"

// Gives Win32_Private the instance and name before Fwg_Startup, whose result becomes the exit
// code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    Win32_Private::Instance().SetAppInstance(instance).SetAppName("Halvorn Drovemark");
    return Fwg_Startup();
}
