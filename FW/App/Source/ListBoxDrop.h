#ifndef LISTBOXDROP_H
#define LISTBOXDROP_H

class FWDrag;
class FWEvent;
class ListBox;

// What a list box's owner gives it to take dragged data and to start drags of its own.
// The list box does not own it.
class ListBoxDrop {
public:
    virtual ~ListBoxDrop() = default;
    // Whether the data can be dropped on the list.
    virtual bool CanAccept(FWDrag* drag) = 0;
    // Takes the data; the answer is the handler's own (the drag does not use it).
    virtual bool Drop(FWDrag* drag, ListBox* list) = 0;
    // True when it took an Alt-click to start a drag.
    virtual bool StartDrag(FWEvent& event, ListBox* list) = 0;
};

#endif
