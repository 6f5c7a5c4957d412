#ifndef FWLIST_H
#define FWLIST_H

#include <cstdint>

template <class T> class FWList;

// The link of one entry in an FWList: the entry's data and its neighbours. The node lives
// inside the object it stands for (a window's application-list node, a view's focus-list
// node), so linking and unlinking allocate nothing. A node is in at most one list.
template <class T>
class ListNode {
public:
    ListNode() : fData(nullptr), fPrevious(nullptr), fNext(nullptr), fList(nullptr) {}
    ~ListNode() = default;

    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    T* Data() const { return fData; }
    ListNode* Previous() const { return fPrevious; }
    ListNode* Next() const { return fNext; }
    bool IsLinked() const { return fList != nullptr; }

private:
    friend class FWList<T>;

    T* fData;
    ListNode* fPrevious;
    ListNode* fNext;
    FWList<T>* fList;
};

// A walk over an FWList that remembers its position. With wrap-around, stepping past the
// tail goes to the head and stepping before the head to the tail; without, both give null.
template <class T>
class ListTraversal {
public:
    explicit ListTraversal(FWList<T>& list) : fList(&list), fCurrent(nullptr) {}

    // Resets to the head; its data or null.
    T* First()
    {
        fCurrent = fList->Head();
        return fCurrent ? fCurrent->Data() : nullptr;
    }
    // Resets to the tail; its data or null.
    T* Last()
    {
        fCurrent = fList->Tail();
        return fCurrent ? fCurrent->Data() : nullptr;
    }
    T* Next()
    {
        fCurrent = fCurrent ? fCurrent->Next() : nullptr;
        if (!fCurrent && fList->WrapsAround())
            fCurrent = fList->Head();
        return fCurrent ? fCurrent->Data() : nullptr;
    }
    T* Prev()
    {
        fCurrent = fCurrent ? fCurrent->Previous() : nullptr;
        if (!fCurrent && fList->WrapsAround())
            fCurrent = fList->Tail();
        return fCurrent ? fCurrent->Data() : nullptr;
    }
    T* Current() const { return fCurrent ? fCurrent->Data() : nullptr; }
    ListNode<T>* CurrentNode() const { return fCurrent; }
    // Puts the cursor on node (which must be in the list) or, with null, before the head.
    void MoveTo(ListNode<T>* node) { fCurrent = node; }

private:
    FWList<T>* fList;
    ListNode<T>* fCurrent;
};

// The framework's intrusive doubly linked list: head, tail, count and a traversal cursor
// of its own. The list owns neither its nodes nor their data. A node that is removed (or
// whose object dies) must leave the list first; Remove moves the list's own cursor off it.
template <class T>
class FWList {
public:
    explicit FWList(bool wrapAround = true)
        : fHead(nullptr), fTail(nullptr), fCount(0), fWrapAround(wrapAround), fCursor(*this) {}
    ~FWList() { RemoveAll(); }

    FWList(const FWList&) = delete;
    FWList& operator=(const FWList&) = delete;

    // Links node at the tail with data; a node that is already linked is left alone.
    void Append(ListNode<T>* node, T* data)
    {
        if (node->fList)
            return;
        node->fData = data;
        node->fPrevious = fTail;
        node->fNext = nullptr;
        node->fList = this;
        if (fTail)
            fTail->fNext = node;
        else
            fHead = node;
        fTail = node;
        ++fCount;
    }

    // Links node with data just after anchor (before it), which must be in this list; a
    // null anchor puts the node at the tail (head). A node that is already linked is left
    // alone.
    void InsertAfter(ListNode<T>* node, T* data, ListNode<T>* anchor)
    {
        if (node->fList || (anchor && anchor->fList != this))
            return;
        if (!anchor || anchor == fTail) {
            Append(node, data);
            return;
        }
        Link(node, data, anchor, anchor->fNext);
    }
    void InsertBefore(ListNode<T>* node, T* data, ListNode<T>* anchor)
    {
        if (node->fList || (anchor && anchor->fList != this))
            return;
        if (!anchor)
            anchor = fHead;
        if (!anchor) {
            Append(node, data);
            return;
        }
        Link(node, data, anchor->fPrevious, anchor);
    }

    // False when node is not in this list.
    bool Remove(ListNode<T>* node)
    {
        if (!node || node->fList != this)
            return false;
        if (fCursor.CurrentNode() == node)
            fCursor.MoveTo(node->fPrevious);
        if (node->fPrevious)
            node->fPrevious->fNext = node->fNext;
        else
            fHead = node->fNext;
        if (node->fNext)
            node->fNext->fPrevious = node->fPrevious;
        else
            fTail = node->fPrevious;
        node->fPrevious = nullptr;
        node->fNext = nullptr;
        node->fList = nullptr;
        if (--fCount == 0) {
            fHead = nullptr;
            fTail = nullptr;
        }
        return true;
    }

    void RemoveAll()
    {
        while (fHead)
            Remove(fHead);
    }

    bool Contains(const ListNode<T>* node) const { return node && node->fList == this; }

    ListNode<T>* Head() const { return fHead; }
    ListNode<T>* Tail() const { return fTail; }
    int32_t Count() const { return fCount; }
    bool IsEmpty() const { return fCount == 0; }
    bool WrapsAround() const { return fWrapAround; }
    void SetWrapAround(bool wrap) { fWrapAround = wrap; }

    // The list's own cursor.
    ListTraversal<T>& Cursor() { return fCursor; }
    T* First() { return fCursor.First(); }
    T* Next() { return fCursor.Next(); }
    T* Prev() { return fCursor.Prev(); }

private:
    // Between two neighbours, either of which may be null (the head or the tail).
    void Link(ListNode<T>* node, T* data, ListNode<T>* previous, ListNode<T>* next)
    {
        node->fData = data;
        node->fPrevious = previous;
        node->fNext = next;
        node->fList = this;
        if (previous)
            previous->fNext = node;
        else
            fHead = node;
        if (next)
            next->fPrevious = node;
        else
            fTail = node;
        ++fCount;
    }

    ListNode<T>* fHead;
    ListNode<T>* fTail;
    int32_t fCount;
    bool fWrapAround;
    ListTraversal<T> fCursor;
};

#endif
