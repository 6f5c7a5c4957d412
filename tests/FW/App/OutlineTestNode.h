/*
 * Supplies tree nodes whose links and flags are public, so a test can set them up and read them
 * directly. Forest allocates the nodes and frees them when it goes; the links are plain pointers
 * that own nothing, so a Forest must outlive every use of its nodes. A test links peers with Peer
 * or Link and children with Add. The overridden link methods then rearrange the same four
 * pointers, and Shape turns the result into text for comparison.
 */
#ifndef OUTLINETESTNODE_H
#define OUTLINETESTNODE_H

// A forest of plain nodes for the outline view's tests: links of their own, every state
// the view asks about, and counts of what the view did to them.

#include "FWDynamicString.h"
#include "FWViewableNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OutlineTest {

class Node : public FWViewableNode {
public:
    explicit Node(const char* name) : fName(name) {}

    const FWString& Name() const override { return fName; }
    bool CanRename() const override { return true; }
    void SetName(const FWString& name) override { fName.Set(name); }
    void SetName(const char* name) override { fName.Set(name); }
    FWViewableNode* Next() const override { return next; }
    FWViewableNode* Previous() const override { return previous; }
    FWViewableNode* FirstChild() const override { return firstChild; }
    FWViewableNode* Parent() const override { return parent; }
    DiskImage* Icon() const override { return icon; }
    bool HasMark() const override { return true; }
    bool IsMarked() const override { return marked; }
    void SetMarked(bool on) override { marked = on; }
    bool HasCheckBox() const override { return true; }
    bool IsChecked() const override { return checked; }
    // Counts every call, even one that leaves the value as it was, so a test can see repeated
    // calls.
    void SetChecked(bool on) override
    {
        checked = on;
        ++checkChanges;
    }
    bool IsOpen() const override { return open; }
    void SetOpen(bool on) override { open = on; }
    bool IsSelected() const override { return selected; }
    void SetSelected(bool on) override { selected = on; }
    // Selects this node and leaves the others alone; it does not clear their selection.
    void SelectOnly() override { selected = true; }
    void DoubleClicked() override { ++doubleClicks; }
    bool IsDisabled() const override { return disabled; }
    bool HasChoice() const override { return true; }
    bool IsChosen() const override { return chosen; }
    void SetChosen(bool on) override { chosen = on; }
    bool CanDrag() const override { return true; }
    bool CanAcceptDrop(FWViewableNode*) const override { return acceptsDrop; }
    bool CanDelete() const override { return true; }

    // Closes the gap around this node. Its children stay attached, so a whole branch moves with
    // it.
    void RemoveFromList() override
    {
        // A first child has no previous peer, so its parent must point to the next one instead. A
        // first top-level node has neither and needs no change here.
        if (previous)
            previous->next = next;
        else if (parent)
            parent->firstChild = next;
        if (next)
            next->previous = previous;
        // Cleared last, because the lines above still need the old links.
        next = previous = parent = nullptr;
    }
    // Makes this node the first child. The old links are overwritten without being closed, so a
    // linked node must go through RemoveFromList first; the same holds for both inserts.
    void MoveInto(FWViewableNode* into) override
    {
        Node* p = static_cast<Node*>(into);
        parent = p;
        previous = nullptr;
        next = p->firstChild;
        if (next)
            next->previous = this;
        p->firstChild = this;
    }
    void InsertAfter(FWViewableNode* anchor) override
    {
        Node* a = static_cast<Node*>(anchor);
        parent = a->parent;
        previous = a;
        next = a->next;
        if (next)
            next->previous = this;
        a->next = this;
    }
    void InsertBefore(FWViewableNode* anchor) override
    {
        Node* a = static_cast<Node*>(anchor);
        parent = a->parent;
        next = a;
        // Read before the anchor's own link is overwritten below; otherwise the earlier peer would
        // be lost.
        previous = a->previous;
        if (previous)
            previous->next = this;
        else if (parent)
            parent->firstChild = this;
        a->previous = this;
    }

    // Appends a child (the last one).
    Node* Add(Node* child)
    {
        // Add expects a child without peers: it sets the parent and the previous link but leaves
        // the child's next as it is.
        child->parent = this;
        if (!firstChild) {
            firstChild = child;
            return child;
        }
        Node* last = firstChild;
        while (last->next)
            last = last->next;
        last->next = child;
        child->previous = last;
        return child;
    }
    std::string NameText() const { return fName.CStr(); }

    Node* next = nullptr;
    Node* previous = nullptr;
    Node* firstChild = nullptr;
    Node* parent = nullptr;
    DiskImage* icon = nullptr;
    bool marked = false;
    bool checked = false;
    // Nodes start open, so a test sees the children without opening anything.
    bool open = true;
    bool selected = false;
    bool disabled = false;
    bool chosen = false;
    bool acceptsDrop = true;
    int32_t checkChanges = 0;
    int32_t doubleClicks = 0;

private:
    FWDynamicString fName;
};

// Owns the nodes of a forest.
class Forest {
public:
    Node* Make(const char* name)
    {
        fNodes.emplace_back(new Node(name));
        // Each node is allocated by itself, so this pointer stays valid when the vector grows.
        return fNodes.back().get();
    }
    // Top-level peers after the first.
    Node* Peer(Node* before, const char* name) { return Link(before, Make(name)); }
    // Links a node as the last peer of another.
    static Node* Link(Node* before, Node* node)
    {
        // Walks to the end, so any peer may be given as the starting point. The parent is not set,
        // which suits top-level nodes; children go through Add.
        while (before->next)
            before = before->next;
        before->next = node;
        node->previous = before;
        return node;
    }

private:
    std::vector<std::unique_ptr<Node>> fNodes;
};

// The names of the top-level peers from a node, each with its children in brackets.
inline std::string Shape(const Node* node)
{
    std::string out;
    for (; node; node = node->next) {
        if (!out.empty())
            out += " ";
        out += node->NameText();
        if (node->firstChild)
            out += "(" + Shape(node->firstChild) + ")";
    }
    return out;
}

}  // namespace OutlineTest

#endif
