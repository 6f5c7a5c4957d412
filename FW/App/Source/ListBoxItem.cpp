/*
 * Gives a row its neighbours, its moves within the list and its drawn name. Each row is its own
 * node in the list box's list, so linking allocates no separate node here. Drawing and measuring
 * both go through Styled and the same 2-unit indent, which keeps the measured width in line with
 * what is drawn.
 */
#include "ListBoxItem.h"

#include "FWDrawContext.h"
#include "FWFont.h"
#include "FWFontSaver.h"

namespace {

constexpr uint8_t kStyleBits = 0x1F;

FWFont Styled(FWDrawContext* context, uint8_t style)
{
    // Without a context a default font is used, so a width can still be measured. The row's style
    // is added to the font's own and removes nothing: a bold font (1) with an italic row (2) gives
    // 3.
    FWFont font = context ? context->GetFont() : FWFont();
    font.SetStyle(static_cast<uint8_t>(font.GetStyle() | (style & kStyleBits)));
    return font;
}

}  // namespace

ListBoxItem::ListBoxItem(FWList<ListBoxItem>* list, const FWString& name, int32_t value, DiskImage* icon)
    : fName(name), fValue(value), fIcon(icon), fSelected(0), fChecked(1), fMarked(0), fList(list), fStyle(0)
{
}

ListBoxItem::~ListBoxItem() = default;

ListBoxItem* ListBoxItem::Neighbour(bool next) const
{
    // Qualified because the row's own Next and Previous call this method; unqualified calls would
    // come straight back here.
    const ListNode<ListBoxItem>* node = next ? ListNode<ListBoxItem>::Next() : ListNode<ListBoxItem>::Previous();
    return node ? node->Data() : nullptr;
}

FWViewableNode* ListBoxItem::Next() const { return Neighbour(true); }
FWViewableNode* ListBoxItem::Previous() const { return Neighbour(false); }

void ListBoxItem::RemoveFromList()
{
    if (fList)
        fList->Remove(this);
}

void ListBoxItem::InsertAfter(FWViewableNode* anchor)
{
    ListBoxItem* item = dynamic_cast<ListBoxItem*>(anchor);
    // The checks come before the row is unlinked, so a refused move leaves it where it was. A null
    // anchor, or one that is not a list box row, fails the cast and is refused too.
    if (!fList || !item || item == this || !fList->Contains(item))
        return;
    fList->Remove(this);
    fList->InsertAfter(this, this, item);
}

void ListBoxItem::InsertBefore(FWViewableNode* anchor)
{
    ListBoxItem* item = dynamic_cast<ListBoxItem*>(anchor);
    if (!fList || !item || item == this || !fList->Contains(item))
        return;
    fList->Remove(this);
    fList->InsertBefore(this, this, item);
}

void ListBoxItem::DrawName(FWDrawContext* context, const FWPoint& baseline)
{
    if (!context)
        return;
    // Styled builds on the font the context currently has, so a row's style must not outlast this
    // call; otherwise one bold row would make the following rows bold.
    FWFontSaver saved(context);
    context->SetFont(Styled(context, fStyle));
    context->DrawStringAt(baseline.h + 2, baseline.v, fName);
}

int32_t ListBoxItem::NameWidth(FWDrawContext* context)
{
    // The 2 is the indent DrawName puts before the text: a name 40 units wide measures 42.
    return Styled(context, fStyle).TextWidth(fName) + 2;
}
