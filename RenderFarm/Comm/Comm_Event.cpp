/*
 * Holds the event base classes' out-of-line destructors and the throw for mismatched handlers.
 */
#include "Comm_Event.h"

#include "Comm_EventHandler.h"
#include "Comm_ExceptionX.h"

Comm_Event::~Comm_Event() = default;

Comm_EventHandler::~Comm_EventHandler() = default;

void Comm_ThrowForeignHandler()
{
    throw Comm_ExceptionX();
}
