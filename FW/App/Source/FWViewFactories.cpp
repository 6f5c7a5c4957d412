/*
 * Turns class names into view objects and moves views and short strings to and from a serial
 * stream. A view entry is a name, a length and the record: reading finds the factory for the name,
 * lets the new view read its own record and then sets the stream to the entry's end, while writing
 * puts out the same parts in the same order. The framework's factories have to be registered
 * before its views can be read, because a name without a factory only gets its record passed over.
 * The counted strings are a separate, smaller format with one length byte in front.
 */
#include "FWViewFactories.h"

#include "BranchItem.h"
#include "CancelButton.h"
#include "CheckBox.h"
#include "ColorButton.h"
#include "ColorSlider.h"
#include "Divider.h"
#include "EditText.h"
#include "FWCmdView.h"
#include "FWDynamicString.h"
#include "FWOutlineView.h"
#include "FWStreamExceptions.h"
#include "FWView.h"
#include "Group.h"
#include "ListBox.h"
#include "OKButton.h"
#include "ParentWindow.h"
#include "PictureBox.h"
#include "Popup.h"
#include "PushButton.h"
#include "RadioButtonSet.h"
#include "Scroller.h"
#include "Slider.h"
#include "StaticText.h"
#include "TabControl.h"
#include "SerialStream.h"

#include <cstdint>

ObjectFactory<FWView>* FindViewFactory(const FWString& name)
{
    return ObjectFactory<FWView>::Find(name);
}

void FWRegisterFrameworkViews()
{
    // Made on the first call and kept to the end of the program.
    static SubClassFactory<FWView, FWView> viewFactory("FWView");
    static SubClassFactory<FWView, ParentWindow> parentWindowFactory("ParentWindow");
    static SubClassFactory<FWView, BranchItem> branchItemFactory("BranchItem");
    static SubClassFactory<FWView, PushButton> pushButtonFactory("PushButton");
    static SubClassFactory<FWView, OKButton> okButtonFactory("OKButton");
    static SubClassFactory<FWView, CancelButton> cancelButtonFactory("CancelButton");
    static SubClassFactory<FWView, CheckBox> checkBoxFactory("CheckBox");
    static SubClassFactory<FWView, Divider> dividerFactory("Divider");
    static SubClassFactory<FWView, EditText> editTextFactory("EditText");
    static SubClassFactory<FWView, FWOutlineView> outlineViewFactory("FWOutlineView");
    static SubClassFactory<FWView, ListBox> listBoxFactory("ListBox");
    static SubClassFactory<FWView, Popup> popupFactory("Popup");
    static SubClassFactory<FWView, FWCmdView> cmdViewFactory("FWCmdView");
    static SubClassFactory<FWView, Group> groupFactory("Group");
    static SubClassFactory<FWView, PictureBox> pictureBoxFactory("PictureBox");
    static SubClassFactory<FWView, RadioButtonSet> radioButtonSetFactory("RadioButtonSet");
    static SubClassFactory<FWView, Scroller> scrollerFactory("Scroller");
    static SubClassFactory<FWView, Slider> sliderFactory("Slider");
    static SubClassFactory<FWView, ColorSlider> colorSliderFactory("ColorSlider");
    static SubClassFactory<FWView, ColorButton> colorButtonFactory("ColorButton");
    static SubClassFactory<FWView, StaticText> staticTextFactory("StaticText");
    static SubClassFactory<FWView, TabControl> tabControlFactory("TabControl");
}

FWView* CreateViewFromStream(SerialStream& stream)
{
    FWStr<255> name;
    stream.ReadCString(name);
    ObjectFactory<FWView>* factory = FindViewFactory(name);
    const int32_t length = stream.ReadLong();
    // Taken after the length has been read, so the length covers the record alone: with start 40
    // and length 12 the next entry begins at 52.
    const int32_t start = stream.GetPosition();
    // Compared as a remainder, so that no length can wrap the end around.
    if (length < 0 || length > stream.GetSize() - start)
        throw FWReadFailedException();
    // The length has been checked by now, so this skip stays inside the stream.
    if (!factory) {
        stream.SetPosition(start + length);
        return nullptr;
    }
    FWView* view = factory->Create();
    try {
        view->Read(stream);
    } catch (...) {
        // The half-read view belongs to nobody yet and is deleted here. Its stored references go
        // first, so that the destructor does not meet them as if they were objects.
        view->DiscardStoredReferences();
        delete view;
        throw;
    }
    // Whatever a class's reader made of its record, the next entry starts where the
    // length says: a version the reader does not know no longer shifts every later view.
    stream.SetPosition(start + length);
    return view;
}

void WriteViewToStream(SerialStream& stream, FWView* view)
{
    FWStr<255> name;
    view->ClassName(&name);
    stream.WriteString(name);
    const int32_t lengthPosition = stream.BeginSizedBlock();
    view->Write(stream);
    stream.EndSizedBlock(lengthPosition);
}

void ReadPString(SerialStream& stream, FWString& text)
{
    // The cast keeps counts above 127 positive: a byte of 0xC8 gives 200, where a signed char
    // would give -56. The largest count, 255, just fills the buffer below.
    const int32_t count = static_cast<uint8_t>(stream.ReadChar());
    if (count == 0)
        return;
    char bytes[255];
    stream.Read(bytes, count);
    text.SetBytes(count, bytes);
}

// The string is allocated here and belongs to the caller.
FWString* ReadNewPString(SerialStream& stream)
{
    const int32_t count = static_cast<uint8_t>(stream.ReadChar());
    if (count == 0)
        return nullptr;
    char bytes[255];
    stream.Read(bytes, count);
    return new FWDynamicString(count, bytes);
}

void WritePString(SerialStream& stream, const FWString* text)
{
    const int32_t length = text ? text->Length() : 0;
    // Longer text is cut to what one count byte can hold: 300 characters go out as a count of 255
    // and the first 255 bytes.
    const int32_t count = length > 255 ? 255 : length;
    stream.WriteChar(static_cast<char>(static_cast<uint8_t>(count)));
    if (count > 0)
        stream.Write(text->CStr(), count);
}
