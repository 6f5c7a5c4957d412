#ifndef RENDERFARM_RTP_EXCEPTIONX_H
#define RENDERFARM_RTP_EXCEPTIONX_H

// The failures of the request/response transport. None carries data: each answers its
// class name.

#include "Env_ExceptionX.h"

// Never raised by itself; catching it catches the family.
class RTP_ExceptionX : public Quarrix::Env_ExceptionX {
public:
    const char* GetName() const override;
};

// The client could not connect before its first attempt.
class RTP_CantConnectX : public RTP_ExceptionX {
public:
    const char* GetName() const override;
};

// The client's attempts are used up.
class RTP_RetryLimitX : public RTP_ExceptionX {
public:
    const char* GetName() const override;
};

// The transaction's time limit has passed.
class RTP_TimeOutX : public RTP_ExceptionX {
public:
    const char* GetName() const override;
};

// The server read a damaged request. Damaged requests are dropped inside the server; only
// a request too large to accept reaches the caller, with the connection closed.
class RTP_RequestX : public RTP_ExceptionX {
public:
    const char* GetName() const override;
};

// The client read a damaged or foreign response; caught inside the client, which retries.
class RTP_ResponseX : public RTP_ExceptionX {
public:
    const char* GetName() const override;
};

#endif
