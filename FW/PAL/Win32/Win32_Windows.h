#ifndef WIN32_WINDOWS_H
#define WIN32_WINDOWS_H

// Every Win32 file of the framework includes the system header through this one, so that
// the system's function-name macros cannot rename the framework's own members.
#include <windows.h>

// <windows.h> maps GetMessage to GetMessageA/W, which would rename FWException::GetMessage
// wherever both are seen. Code that wants the Win32 call names GetMessageA.
#undef GetMessage

#endif
