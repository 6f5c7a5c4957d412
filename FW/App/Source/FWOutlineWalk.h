#ifndef FWOUTLINEWALK_H
#define FWOUTLINEWALK_H

#include <cstdint>

class FWViewableNode;

// A preorder walk over a forest of viewable nodes, as list and outline views make it: from
// a start node through its subtree, and on through the start's later peers and theirs when
// asked. Closed nodes are walked into unless that is switched off. The walk only follows
// the nodes' own links; it changes nothing.
//
//     FWOutlineWalk walk(root, true);
//     for (FWViewableNode* node = walk.Current(); node; node = walk.Next()) ...
class FWOutlineWalk {
public:
    FWOutlineWalk(FWViewableNode* start, bool followPeers);

    // Whether the children of closed nodes are walked (on at creation).
    void SetWalkClosed(bool on) { fWalkClosed = on; }
    // A node whose children are not walked.
    void SetStop(FWViewableNode* node) { fStop = node; }

    FWViewableNode* Current() const { return fCurrent; }
    // Below the node the walk started from (or the peer it went on to), 0 for it.
    int32_t Depth() const { return fDepth; }
    // The node after the current one; null when the walk is over.
    FWViewableNode* Next();

private:
    FWViewableNode* fRoot;
    FWViewableNode* fCurrent;
    FWViewableNode* fStop;
    bool fFollowPeers;
    bool fWalkClosed;
    int32_t fDepth;
};

#endif
