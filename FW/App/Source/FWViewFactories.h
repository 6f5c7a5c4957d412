#ifndef FWVIEWFACTORIES_H
#define FWVIEWFACTORIES_H

#include "ObjectFactory.h"

#include <cstdint>

class FWString;
class FWView;
class SerialStream;

// The view factories by class name, and the entries of a 'WINT' record.

ObjectFactory<FWView>* FindViewFactory(const FWString& name);

// Registers the factories of the framework's own views ("FWView", "ParentWindow", ...).
// A static library drops objects that only hold self-registering statics, so programs
// and tools call this once at start-up; a second call does nothing.
void FWRegisterFrameworkViews();

// One view entry: class name, record length, record. Null for a class without a factory,
// whose record is skipped by its length. After a known class's Read the stream stands at
// the entry's start plus its length, whatever the reader consumed; a length that points
// outside the stream throws the stream's exception.
FWView* CreateViewFromStream(SerialStream& stream);

// Writes one view entry: the class name, the record length (patched afterwards) and the
// view's record.
void WriteViewToStream(SerialStream& stream, FWView* view);

// Count-byte strings (at most 255 characters). Reading a count of 0 leaves the string as
// it is; ReadNewPString then answers null. WritePString writes a null string as count 0.
void ReadPString(SerialStream& stream, FWString& text);
FWString* ReadNewPString(SerialStream& stream);
void WritePString(SerialStream& stream, const FWString* text);

#endif
