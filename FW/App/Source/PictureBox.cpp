/*
 * Shows one image resource and keeps the view as large as that image plus its margin. Images come
 * in through SetImageFrom, which drops the held one first; SetRect then measures the new one and
 * derives the rectangle that Draw uses. The image must therefore be in place before SetRect runs.
 * The box holds one acquired image at a time and releases it on replacement and destruction.
 */
#include "PictureBox.h"

#include "FWSettingsDialogs.h"

#include "DiskImage.h"
#include "FWDrawContext.h"
#include "FWResourceFile.h"
#include "FWViewMngr.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "PictureBox";
constexpr int32_t kPaletteImage = 2008;
constexpr uint32_t kArgb = FWResMakeType("argb");
constexpr uint32_t kCicn = FWResMakeType("cicn");
constexpr uint32_t kPict = FWResMakeType("PICT");

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("PictureBox");
    return name;
}

}  // namespace

PictureBox::PictureBox() : fImageID(0), fType(kArgb), fImage(nullptr) {}

PictureBox::PictureBox(FWWindow* window, const FWRect& rect, int32_t imageID) : PictureBox()
{
    Init(window, rect, imageID, kArgb);
}

PictureBox::~PictureBox()
{
    Widget::ReleaseImage(fImage);
}

void PictureBox::SetImageFrom(int32_t imageID, const uint32_t* types, int32_t count)
{
    // The old image is given back before the lookup, and the pointer is cleared so that it does
    // not refer to a released image should the lookup throw.
    Widget::ReleaseImage(fImage);
    fImage = nullptr;
    fImageID = imageID;
    if (imageID < 1 || imageID == Widget::kPlaceholderID)
        fImage = Widget::AcquirePlaceholder();
    else
        fImage = Widget::FindImage(imageID, types, count);
}

void PictureBox::InitFromSource(FWWindow* window, const ImageSource& source)
{
    // No rectangle is set here: the view takes the image's size only at the next SetRect.
    SetWindow(window);
    fType = source.type;
    const uint32_t types[] = {source.type, kCicn};
    SetImageFrom(source.id, types, 2);
}

void PictureBox::Init(FWWindow* window, const FWRect& rect, int32_t imageID, uint32_t type)
{
    SetWindow(window);
    fType = type;
    const uint32_t types[] = {type, kCicn, kPict};
    // The lookup comes first because SetRect sizes the view from fImage.
    SetImageFrom(imageID, types, 3);
    SetRect(rect);
}

void PictureBox::SetImage(int32_t imageID)
{
    Widget::ReleaseImage(fImage);
    fImage = nullptr;
    fImageID = imageID;
    if (imageID < 1)
        return;
    const uint32_t types[] = {kArgb, kCicn, kPict};
    SetImageFrom(imageID, types, 3);
    // Passing the current rectangle keeps the top left corner and refits the right and bottom
    // edges to the new image.
    SetRect(Rect());
}

bool PictureBox::MouseDown(FWEvent&)
{
    return ReportHit(this);
}

void PictureBox::SetRect(const FWRect& rect)
{
    FWView::SetRect(rect);
    if (!fImage)
        return;
    // An image 32 wide and 20 high at left 10, top 50 gives a view of 10, 50, 44, 72 (left, top,
    // right, bottom) and, after the inset, an image rectangle of 11, 51, 43, 71.
    FWRect r = rect;
    r.right = static_cast<int16_t>(r.left + fImage->GetWidth() + 2);
    r.bottom = static_cast<int16_t>(r.top + fImage->GetHeight() + 2);
    FWView::SetRect(r);
    fImageRect = r;
    fImageRect.Inset(1, 1);
}

void PictureBox::Draw(FWDrawContext* context)
{
    if (context && fImage)
        context->DrawImage(fImage, fImageRect);
}

FWView* PictureBox::Duplicate(const FWPoint& offset)
{
    FWRect rect = Rect();
    rect.Offset(offset.h, offset.v);
    PictureBox* copy = new PictureBox;
    // The copy looks the image up again by id and type, so that each box has its own acquisition
    // to release.
    copy->Init(Window(), rect, fImageID, fType);
    return copy;
}

void PictureBox::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    Widget::PrintRect(file, Rect());
    std::fprintf(file, "\t\tviewArray[%d] = new PictureBox(window, rect, %d);\n", static_cast<int>(index),
                 static_cast<int>(fImageID));
}

void PictureBox::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
int32_t PictureBox::ConstrainHandle(int32_t) { return 9; }
bool PictureBox::IsContainer() const { return true; }
bool PictureBox::IsBranching() const { return false; }
const FWString& PictureBox::Name() const { return DisplayName(); }
DiskImage* PictureBox::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void PictureBox::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    stream.WriteLong(fImageID);
    Widget::WriteRect(stream, fImageRect);
    stream.EndClass(kClassName, nullptr, 0);
}

void PictureBox::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    FWView::Read(stream);
    if (version == kVersion) {
        fImageID = stream.ReadLong();
        Widget::ReadRect(stream, fImageRect);
        // The record holds no resource type, so a box read back starts from 'argb' again.
        fType = kArgb;
    }
    stream.EndClass(kClassName, this, sizeof(PictureBox));
    // The stored rectangles stay; only the image is looked up again.
    const uint32_t types[] = {fType, kCicn, kPict};
    SetImageFrom(fImageID, types, 3);
}

void PictureBox::EditSettings()
{
    FWRunSettingsDialog("PictureBox", *this);
}
