/*
 * Steps through linked nodes in preorder without a stack: Next() tries the first child, then the
 * next peer, then climbs parents, with fDepth bounding the climb.
 */
#include "FWOutlineWalk.h"

#include "FWViewableNode.h"

FWOutlineWalk::FWOutlineWalk(FWViewableNode* start, bool followPeers)
    : fRoot(start), fCurrent(start), fStop(nullptr), fFollowPeers(followPeers), fWalkClosed(true), fDepth(0)
{
}

FWViewableNode* FWOutlineWalk::Next()
{
    if (!fCurrent)
        return nullptr;
    FWViewableNode* found = nullptr;
    if ((fWalkClosed || fCurrent->IsOpen()) && fCurrent != fStop) {
        found = fCurrent->FirstChild();
        if (found)
            ++fDepth;
    }
    if (!found && fCurrent != fRoot)
        found = fCurrent->Next();
    FWViewableNode* up = fCurrent;
    while (!found && fDepth > 0) {
        up = up->Parent();
        --fDepth;
        // A node below the start that names no parent ends the walk rather than climbing
        // out of the forest.
        if (!up)
            break;
        // At depth 0 the climb is back at fRoot, whose own peers are left to the fFollowPeers step
        // below.
        if (fDepth > 0)
            found = up->Next();
    }
    fCurrent = found;
    if (!fCurrent) {
        // A missing parent can end the climb with the depth still above 0.
        fDepth = 0;
        if (fFollowPeers && fRoot && fRoot->Next()) {
            fRoot = fRoot->Next();
            fCurrent = fRoot;
        }
    }
    return fCurrent;
}
