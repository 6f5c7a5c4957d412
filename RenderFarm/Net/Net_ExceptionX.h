#ifndef RENDERFARM_NET_EXCEPTIONX_H
#define RENDERFARM_NET_EXCEPTIONX_H

// The failures of the TCP layer. None carries data: each answers its class name.

#include "Env_ExceptionX.h"

// A socket could not be created or switched between modes, bind (for another reason than a
// used port), listen, connect, send or receive failed, or the host name could not be read.
class Net_ExceptionX : public Quarrix::Env_ExceptionX {
public:
    const char* GetName() const override;
};

// The socket library could not be started, or accept failed.
class Net_InitX : public Net_ExceptionX {
public:
    const char* GetName() const override;
};

// The peer closed the connection while bytes were still expected.
class Net_DisconnectedX : public Net_ExceptionX {
public:
    const char* GetName() const override;
};

// A send or receive did not finish within the connection's time limit.
class Net_TimeOutX : public Net_ExceptionX {
public:
    const char* GetName() const override;
};

// An operation was called in a state that does not allow it; nothing changed.
class Net_BadStateX : public Net_ExceptionX {
public:
    const char* GetName() const override;
};

// A host name could not be resolved.
class Net_BadNameX : public Net_ExceptionX {
public:
    const char* GetName() const override;
};

// A send or receive was ended by Net_Connection::Abort; the connection is closed (state 0).
class Net_AbortedX : public Net_ExceptionX {
public:
    const char* GetName() const override;
};

// The port to listen on is in use.
class Net_BindAddressUnavailableX : public Net_ExceptionX {
public:
    const char* GetName() const override;
};

#endif
