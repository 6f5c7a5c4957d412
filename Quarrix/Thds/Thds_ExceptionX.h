#ifndef QUARRIX_THDS_EXCEPTIONX_H
#define QUARRIX_THDS_EXCEPTIONX_H

// The thread family. None carries a description: a handler tells them apart by class.

#include "Env_ExceptionX.h"

namespace Quarrix {

class Thds_ExceptionX : public Env_ExceptionX {
public:
    const char* GetName() const override { return "Thds_ExceptionX"; }
};

// The system refused to create a mutex.
class Thds_MutexX : public Thds_ExceptionX {
public:
    const char* GetName() const override { return "Thds_MutexX"; }
};

// A worker thread was asked to stop; thrown by Thds_Thread::CheckTerminate and swallowed
// where the thread began, after it has unwound the worker's work.
class Thds_TerminateThreadX : public Thds_ExceptionX {
public:
    const char* GetName() const override { return "Thds_TerminateThreadX"; }
};

} // namespace Quarrix

#endif
