#ifndef FWVIEWABLENODE_H
#define FWVIEWABLENODE_H

#include "FWColor.h"

#include <cstdint>

class DiskImage;
class FWDrawContext;
class FWPoint;
class FWString;

// Anything that a list or outline view shows: a forest of nodes reached through the
// nodes' own links, with a name, an icon and optional marks, check boxes and choices.
// Every operation has a default, so a node class overrides only what it supports. The
// order of the operations is part of the interface.
class FWViewableNode {
public:
    FWViewableNode() = default;
    virtual ~FWViewableNode();

    virtual const FWString& Name() const = 0;
    virtual bool CanRename() const;
    virtual void SetName(const FWString& name);
    virtual void SetName(const char* name);
    virtual FWViewableNode* Next() const;
    virtual FWViewableNode* Previous() const;
    virtual FWViewableNode* FirstChild() const;
    virtual FWViewableNode* Parent() const;
    virtual DiskImage* Icon() const;
    virtual void SetIcon(DiskImage* icon);
    virtual bool HasMark() const;
    virtual bool IsMarked() const;
    virtual bool IsMarkEnabled() const;          // true
    virtual void SetMarked(bool marked);
    virtual bool HasCheckBox() const;
    virtual bool IsChecked() const;
    virtual bool IsCheckEnabled() const;         // true
    virtual void SetChecked(bool checked);
    virtual bool IsOpen() const;                 // true
    virtual void SetOpen(bool open);
    virtual bool IsSelected() const;
    virtual void SetSelected(bool selected);
    virtual void SelectOnly();
    virtual void DoubleClicked();
    virtual bool IsDisabled() const;
    virtual void SetNodeDisabled(bool disabled);
    virtual bool IsBold() const;
    virtual void SetNodeBold(bool bold);
    virtual bool IsItalic() const;
    virtual void SetNodeItalic(bool italic);
    virtual FWColor TextColor() const;           // opaque black
    virtual bool HasChoice() const;
    virtual bool IsChosen() const;
    virtual void SetChosen(bool chosen);
    virtual bool CanDrag() const;
    virtual bool CanAcceptDrop(FWViewableNode* node) const;
    virtual void RemoveFromList();
    virtual void MoveInto(FWViewableNode* parent);
    virtual void InsertAfter(FWViewableNode* anchor);
    virtual void InsertBefore(FWViewableNode* anchor);
    // Four operations no view calls.
    virtual void* Reserved41() const;
    virtual bool Reserved42() const;
    virtual void* Reserved43() const;
    virtual bool CanDelete() const;
    virtual void* Reserved45() const;
    virtual bool HandlesIconClick() const;
    virtual void IconClicked();
    // Name with its left edge 2 units right of the baseline point.
    virtual void DrawName(FWDrawContext* context, const FWPoint& baseline);
    // The width of Name in the context's font, plus 2.
    virtual int32_t NameWidth(FWDrawContext* context);

private:
    FWViewableNode(const FWViewableNode&) = delete;
    FWViewableNode& operator=(const FWViewableNode&) = delete;
};

#endif
