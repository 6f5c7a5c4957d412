#ifndef FD_UTIL_H
#define FD_UTIL_H

#include <vector>

struct HWND__;

namespace Quarrix {

// A text an Explorer-style file dialog reports of itself (CDM_GETSPEC, CDM_GETFOLDERPATH):
// asked into 261 bytes, asked again when the dialog says it needs more. The buffer's size
// counts the text and its terminator; an error leaves it empty.
void FD_ReadDialogText(HWND__* dialog, unsigned request, std::vector<char>& buffer);

// Centres a window over the program's frame window without resizing it or changing its
// stacking order, kept on the desktop: a window that would start left of (above) it
// starts at 0, one that would end right of (below) it ends at its edge.
void FD_CenterOnMainWindow(HWND__* window);

// The centring rule itself, in screen pixels: the position of a window of the given size
// over the main window's rectangle on a desktop of the given size.
void FD_CenteredPosition(int mainLeft, int mainTop, int mainWidth, int mainHeight, int width,
                         int height, int desktopWidth, int desktopHeight, int& x, int& y);

} // namespace Quarrix

#endif
