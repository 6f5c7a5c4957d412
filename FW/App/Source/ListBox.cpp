/*
 * Keeps a flat list of owned rows in step with the outline view that shows them. The view is given
 * the first row as its root, so code here that changes the head of fItems sets the root as well,
 * and lets go of a row before deleting it. Index and selection queries are linear walks that share
 * the one member iterator, so each restarts it. With a drop handler set, the list's window
 * rectangle is registered for drags and renewed when its place or visibility changes.
 */
#include "ListBox.h"

#include "FWDragReceiveRegistry.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWWindow.h"
#include "ListBoxDrop.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "ListBox";

}  // namespace

// Members are constructed in declaration order, so fItems already exists when fIterator is bound
// to it.
ListBox::ListBox() : fItems(false), fIterator(fItems), fDropHandler(nullptr) {}

ListBox::~ListBox()
{
    // The rows go while the outline view base is still alive, because RemoveAllItems calls its
    // SetRoot and Refresh. Unregistering keeps the drag registry from holding a pointer to a dead
    // receiver.
    SetRoot(nullptr);
    RemoveAllItems();
    FWDragReceiveRegistry::Unregister(this);
}

void ListBox::Init(FWWindow* window, const FWRect& bounds)
{
    FWOutlineView::Init(window, bounds, kListBoxOptions);
    // Comes after the base set-up, which is handed the whole option set; this then changes the
    // single check box option in it.
    SetCheckColumnShown(true);
}

ListBoxItem* ListBox::Make(const FWString& name, int32_t value, DiskImage* icon)
{
    // The row is told its list but not linked into it. Until the caller links it, no list owns it.
    return new ListBoxItem(&fItems, name, value, icon);
}

ListBoxItem* ListBox::PrependItem(const FWString& name, int32_t value, DiskImage* icon)
{
    ListBoxItem* item = Make(name, value, icon);
    // The row is passed twice, as its own list node and as that node's data; the null anchor means
    // the front of the list.
    fItems.InsertBefore(item, item, nullptr);
    ItemAdded(item);
    return item;
}

ListBoxItem* ListBox::AppendItem(const FWString& name, int32_t value, DiskImage* icon)
{
    ListBoxItem* item = Make(name, value, icon);
    fItems.Append(item, item);
    ItemAdded(item);
    return item;
}

ListBoxItem* ListBox::InsertItem(int32_t index, int32_t value, const FWString& name, DiskImage* icon)
{
    // With 3 rows, index -2 or 0 prepends and 3 or 7 appends. Index 1 goes on to the code below,
    // and the new row lands between the old rows 0 and 1.
    if (index <= 0)
        return PrependItem(name, value, icon);
    if (index >= fItems.Count())
        return AppendItem(name, value, icon);
    ListBoxItem* before = ItemAt(index);
    ListBoxItem* item = Make(name, value, icon);
    fItems.InsertBefore(item, item, before);
    ItemAdded(item);
    return item;
}

void ListBox::ItemAdded(ListBoxItem* item)
{
    // True after a prepend and also after an append to an empty list; in both cases the view has
    // to start from the new row.
    if (item && fItems.Head() == item)
        SetRoot(item);
    Refresh();
}

void ListBox::RemoveItem(int32_t index)
{
    ListBoxItem* item = ItemAt(index);
    if (!item)
        return;
    const bool first = fItems.Head() == item;
    // The view lets go of the row before it dies.
    if (first || GetRoot() == item) {
        // The successor is read while the row is still linked. The qualified call picks the list
        // node's Next, as the row also has a Next of its own that answers a viewable node.
        // Removing the only row leaves a null root.
        ListNode<ListBoxItem>* next = item->ListNode<ListBoxItem>::Next();
        SetRoot(next ? next->Data() : nullptr);
    }
    fItems.Remove(item);
    delete item;
    Refresh();
}

void ListBox::RemoveAllItems()
{
    SetRoot(nullptr);
    // Takes the head afresh on each pass, since the node just handled has been deleted and cannot
    // lead to the next one.
    while (ListNode<ListBoxItem>* node = fItems.Head()) {
        ListBoxItem* item = node->Data();
        fItems.Remove(node);
        delete item;
    }
    Refresh();
}

ListBoxItem* ListBox::ItemAt(int32_t index)
{
    if (index < 0)
        return nullptr;
    // Walks from the head and restarts fIterator, so do not call this from inside another loop
    // over fIterator. An index at or past the count runs off the end and gives null.
    int32_t i = 0;
    for (ListBoxItem* item = fIterator.First(); item; item = fIterator.Next(), ++i)
        if (i == index)
            return item;
    return nullptr;
}

int32_t ListBox::IndexOf(const ListBoxItem* item)
{
    int32_t i = 0;
    for (ListBoxItem* each = fIterator.First(); each; each = fIterator.Next(), ++i)
        if (each == item)
            return i;
    // Also the answer for a null item, because the loop body never sees a null row.
    return -1;
}

bool ListBox::HasSelection()
{
    return FirstSelectedIndex() >= 0;
}

bool ListBox::HasSingleSelection()
{
    int32_t count = 0;
    // Stops at the second selected row, as the answer is then settled.
    for (ListBoxItem* item = fIterator.First(); item; item = fIterator.Next())
        if (item->IsSelected() && ++count > 1)
            return false;
    return count == 1;
}

