#include "PositionedLabel.h"

#include "FWStreamExceptions.h"
#include "SerialStream.h"

void PositionedLabel::Read(SerialStream& stream)
{
    position.v = stream.ReadShort();
    position.h = stream.ReadShort();
    // The text ends with its zero byte; a record that runs out before it was cut short.
    if (stream.ReadCString(text))
        throw FWReadFailedException();
}

void PositionedLabel::Write(SerialStream& stream) const
{
    stream.WriteShort(position.v);
    stream.WriteShort(position.h);
    stream.WriteString(text);
}
