#ifndef RS_EXCEPTIONX_H
#define RS_EXCEPTIONX_H

#include "Env_ExceptionX.h"

// The failures of the render-slave support: a partner of another version on the shared
// control block, and the base of the slave preferences' failures. Answers its class name.
class Rs_ExceptionX : public Quarrix::Env_ExceptionX {
public:
    Rs_ExceptionX() = default;
    Rs_ExceptionX(const Rs_ExceptionX&) = default;
    const char* GetName() const override;
};

#endif
