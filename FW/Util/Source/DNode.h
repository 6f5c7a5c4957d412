#ifndef DNODE_H
#define DNODE_H

#include "TreeNode.h"

class Dependable;

// A node of the dependency graph. Each Dependable has a root node standing for itself,
// whose children stand for its direct dependants. A child's first child is taken from the
// dependant's own root, so a walk below a dependant goes on through that dependant's
// dependants: the whole graph is walked without ever being copied.
class DNode : public TreeNode<DNode> {
public:
    explicit DNode(Dependable* object) : fObject(object) {}
    ~DNode() override;

    // The first child of the root node of the Dependable this node stands for; null when
    // the node stands for nothing or for an unresolved persistent id.
    DNode* FirstChild() const override;

    // The Dependable this node stands for; may be an unresolved id (an odd value).
    Dependable* Object() const { return fObject; }
    void SetObject(Dependable* object) { fObject = object; }

private:
    Dependable* fObject;
};

#endif
