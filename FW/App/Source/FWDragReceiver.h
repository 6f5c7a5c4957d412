#ifndef FWDRAGRECEIVER_H
#define FWDRAGRECEIVER_H

class FWDrag;
class FWPoint;

// The mix-in of a view that accepts drops. While a drag moves over the area it registered
// (FWDragReceiveRegistry) it is told that the drag entered, moves within and left; a
// release there is its drop. Points are in the content coordinates of its window. All
// four do nothing by default.
class FWDragReceiver {
public:
    virtual ~FWDragReceiver() = default;
    virtual void DragEnter(const FWPoint& point, FWDrag* drag);
    virtual void DragWithin(const FWPoint& point, FWDrag* drag);
    virtual void DragLeave(const FWPoint& point, FWDrag* drag);
    virtual void Drop(FWDrag* drag);
};

inline void FWDragReceiver::DragEnter(const FWPoint&, FWDrag*) {}
inline void FWDragReceiver::DragWithin(const FWPoint&, FWDrag*) {}
inline void FWDragReceiver::DragLeave(const FWPoint&, FWDrag*) {}
inline void FWDragReceiver::Drop(FWDrag*) {}

#endif
