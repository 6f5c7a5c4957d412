/*
 * Gives stream failures distinct types, so a handler can catch one kind alone or all of them
 * through the common base. The base constructor is protected, which leaves creation to derived
 * classes; a leaf takes no arguments and passes its own text up to the general exception.
 */
#ifndef FWSTREAMEXCEPTIONS_H
#define FWSTREAMEXCEPTIONS_H

#include "FWException.h"

// The stream failures. Each leaf carries its fixed reason text.
class FWStreamException : public FWException {
protected:
    explicit FWStreamException(const char* message) : FWException(message) {}
};

// The expansion already ends in a semicolon, so the uses below carry none. New leaves must go
// before the #undef.
#define FW_STREAM_EXCEPTION(name, text)                 \
    class name : public FWStreamException {             \
    public:                                             \
        name() : FWStreamException(text) {}             \
    };

FW_STREAM_EXCEPTION(FWReadAccessException, "there was an attempt to read from a write-only stream")
FW_STREAM_EXCEPTION(FWWriteAccessException, "there was an attempt to write to a read-only stream")
FW_STREAM_EXCEPTION(FWOpenFailedException, "an error occurred opening a stream")
FW_STREAM_EXCEPTION(FWReadFailedException, "an error occurred reading from a stream")
FW_STREAM_EXCEPTION(FWWriteFailedException, "an error occurred writing to a stream")
FW_STREAM_EXCEPTION(FWDiskFullException, "The disk is full")
FW_STREAM_EXCEPTION(FWGetPositionFailedException, "an error occurred while trying to get a stream's position")
FW_STREAM_EXCEPTION(FWSetPositionFailedException, "an error occurred while trying to set a stream's position")
FW_STREAM_EXCEPTION(FWGetSizeFailedException, "an error occurred during a \"GetStreamSize\" operation")

#undef FW_STREAM_EXCEPTION

#endif
