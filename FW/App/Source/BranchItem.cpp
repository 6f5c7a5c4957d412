/*
 * Supplies the identity of a branch page, refuses hits for it, and prints the build code that
 * finds it again. That code does not construct the page: it steps from the parent's first child
 * along the peers.
 */
#include "BranchItem.h"

#include "FWViewMngr.h"

namespace {

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("Branch");
    return name;
}

}  // namespace

BranchItem::~BranchItem() = default;

bool BranchItem::AcceptsHits() const { return false; }

void BranchItem::PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file)
{
    if (!file)
        return;
    std::fprintf(file, "\t\tviewArray[%d] = viewArray[%d]->FirstChild();\n", static_cast<int>(index),
                 static_cast<int>(parentIndex));
    const FWView* parent = Parent();
    // One step for each peer ahead of this one: the third child prints FirstChild once and
    // NextPeer twice.
    for (FWView* peer = parent ? parent->FirstChild() : nullptr; peer && peer != this; peer = peer->NextPeer())
        std::fprintf(file, "\t\tviewArray[%d] = viewArray[%d]->NextPeer();\n", static_cast<int>(index),
                     static_cast<int>(index));
}

void BranchItem::ClassName(FWStr<255>* name) const { name->Set("BranchItem"); }

const FWString& BranchItem::Name() const { return DisplayName(); }

DiskImage* BranchItem::Icon() const { return FWViewMngr::SharedImage(2015); }
