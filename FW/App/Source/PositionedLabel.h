#ifndef POSITIONEDLABEL_H
#define POSITIONEDLABEL_H

#include "FWDynamicString.h"
#include "FWPoint.h"

class SerialStream;

// A caption at a position, as text fields, groups and radio buttons store it: the point
// (v, then h, 16 bits each) and the text with one zero byte.
class PositionedLabel {
public:
    PositionedLabel() = default;

    void Read(SerialStream& stream);
    void Write(SerialStream& stream) const;

    FWPoint position;
    FWDynamicString text;
};

#endif
