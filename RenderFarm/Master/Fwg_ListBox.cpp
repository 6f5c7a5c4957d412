/*
 * Keeps the rows of a list and draws their text columns. The list owns the rows in an array; each
 * row knows its owner and its index there, so Next and Previous look up the neighbouring entry
 * instead of storing links. The first row appended becomes the view's root, from which the others
 * are reached.
 */
#include "Fwg_ListBox.h"

#include "FWDrawContext.h"
#include "FWFont.h"
#include "FWPoint.h"
#include "FWStr.h"

Fwg_ListItem::Fwg_ListItem(const std::vector<int32_t>& offsets,
                           const std::vector<std::string>& texts)
    : fOffsets(offsets), fTexts(texts)
{
    // Evens out the two lists so that one index serves both: three offsets with two texts give an
    // empty third column, and surplus texts are dropped.
    fTexts.resize(fOffsets.size());
}

const FWString& Fwg_ListItem::Name() const
{
    // The row draws its columns itself; the name is only for the view's own use.
    static const FWDynamicString kName("Test name");
    return kName;
}

FWViewableNode* Fwg_ListItem::Next() const
{
    // ItemAt answers null past the end, which ends the chain at the last row.
    return fOwner ? fOwner->ItemAt(fIndex + 1) : nullptr;
}

FWViewableNode* Fwg_ListItem::Previous() const
{
    return fOwner && fIndex > 0 ? fOwner->ItemAt(fIndex - 1) : nullptr;
}

void Fwg_ListItem::SelectOnly()
{
    if (!fOwner)
        return;
    for (int32_t i = 0; i < fOwner->ItemCount(); ++i)
        fOwner->ItemAt(i)->SetSelected(fOwner->ItemAt(i) == this);
}

void Fwg_ListItem::SetColumnText(int32_t column, const std::string& text)
{
    if (column >= 0 && column < static_cast<int32_t>(fTexts.size()))
        fTexts[column] = text;
}

std::string Fwg_ListItem::ColumnText(int32_t column) const
{
    FWStr<255> cut(fTexts[column].c_str());
    return cut.CStr();
}

void Fwg_ListItem::DrawName(FWDrawContext* context, const FWPoint& baseline)
{
    if (!context)
        return;
    for (size_t i = 0; i < fTexts.size(); ++i) {
        FWStr<255> cut(fTexts[i].c_str());
        context->DrawStringAt(baseline.h + fOffsets[i], baseline.v, cut);
    }
}

int32_t Fwg_ListItem::NameWidth(FWDrawContext* context)
{
    if (fTexts.empty())
        return 0;
    const FWFont font = context ? context->GetFont() : FWFont();
    FWStr<255> last(fTexts.back().c_str());
    return fOffsets.back() + font.TextWidth(last);
}

Fwg_ListBox::~Fwg_ListBox()
{
    // The base class outlives fItems during destruction, so it must let go of the root row first.
    SetRoot(nullptr);
}

void Fwg_ListBox::Clear()
{
    SetRoot(nullptr);
    fItems.clear();
}

void Fwg_ListBox::AppendItem(Fwg_ListItem* item)
{
    item->fOwner = this;
    // Taken before the row is added: the first gets 0.
    item->fIndex = ItemCount();
    fItems.emplace_back(item);
    if (fItems.size() == 1)
        SetRoot(item);
    Refresh();
}

int32_t Fwg_ListBox::SelectedIndex() const
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i]->IsSelected())
            return static_cast<int32_t>(i);
    return -1;
}

Fwg_ListItem* Fwg_ListBox::ItemAt(int32_t index) const
{
    return index >= 0 && index < ItemCount() ? fItems[index].get() : nullptr;
}
