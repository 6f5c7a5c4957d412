/*
 * Draws a two-pixel etched line whose direction is not chosen by the caller but follows from the
 * shape of the rectangle it is given. SetRect makes that choice and keeps it in fHorizontal, which
 * drawing, hit testing, handle constraint and the stream format read afterwards. Init attaches the
 * window before it sets the rectangle, and Duplicate takes the same path, so a copy works out its
 * direction anew.
 */
#include "Divider.h"

#include "FWDrawContext.h"
#include "FWForeColorSaver.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "Divider";
constexpr int32_t kPaletteImage = 2005;

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("Divider");
    return name;
}

}  // namespace

Divider::Divider() : fHorizontal(false) {}

Divider::Divider(FWWindow* window, const FWRect& rect) : Divider()
{
    Init(window, &rect);
}

Divider::~Divider() = default;

void Divider::Init(FWWindow* window, const FWRect* rect)
{
    SetWindow(window);
    if (rect)
        SetRect(*rect);
}

// The comparison is strict, so a square becomes vertical. The top left corner stays where it is
// and only right and bottom move: 6 wide by 3 high at (0, 0) becomes 10 by 2, and 3 by 40 becomes
// 2 by 40. A rectangle already trimmed this way passes through unchanged.
void Divider::SetRect(const FWRect& rect)
{
    FWRect r = rect;
    fHorizontal = r.Height() < r.Width();
    if (fHorizontal) {
        if (r.Width() < 10)
            r.right = static_cast<int16_t>(r.left + 10);
        r.bottom = static_cast<int16_t>(r.top + 2);
    } else {
        if (r.Height() < 10)
            r.bottom = static_cast<int16_t>(r.top + 10);
        r.right = static_cast<int16_t>(r.left + 2);
    }
    FWView::SetRect(r);
}

bool Divider::HitTestWide(const FWPoint& point)
{
    FWRect r = Rect();
    if (point == r.TopLeft())
        return false;
    if (fHorizontal) {
        r.top = static_cast<int16_t>(r.top - 1);
        r.bottom = static_cast<int16_t>(r.bottom + 1);
    } else {
        r.left = static_cast<int16_t>(r.left - 1);
        r.right = static_cast<int16_t>(r.right + 1);
    }
    return r.Contains(point);
}

void Divider::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    FWForeColorSaver saver(context, FWGetStandardColor(2));
    const FWRect r = Rect();
    if (fHorizontal) {
        Widget::Line(context, FWGetStandardColor(2), r.left, r.top, r.right - 1, r.top);
        Widget::Line(context, FWGetStandardColor(1), r.left, r.top + 1, r.right - 1, r.top + 1);
    } else {
        Widget::Line(context, FWGetStandardColor(2), r.left, r.top, r.left, r.bottom - 1);
        Widget::Line(context, FWGetStandardColor(1), r.left + 1, r.top, r.left + 1, r.bottom - 1);
    }
}

FWView* Divider::Duplicate(const FWPoint& offset)
{
    FWRect rect = Rect();
    rect.Offset(offset.h, offset.v);
    Divider* copy = new Divider;
    copy->Init(Window(), &rect);
    return copy;
}

int32_t Divider::ConstrainHandle(int32_t code)
{
    // Indexed by code - 1. A horizontal line answers 5, 6 or 9 and a vertical one 7, 8 or 9; code
    // 3, for instance, becomes 5 or 8. Codes outside 1 to 9 come back as given.
    static const int32_t kHorizontal[9] = {5, 6, 5, 6, 5, 6, 9, 9, 9};
    static const int32_t kVertical[9] = {7, 7, 8, 8, 9, 9, 7, 8, 9};
    if (code < 1 || code > 9)
        return code;
    return fHorizontal ? kHorizontal[code - 1] : kVertical[code - 1];
}

void Divider::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    Widget::PrintRect(file, Rect());
    std::fprintf(file, "\t\tviewArray[%d] = new Divider(window, rect);\n", static_cast<int>(index));
}

void Divider::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
const FWString& Divider::Name() const { return DisplayName(); }
DiskImage* Divider::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void Divider::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    stream.WriteChar(fHorizontal ? 1 : 0);
    stream.EndClass(kClassName, nullptr, 0);
}

void Divider::Read(SerialStream& stream)
{
    // The reads follow the order of Write, and the direction byte is taken from the stream only
    // for the version that Write stores.
    const char version = stream.ReadVersion(kClassName);
    FWView::Read(stream);
    if (version == kVersion)
        fHorizontal = stream.ReadChar() != 0;
    stream.EndClass(kClassName, this, sizeof(Divider));
}
