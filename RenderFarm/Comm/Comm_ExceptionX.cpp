/*
 * Each override returns a string literal, so the name outlives the exception object.
 */
#include "Comm_ExceptionX.h"

const char* Comm_ExceptionX::GetName() const
{
    return "Comm_ExceptionX";
}

const char* Comm_TerminateThreadX::GetName() const
{
    return "Comm_TerminateThreadX";
}

const char* Comm_SharedMemX::GetName() const
{
    return "Comm_SharedMemX";
}
