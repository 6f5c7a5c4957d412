#ifndef MENUBAR_H
#define MENUBAR_H

#include <wx/bitmap.h>

class wxMenuBar;

// The editor's menu bar ("File", "Edit", "Functions", "RV-Help") with its ids, texts,
// accelerators and help texts; the frame fills the Functions submenus.
wxMenuBar* MyMenuBarFunc();

// The editor's fixed pictures, made anew on every call: 0 the name banner (351 x 32), 1 a
// white strip (400 x 32), 2 the about picture (272 x 94), 3 a gear wheel (32 x 32).
wxBitmap MyInterfaceBitmapsFunc(unsigned index);
// The status pictures, 26 x 26 on white: 0 a red cross (failed), 1 a green tick (checked),
// 2 a grey tick (changed), 3 a bronze gear (compiled).
wxBitmap MyStatusBitmapsFunc(unsigned index);

#endif
