#ifndef WIDGETSUPPORT_H
#define WIDGETSUPPORT_H

// What the standard widgets share: lines and pixels in a colour, the images they look up
// by id, the count checks of their records and the lookup of a widget by view ID.

#include "FWColor.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "FWWindow.h"

#include <cstdint>
#include <cstdio>

class DiskImage;
class FWDrawContext;
class FWFont;
class FWString;
class SerialStream;

namespace Widget {

// A line with both end points, or one pixel, in a colour; the context's foreground is
// left at that colour.
void Line(FWDrawContext* context, const FWColor& color, int32_t h0, int32_t v0, int32_t h1, int32_t v1);
void Pixel(FWDrawContext* context, const FWColor& color, int32_t h, int32_t v);

// The images a widget holds, the placeholder that stands in for a missing one ('argb' 17)
// included, are each one reference of the image cache: an image cannot go while a widget
// still draws it, whichever windows and view managers go first.
constexpr int32_t kPlaceholderID = 17;
DiskImage* AcquirePlaceholder();
// The image of an id looked up as each type in turn, else the placeholder (null when the
// resources hold neither).
DiskImage* FindImage(int32_t id, const uint32_t* types, int32_t typeCount);
// Gives back a reference that the two above handed out; null does nothing.
void ReleaseImage(DiskImage* image);

// The width of a text in a font (one line).
int32_t TextWidth(const FWFont& font, const FWString& text);
// The font of a fresh draw context on the window (the default font without one).
FWFont WindowFont(FWWindow* window);
// What a widget lays itself out with: the font of its window, or of the application's
// front window when it has none.
FWFont LayoutFont(FWWindow* window);
// A text that a record stores with its zero byte: a record that ends before the zero byte
// was cut short (the stream's read error).
void ReadText(SerialStream& stream, FWString& text);

// The handles of a view that is one line high and only grows sideways: those of the left
// edge become the left middle (5), the right ones the right middle (6), the bottom ones
// the bottom right (9).
int32_t SideHandles(int32_t code);

// A rectangle in a record: four signed 16-bit values, top, left, bottom, right ("4s").
void WriteRect(SerialStream& stream, const FWRect& rect);
void ReadRect(SerialStream& stream, FWRect& rect);

// Lines of generated interface code: the rectangle and the text that the constructor call
// after them takes.
void PrintRect(FILE* file, const FWRect& rect);
void PrintString(FILE* file, const char* variable, const FWString& text);

// A count read from a record, each item taking at least itemBytes of what is left of the
// stream: a negative count, or one that the rest of the stream cannot hold, throws the
// stream's read error before anything is allocated for it.
int32_t CheckedCount(SerialStream& stream, int32_t count, int32_t itemBytes);

// A record of a version the class does not know. A program that checks its programming
// errors with assertions (Carrowind turns the reports on) hears of it as the assertion
// "Unknown '<class>' version", named after the class and the reading's line; in the
// others the class reads what it can, as it always does, and nothing is said.
void SetReportsUnknownVersions(bool on);
bool ReportsUnknownVersions();
void UnknownVersion(const char* className, int line);

// The view of a window with that ID when it is of class W, else null.
template <class W>
W* Find(FWWindow* window, int32_t id)
{
    if (!window)
        return nullptr;
    return dynamic_cast<W*>(window->ViewMngr().FindViewByID(id));
}

// The given view, or the one with that ID, when it is of class W.
template <class W>
W* FindOrGiven(FWWindow* window, int32_t id, FWView* view)
{
    if (view)
        return dynamic_cast<W*>(view);
    return Find<W>(window, id);
}

// The window's content origin on the view's parent for one scope, as while the view
// manager draws the view: what a widget draws (or reads of the mouse) on its own then
// lands where its drawing does.
class OriginScope {
public:
    explicit OriginScope(FWView* view) : fView(view) { fView->EnterViewOrigin(); }
    ~OriginScope() { fView->LeaveViewOrigin(); }
    OriginScope(const OriginScope&) = delete;
    OriginScope& operator=(const OriginScope&) = delete;

private:
    FWView* fView;
};

// A setter by ID draws at once only with a context and when the view is showing.
inline bool ShouldDrawNow(FWView* view, FWDrawContext* context)
{
    return context && view->IsVisibleFlag() && view->IsVisible();
}

}  // namespace Widget

#endif
