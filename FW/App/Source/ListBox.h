#ifndef LISTBOX_H
#define LISTBOX_H

#include "FWDragReceiver.h"
#include "FWList.h"
#include "FWOutlineView.h"
#include "ListBoxItem.h"

#include <cstdint>

class ListBoxDrop;

// The framework's flat list: an outline view over rows that it owns (ListBoxItem), shown
// as top-level peers with their check boxes, no tree lines, triangles or numbers. Rows are
// added and removed by index (none of that is reported); what the user does is reported
// as the outline view reports it. With a drop handler it takes dragged data and an
// Alt-click may start a drag of the handler's own.
class ListBox : public FWOutlineView, public FWDragReceiver {
public:
    // The options a list box is made with.
    static constexpr uint32_t kListBoxOptions = 17022;

    ListBox();
    ~ListBox() override;

    // The outline view's set-up with the list box's options, the check column shown.
    virtual void Init(FWWindow* window, const FWRect& bounds);

    ListBoxItem* PrependItem(const FWString& name, int32_t value, DiskImage* icon);
    ListBoxItem* AppendItem(const FWString& name, int32_t value, DiskImage* icon);
    // Index 0 prepends, an index at or past the count appends; otherwise the row takes
    // that index.
    ListBoxItem* InsertItem(int32_t index, int32_t value, const FWString& name, DiskImage* icon);
    void ItemAdded(ListBoxItem* item);
    void RemoveItem(int32_t index);
    void RemoveAllItems();
    ListBoxItem* ItemAt(int32_t index);
    int32_t IndexOf(const ListBoxItem* item);
    int32_t CountItems() const { return fItems.Count(); }
    bool HasSelection();
    bool HasSingleSelection();
    int32_t FirstSelectedIndex();
    // In single-selection mode the others are deselected first.
    void SelectItem(int32_t index);
    void DeselectItem(int32_t index);
    void DeselectAllItems();
    void SetCheckColumnShown(bool shown);
    void SetDropHandler(ListBoxDrop* handler);
    ListBoxDrop* GetDropHandler() const { return fDropHandler; }

    bool MouseDown(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    void SetRect(const FWRect& rect) override;
    void SetVisible(bool visible) override;
    void VisibilityChanged() override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;

    void DragEnter(const FWPoint& point, FWDrag* drag) override;
    void DragLeave(const FWPoint& point, FWDrag* drag) override;
    void Drop(FWDrag* drag) override;

private:
    ListBoxItem* Make(const FWString& name, int32_t value, DiskImage* icon);
    // The drop area follows the list while it shows.
    void UpdateDropArea(bool onlyWhenShowing);
    void DrawDropHighlight();
    bool Showing() const;

    FWList<ListBoxItem> fItems;
    ListTraversal<ListBoxItem> fIterator;
    ListBoxDrop* fDropHandler;
};

#endif
