/*
 * Lets a graph walk step from a dependant's node into that dependant's own children.
 */
#include "DNode.h"

#include "Dependable.h"
#include "PersistentRegistry.h"

DNode::~DNode() = default;

DNode* DNode::FirstChild() const
{
    if (!fObject || PersistentRegistry::IsRegistryID(fObject))
        return nullptr;
    // The qualified call reads the stored children; the override would call itself on the root
    // endlessly.
    return fObject->RootNode().TreeNode<DNode>::FirstChild();
}
