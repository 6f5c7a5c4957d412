#ifndef QUARRIX_IPC_EXCEPTION_H
#define QUARRIX_IPC_EXCEPTION_H

// The process family of the library. Unlike the rest of the library it derives from the
// framework's exception, so a process failure carries a reason text that completes
// "Could not ... because ...".

#include "FWException.h"

namespace Quarrix {

class IPC_Exception : public FWException {
public:
    IPC_Exception() : FWException("an I/O error occurred") {}
    virtual ~IPC_Exception() = default;

protected:
    explicit IPC_Exception(const char* message) : FWException(message) {}
};

class IPC_OutOfMemoryX : public IPC_Exception {
public:
    IPC_OutOfMemoryX() : IPC_Exception("there was not enough memory") {}
};

class IPC_ApplicationNotFoundX : public IPC_Exception {
public:
    IPC_ApplicationNotFoundX() : IPC_Exception("the application was not found") {}
};

// The process layer's codes: 0 success (returns), 1 IPC_Exception, 2 IPC_OutOfMemoryX,
// 3 IPC_ApplicationNotFoundX. Any other code returns, like success.
inline void IPC_ThrowError(int code)
{
    switch (code) {
    case 1: throw IPC_Exception();
    case 2: throw IPC_OutOfMemoryX();
    case 3: throw IPC_ApplicationNotFoundX();
    default: return;
    }
}

} // namespace Quarrix

#endif
