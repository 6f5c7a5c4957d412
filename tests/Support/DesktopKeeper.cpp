// Keeps Wine's desktop process alive for the whole test run. Wine starts that process for the
// first program that uses windows and ends it about a second after the last such program has
// gone; started by a test program, it inherits that test's output pipes, and CTest then waits
// for the test until the desktop process ends with the last test of the run. The test command
// starts this program, detached from every pipe, before the tests, and stops it with the
// wineserver afterwards. It gives up by itself after a few hours.

#include <windows.h>

int main()
{
    // Any call that needs the desktop makes this process one of its users.
    if (!GetDesktopWindow())
        return 1;
    const DWORD kLifetimeMs = 4 * 60 * 60 * 1000;
    Sleep(kLifetimeMs);
    return 0;
}
