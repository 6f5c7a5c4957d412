#ifndef DEPENDABLETREENODE_H
#define DEPENDABLETREENODE_H

#include "Dependable.h"
#include "TreeNode.h"

// A tree node that is also a node of the dependency graph. Dependable is a shared base:
// a class that reaches it along a second path (a view that is also some other dependable
// object) still has one dependency node, built by the most derived class.
template <class T>
class DependableTreeNode : public TreeNode<T>, public virtual Dependable {
public:
    DependableTreeNode() = default;
    ~DependableTreeNode() override = default;
};

#endif
