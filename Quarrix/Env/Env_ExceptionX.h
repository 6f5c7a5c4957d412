#ifndef QUARRIX_ENV_EXCEPTIONX_H
#define QUARRIX_ENV_EXCEPTIONX_H

namespace Quarrix {

// Root of the library's exceptions. It carries nothing: a handler tells one failure from
// another by its class, and GetName answers the class name (without the namespace) for
// logs and tests.
class Env_ExceptionX {
public:
    Env_ExceptionX() = default;
    Env_ExceptionX(const Env_ExceptionX&) = default;
    Env_ExceptionX& operator=(const Env_ExceptionX&) = default;
    virtual ~Env_ExceptionX();

    virtual const char* GetName() const = 0;
};

} // namespace Quarrix

#endif