int32_t ListBox::FirstSelectedIndex()
{
    int32_t i = 0;
    for (ListBoxItem* item = fIterator.First(); item; item = fIterator.Next(), ++i)
        if (item->IsSelected())
            return i;
    return -1;
}

void ListBox::SelectItem(int32_t index)
{
    ListBoxItem* item = ItemAt(index);
    if (!item || item->IsSelected())
        return;
    // Reusing fIterator is fine here: ItemAt has finished with it and item is a plain pointer.
    if (HasOptions(kOutlineSingleSelect))
        for (ListBoxItem* each = fIterator.First(); each; each = fIterator.Next())
            each->SetSelected(false);
    item->SetSelected(true);
    Refresh();
}

void ListBox::DeselectItem(int32_t index)
{
    ListBoxItem* item = ItemAt(index);
    if (!item || !item->IsSelected())
        return;
    item->SetSelected(false);
    Refresh();
}

void ListBox::DeselectAllItems()
{
    // Redraws once for the whole change, and not at all when nothing was selected.
    bool any = false;
    for (ListBoxItem* item = fIterator.First(); item; item = fIterator.Next())
        if (item->IsSelected()) {
            item->SetSelected(false);
            any = true;
        }
    if (any)
        Refresh();
}

void ListBox::SetCheckColumnShown(bool shown)
{
    // The option is a negative one, so showing the column means clearing it.
    if (shown)
        ClearOptions(kOutlineNoCheckBox);
    else
        SetOptions(kOutlineNoCheckBox);
}

bool ListBox::Showing() const
{
    return IsVisibleFlag() && IsVisible();
}

void ListBox::UpdateDropArea(bool onlyWhenShowing)
{
    // SetRect passes true, so moving a hidden list leaves the registry alone; the visibility
    // changes pass false, so hiding the list withdraws its area.
    if (!fDropHandler)
        return;
    if (Showing())
        FWDragReceiveRegistry::Register(this, Window(), WindowRect());
    else if (!onlyWhenShowing)
        FWDragReceiveRegistry::Unregister(this);
}

void ListBox::SetDropHandler(ListBoxDrop* handler)
{
    // While the list is hidden only the pointer is stored. The area is registered by a later
    // UpdateDropArea, once the list shows.
    if (Showing()) {
        if (handler && Window())
            FWDragReceiveRegistry::Register(this, Window(), WindowRect());
        else if (!handler)
            FWDragReceiveRegistry::Unregister(this);
    }
    fDropHandler = handler;
}

bool ListBox::MouseDown(FWEvent& event)
{
    // The handler is asked first; if it declines the drag, the click is treated as an ordinary
    // one.
    if (fDropHandler && event.IsOptionDown() && fDropHandler->StartDrag(event, this))
        return true;
    return FWOutlineView::MouseDown(event);
}

FWView* ListBox::Duplicate(const FWPoint& offset)
{
    // The copy gets the window and the shifted rectangle only: it starts with no rows, no drop
    // handler and the default list box options.
    ListBox* copy = new ListBox;
    FWRect r = Rect();
    r.Offset(offset.h, offset.v);
    copy->Init(Window(), r);
    return copy;
}

void ListBox::SetRect(const FWRect& rect)
{
    // The base call comes first so that the registered area is taken from the new rectangle.
    FWOutlineView::SetRect(rect);
    UpdateDropArea(true);
}

void ListBox::SetVisible(bool visible)
{
    FWOutlineView::SetVisible(visible);
    UpdateDropArea(false);
}

void ListBox::VisibilityChanged()
{
    FWOutlineView::VisibilityChanged();
    UpdateDropArea(false);
}

void ListBox::ClassName(FWStr<255>* name) const { name->Set(kClassName); }

void ListBox::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWOutlineView::Write(stream);
    stream.EndClass(kClassName, nullptr, 0);
}

void ListBox::Read(SerialStream& stream)
{
    stream.ReadVersion(kClassName);
    FWOutlineView::Read(stream);
    stream.EndClass(kClassName, this, sizeof(ListBox));
    // The rows are not stored: those the list still has stay its rows.
    if (ListNode<ListBoxItem>* head = fItems.Head())
        SetRoot(head->Data());
}

void ListBox::DrawDropHighlight()
{
    FWWindow* window = Window();
    if (!window)
        return;
    Widget::OriginScope origin(this);
    FWDrawContext context(window);
    // Drawing in XOR mode makes a second identical call erase the first, which is how DragLeave
    // undoes DragEnter. The loop draws three nested frames, each one unit further out than the
    // last.
    context.SetPenMode(FWDrawContext::kPenXor);
    FWRect r = Rect();
    for (int32_t i = 0; i < 3; ++i) {
        context.FrameRect(r, gFWBlack);
        r.Outset(1);
    }
}

void ListBox::DragEnter(const FWPoint&, FWDrag* drag)
{
    if (Showing() && fDropHandler && fDropHandler->CanAccept(drag))
        DrawDropHighlight();
}

void ListBox::DragLeave(const FWPoint&, FWDrag* drag)
{
    // Must reach the same answer as DragEnter did for this drag. A handler whose CanAccept changed
    // in between would leave the frame on screen or draw a stray one.
    if (Showing() && fDropHandler && fDropHandler->CanAccept(drag))
        DrawDropHighlight();
}

void ListBox::Drop(FWDrag* drag)
{
    // CanAccept is not asked again here, so the handler has to cope with data it does not want.
    if (Showing() && fDropHandler)
        fDropHandler->Drop(drag, this);
}
