/*
 * Creates the single platform record with the values it holds until start-up code changes them.
 * Handles and brushes begin null, and the class names have defaults. The name setters share one
 * pattern: SetIfNotNull, then the record itself, so a null name does not interrupt a chain of
 * calls.
 */
#include "Win32_Private.h"

Win32_Private& Win32_Private::Instance()
{
    // Built on the first call, so it is ready even for another file's static initialiser.
    static Win32_Private record;
    return record;
}

Win32_Private::Win32_Private()
    : fAppResFile(-1),
      fAppInstance(nullptr),
      fFrameHWND(nullptr),
      fFrameMenu(nullptr),
      fAppName("Framework Application"),
      fFrameClassName("FrameWndClass"),
      fPopupClassName("PopupWndClass"),
      fGLClassName("GLWndClass"),
      fPopupMenuClassName("PopupMenuWndClass"),
      fPopupBrush(nullptr),
      fPopupMenuBrush(nullptr),
      fFrameBrush(nullptr),
      fStartMaximized(false)
{
}

// A null name leaves the field as it is: the fields are always valid C strings.
Win32_Private& Win32_Private::SetAppName(const char* name)
{
    fAppName.SetIfNotNull(name);
    return *this;
}

Win32_Private& Win32_Private::SetFrameClassName(const char* name)
{
    fFrameClassName.SetIfNotNull(name);
    return *this;
}

Win32_Private& Win32_Private::SetPopupClassName(const char* name)
{
    fPopupClassName.SetIfNotNull(name);
    return *this;
}

Win32_Private& Win32_Private::SetGLClassName(const char* name)
{
    fGLClassName.SetIfNotNull(name);
    return *this;
}

Win32_Private& Win32_Private::SetPopupMenuClassName(const char* name)
{
    fPopupMenuClassName.SetIfNotNull(name);
    return *this;
}
