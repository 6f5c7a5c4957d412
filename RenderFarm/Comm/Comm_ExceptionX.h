#ifndef RENDERFARM_COMM_EXCEPTIONX_H
#define RENDERFARM_COMM_EXCEPTIONX_H

// The failures of the thread-event module. None carries data: each answers its class name.

#include "Env_ExceptionX.h"

class Comm_ExceptionX : public Quarrix::Env_ExceptionX {
public:
    const char* GetName() const override;
};

// Kept for the module's users; queue threads end through Quarrix::Thds_TerminateThreadX.
class Comm_TerminateThreadX : public Comm_ExceptionX {
public:
    const char* GetName() const override;
};

// A shared block could not be created, opened or mapped, or an existing one is smaller than
// asked for.
class Comm_SharedMemX : public Comm_ExceptionX {
public:
    const char* GetName() const override;
};

#endif
