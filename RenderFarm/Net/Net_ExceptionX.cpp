/*
 * Each override answers its class name as a string literal, so a handler that caught a base
 * reference still learns the type thrown, and the pointer stays valid after the exception is gone.
 */
#include "Net_ExceptionX.h"

const char* Net_ExceptionX::GetName() const
{
    return "Net_ExceptionX";
}

const char* Net_InitX::GetName() const
{
    return "Net_InitX";
}

const char* Net_DisconnectedX::GetName() const
{
    return "Net_DisconnectedX";
}

const char* Net_TimeOutX::GetName() const
{
    return "Net_TimeOutX";
}

const char* Net_BadStateX::GetName() const
{
    return "Net_BadStateX";
}

const char* Net_BadNameX::GetName() const
{
    return "Net_BadNameX";
}

const char* Net_AbortedX::GetName() const
{
    return "Net_AbortedX";
}

const char* Net_BindAddressUnavailableX::GetName() const
{
    return "Net_BindAddressUnavailableX";
}
