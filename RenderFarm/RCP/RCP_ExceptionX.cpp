/*
 * Gives each failure class its name as text, so code that catches a base class can still tell
 * which failure was thrown. The names are string literals and stay valid after the exception is
 * gone.
 */
#include "RCP_ExceptionX.h"

// Out of line so that the family's type information lives in one object.
const char* RCP_ExceptionX::GetName() const { return "RCP_ExceptionX"; }
const char* RCP_BadRequestX::GetName() const { return "RCP_BadRequestX"; }
const char* RCP_BadResponseX::GetName() const { return "RCP_BadResponseX"; }
const char* RCP_SlaveIsBusyX::GetName() const { return "RCP_SlaveIsBusyX"; }
const char* RCP_BadFileNameX::GetName() const { return "RCP_BadFileNameX"; }
const char* RCP_PixlorNotFoundX::GetName() const { return "RCP_PixlorNotFoundX"; }
const char* RCP_CantLaunchPixlorX::GetName() const { return "RCP_CantLaunchPixlorX"; }
const char* RCP_PixlorErrorX::GetName() const { return "RCP_PixlorErrorX"; }
const char* RCP_PixlorWasAbortedX::GetName() const { return "RCP_PixlorWasAbortedX"; }
// This class does not derive from RCP_ExceptionX, so a handler for that family lets it pass.
const char* RCP_LocalFileX::GetName() const { return "RCP_LocalFileX"; }
