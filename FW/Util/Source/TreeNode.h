#ifndef TREENODE_H
#define TREENODE_H

// The links of a node in a tree of T, where T derives from TreeNode<T>: the dependency
// graph's nodes and the view hierarchy share this one template. A node does not own its
// children and destroying a node changes no links: whoever creates a node unlinks and
// deletes it.
template <class T>
class TreeNode {
public:
    TreeNode() : fParent(nullptr), fFirstChild(nullptr), fPreviousPeer(nullptr), fNextPeer(nullptr) {}
    virtual ~TreeNode() = default;

    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // Links node as the first child. node must not be linked anywhere.
    virtual void AddFirstChild(T* node)
    {
        TreeNode* added = node;
        added->fParent = Self();
        added->fPreviousPeer = nullptr;
        added->fNextPeer = fFirstChild;
        if (fFirstChild)
            Links(fFirstChild)->fPreviousPeer = node;
        fFirstChild = node;
    }

    // Links node after the last child. node must not be linked anywhere.
    virtual void AppendChild(T* node)
    {
        TreeNode* added = node;
        added->fParent = Self();
        added->fNextPeer = nullptr;
        // The own child links, not the overridable FirstChild: a subclass may let walks
        // see other children than the ones linked here.
        T* last = fFirstChild;
        while (last && Links(last)->fNextPeer)
            last = Links(last)->fNextPeer;
        added->fPreviousPeer = last;
        if (last)
            Links(last)->fNextPeer = node;
        else
            fFirstChild = node;
    }

    // Unlinks this node from its parent and peers; its own children stay with it.
    virtual void Detach()
    {
        if (fNextPeer)
            Links(fNextPeer)->fPreviousPeer = fPreviousPeer;
        if (fPreviousPeer)
            Links(fPreviousPeer)->fNextPeer = fNextPeer;
        if (fParent && Links(fParent)->fFirstChild == Self())
            Links(fParent)->fFirstChild = fNextPeer;
        fParent = nullptr;
        fPreviousPeer = nullptr;
        fNextPeer = nullptr;
    }

    virtual T* Parent() const { return fParent; }
    virtual T* FirstChild() const { return fFirstChild; }
    // Null for a node without children.
    virtual T* LastChild() const
    {
        T* last = FirstChild();
        while (last && last->NextPeer())
            last = last->NextPeer();
        return last;
    }
    virtual T* NextPeer() const { return fNextPeer; }
    virtual T* PreviousPeer() const { return fPreviousPeer; }

    // Deletes every child, last first, each after its own children, and leaves this node
    // without children. For trees whose nodes are all made with new.
    void DeleteChildren()
    {
        T* child = fFirstChild;
        while (child && Links(child)->fNextPeer)
            child = Links(child)->fNextPeer;
        while (child) {
            T* previous = Links(child)->fPreviousPeer;
            Links(child)->DeleteChildren();
            delete child;
            child = previous;
        }
        fFirstChild = nullptr;
    }

private:
    T* Self() { return static_cast<T*>(this); }
    const T* Self() const { return static_cast<const T*>(this); }
    static TreeNode* Links(T* node) { return node; }

    T* fParent;
    T* fFirstChild;
    T* fPreviousPeer;
    T* fNextPeer;
};

#endif
