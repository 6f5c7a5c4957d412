/*
 * Each override answers its own class's name through the virtual call, so code that catches the
 * base can still tell which failure it holds.
 */
#include "RTP_ExceptionX.h"

const char* RTP_ExceptionX::GetName() const
{
    return "RTP_ExceptionX";
}

const char* RTP_CantConnectX::GetName() const
{
    return "RTP_CantConnectX";
}

const char* RTP_RetryLimitX::GetName() const
{
    return "RTP_RetryLimitX";
}

const char* RTP_TimeOutX::GetName() const
{
    return "RTP_TimeOutX";
}

const char* RTP_RequestX::GetName() const
{
    return "RTP_RequestX";
}

const char* RTP_ResponseX::GetName() const
{
    return "RTP_ResponseX";
}
