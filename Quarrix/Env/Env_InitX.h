#ifndef QUARRIX_ENV_INITX_H
#define QUARRIX_ENV_INITX_H

#include "Env_ExceptionX.h"

namespace Quarrix {

// A package of the library could not be started.
class Env_InitX : public Env_ExceptionX {
public:
    const char* GetName() const override;
};

} // namespace Quarrix

#endif
