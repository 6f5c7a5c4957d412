#ifndef PREORDERTRAVERSAL_H
#define PREORDERTRAVERSAL_H

#include "FWStack.h"

// Depth-first walk over a tree of T (a TreeNode<T>): a node, then its children, then its
// next peer. The walk asks the nodes for their links through FirstChild and NextPeer, so
// node classes that override those steer the walk.
template <class T>
class PreorderTraversal {
public:
    // With includeRootPeers the walk goes on from the root to the root's next peers.
    PreorderTraversal(T* root, bool includeRootPeers)
        : fRoot(root), fIncludeRootPeers(includeRootPeers), fCurrent(nullptr), fPath(kReserved)
    {
    }
    virtual ~PreorderTraversal() = default;

    // Starts (or restarts) the walk; answers the root.
    T* First()
    {
        if (!fRoot)
            return nullptr;
        fPath.Clear();
        fPath.Push(fRoot);
        fCurrent = fRoot->FirstChild();
        return fRoot;
    }

    // The next node in preorder, null at the end.
    T* Next()
    {
        for (;;) {
            if (fCurrent) {
                T* node = fCurrent;
                fPath.Push(node);
                fCurrent = node->FirstChild();
                return node;
            }
            if (fPath.IsEmpty())
                return nullptr;
            StepOver(fPath.Pop());
        }
    }

    // Leaves out the children of the node that Next (or First) answered last.
    void SkipChildren()
    {
        if (!fPath.IsEmpty())
            StepOver(fPath.Pop());
    }

private:
    static constexpr size_t kReserved = 30;

    void StepOver(T* node)
    {
        fCurrent = node == fRoot && !fIncludeRootPeers ? nullptr : node->NextPeer();
    }

    T* fRoot;
    bool fIncludeRootPeers;
    T* fCurrent;
    FWStack<T*> fPath;
};

#endif
