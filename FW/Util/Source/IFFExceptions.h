/*
 * Defines the exceptions of the block files as a tree, so that callers can catch one failure, one
 * group or all of them. The base and the two groups have protected constructors and serve for
 * catching; the classes made by the macro are the ones to throw, and they take no arguments
 * because their text is fixed.
 */
#ifndef IFFEXCEPTIONS_H
#define IFFEXCEPTIONS_H

#include "FWException.h"

// The failures of the IFF block files. Each leaf carries its fixed reason text, worded to
// complete the user's failure sentence.
class IFFException : public FWException {
protected:
    explicit IFFException(const char* message) : FWException(message) {}
};

// Failures while writing or reading blocks.
class IFFIOException : public IFFException {
protected:
    explicit IFFIOException(const char* message) : IFFException(message) {}
};

// Failures while registering object types.
class IFFRegistryException : public IFFException {
protected:
    explicit IFFRegistryException(const char* message) : IFFException(message) {}
};

// Defines one leaf with public default and copy constructors. It is undefined again at the end, so
// new leaves belong before that line.
#define IFF_EXCEPTION(name, base, text)     \
    class name : public base {              \
    public:                                 \
        name() : base(text) {}              \
        name(const name&) = default;        \
    };

// The two "not registered" failures belong to the I/O group because WriteObject and ReadObject
// throw them; a catch of IFFRegistryException gets only the duplicate registrations.
IFF_EXCEPTION(IFFUnexpectedMode, IFFIOException, "attempted to change the IFF dispatcher's read/write mode")
IFF_EXCEPTION(IFFBlockNotOpen, IFFIOException, "an unbalanced block end function was called")
IFF_EXCEPTION(IFFUnexpectedIFF, IFFIOException, "an unexpected IFF type was encountered")
IFF_EXCEPTION(IFFUnexpectedSize, IFFIOException, "a IFF block size mismatch occurred")
IFF_EXCEPTION(IFFUnknownVersion, IFFIOException, "an unknown IFF block version was encountered")
IFF_EXCEPTION(IFFCantFindType, IFFIOException, "a persistent object type was not registered with the IFF dispatcher")
IFF_EXCEPTION(IFFCantFindIFF, IFFIOException, "an IFF type was not registered with the IFF dispatcher")
IFF_EXCEPTION(IFFAlreadyRegisteredType, IFFRegistryException, "an object type was registered twice")
IFF_EXCEPTION(IFFAlreadyRegisteredIFF, IFFRegistryException, "an IFF block type was registered twice")

#undef IFF_EXCEPTION

#endif
