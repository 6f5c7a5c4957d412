/*
 * Supplies the fallback behaviour a list or outline node has until its class overrides it. State
 * queries answer no or null and setters ignore their argument, apart from a few queries whose
 * useful fallback is yes. Drawing and measuring the name are the two operations that do real work,
 * and they must agree on the gap before the text.
 */
#include "FWViewableNode.h"

#include "FWDrawContext.h"
#include "FWFont.h"
#include "FWPoint.h"
#include "FWString.h"

FWViewableNode::~FWViewableNode() = default;

bool FWViewableNode::CanRename() const { return false; }
void FWViewableNode::SetName(const FWString&) {}
void FWViewableNode::SetName(const char*) {}
// With null links a node stands alone, so a walk over peers, children or parents ends at once.
FWViewableNode* FWViewableNode::Next() const { return nullptr; }
FWViewableNode* FWViewableNode::Previous() const { return nullptr; }
FWViewableNode* FWViewableNode::FirstChild() const { return nullptr; }
FWViewableNode* FWViewableNode::Parent() const { return nullptr; }
DiskImage* FWViewableNode::Icon() const { return nullptr; }
void FWViewableNode::SetIcon(DiskImage*) {}
bool FWViewableNode::HasMark() const { return false; }
bool FWViewableNode::IsMarked() const { return false; }
// Yes by default, so a class that overrides HasMark alone gets a usable mark; IsCheckEnabled does
// the same for check boxes.
bool FWViewableNode::IsMarkEnabled() const { return true; }
void FWViewableNode::SetMarked(bool) {}
bool FWViewableNode::HasCheckBox() const { return false; }
bool FWViewableNode::IsChecked() const { return false; }
bool FWViewableNode::IsCheckEnabled() const { return true; }
void FWViewableNode::SetChecked(bool) {}
// A node that keeps no open state counts as open, and since SetOpen does nothing it stays that
// way.
bool FWViewableNode::IsOpen() const { return true; }
void FWViewableNode::SetOpen(bool) {}
bool FWViewableNode::IsSelected() const { return false; }
void FWViewableNode::SetSelected(bool) {}
void FWViewableNode::SelectOnly() {}
void FWViewableNode::DoubleClicked() {}
bool FWViewableNode::IsDisabled() const { return false; }
void FWViewableNode::SetNodeDisabled(bool) {}
bool FWViewableNode::IsBold() const { return false; }
void FWViewableNode::SetNodeBold(bool) {}
bool FWViewableNode::IsItalic() const { return false; }
void FWViewableNode::SetNodeItalic(bool) {}
FWColor FWViewableNode::TextColor() const { return FWColor(255, 0, 0, 0); }
bool FWViewableNode::HasChoice() const { return false; }
bool FWViewableNode::IsChosen() const { return false; }
void FWViewableNode::SetChosen(bool) {}
bool FWViewableNode::CanDrag() const { return false; }
bool FWViewableNode::CanAcceptDrop(FWViewableNode*) const { return false; }
void FWViewableNode::RemoveFromList() {}
void FWViewableNode::MoveInto(FWViewableNode*) {}
void FWViewableNode::InsertAfter(FWViewableNode*) {}
void FWViewableNode::InsertBefore(FWViewableNode*) {}
void* FWViewableNode::Reserved41() const { return nullptr; }
bool FWViewableNode::Reserved42() const { return false; }
void* FWViewableNode::Reserved43() const { return nullptr; }
bool FWViewableNode::CanDelete() const { return false; }
void* FWViewableNode::Reserved45() const { return nullptr; }
bool FWViewableNode::HandlesIconClick() const { return false; }
void FWViewableNode::IconClicked() {}
void FWViewableNode::DrawName(FWDrawContext* context, const FWPoint& baseline)
{
    // Without a context nothing is drawn, whereas NameWidth still gives a width.
    if (context)
        context->DrawStringAt(baseline.h + 2, baseline.v, Name());
}

int32_t FWViewableNode::NameWidth(FWDrawContext* context)
{
    // Without a context the name is measured in the default font.
    const FWFont font = context ? context->GetFont() : FWFont();
    // The 2 is the offset DrawName puts before the text. A name 40 wide measures 42: drawn from h
    // 10 it starts at 12 and ends at 52. Change both together.
    return font.TextWidth(Name()) + 2;
}
