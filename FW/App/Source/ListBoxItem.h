#ifndef LISTBOXITEM_H
#define LISTBOXITEM_H

#include "FWDynamicString.h"
#include "FWList.h"
#include "FWViewableNode.h"

#include <cstdint>

// One row of a list box: a name, a value kept for the caller, an icon (not owned), the
// selection, check and mark states and a text style. Rows are peers in their list box's
// list, which owns them; they have no children.
class ListBoxItem : public ListNode<ListBoxItem>, public FWViewableNode {
public:
    ListBoxItem(FWList<ListBoxItem>* list, const FWString& name, int32_t value, DiskImage* icon);
    ~ListBoxItem() override;

    const FWString& Name() const override { return fName; }
    bool CanRename() const override { return true; }
    void SetName(const FWString& name) override { fName.Set(name); }
    void SetName(const char* name) override { fName.Set(name); }
    FWViewableNode* Next() const override;
    FWViewableNode* Previous() const override;
    DiskImage* Icon() const override { return fIcon; }
    void SetIcon(DiskImage* icon) override { fIcon = icon; }
    bool HasMark() const override { return true; }
    bool IsMarked() const override { return fMarked != 0; }
    bool IsMarkEnabled() const override { return true; }
    void SetMarked(bool marked) override { fMarked = marked ? 1 : 0; }
    bool HasCheckBox() const override { return true; }
    bool IsChecked() const override { return fChecked != 0; }
    bool IsCheckEnabled() const override { return true; }
    void SetChecked(bool checked) override { fChecked = checked ? 1 : 0; }
    bool IsOpen() const override { return true; }
    bool IsSelected() const override { return fSelected != 0; }
    void SetSelected(bool selected) override { fSelected = selected ? 1 : 0; }
    bool CanDrag() const override { return true; }
    // Unlinks the row from its list without deleting it.
    void RemoveFromList() override;
    // Links the row into its list next to another row of it.
    void InsertAfter(FWViewableNode* anchor) override;
    void InsertBefore(FWViewableNode* anchor) override;
    // The name in the context's font with the row's style, 2 units right of the point.
    void DrawName(FWDrawContext* context, const FWPoint& baseline) override;
    int32_t NameWidth(FWDrawContext* context) override;

    int32_t GetValue() const { return fValue; }
    void SetValue(int32_t value) { fValue = value; }
    // Bits 0 bold, 1 italic, 2 underline, 3 outline, 4 shadow.
    uint8_t GetStyle() const { return fStyle; }
    void SetStyle(uint8_t style) { fStyle = style; }

private:
    // The row's list-node link to a neighbour as a row.
    ListBoxItem* Neighbour(bool next) const;

    FWDynamicString fName;
    int32_t fValue;
    DiskImage* fIcon;
    uint8_t fSelected;
    uint8_t fChecked;
    uint8_t fMarked;
    FWList<ListBoxItem>* fList;
    uint8_t fStyle;
};

#endif
