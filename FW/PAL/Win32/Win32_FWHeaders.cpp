// The Win32 halves of the window, event and view core, compiled on their own so that each
// header stays self-contained.
#include "Win32_FWDrawContext.h"
#include "Win32_FWEvents.h"
#include "Win32_FWIdleTimerManager.h"
#include "Win32_FWStartup.h"
#include "Win32_FWWindow.h"
