#include "Env_ExceptionX.h"

namespace Quarrix {

// Out of line so that the family's type information lives in one object.
Env_ExceptionX::~Env_ExceptionX() = default;

} // namespace Quarrix
