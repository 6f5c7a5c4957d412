#ifndef THROWNNAME_H
#define THROWNNAME_H

// What a call of the portability library's world throws, by the exception's class name, so
// that a table of cases can say which failure each one gives. Windows tests only.

#include "Env_ExceptionX.h"

#include <functional>
#include <string>

// The class name of the library exception that the call throws; "" when it returns. Any
// other exception goes on to the test, which then fails with it.
inline std::string Thrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Quarrix::Env_ExceptionX& e) {
        return e.GetName();
    }
    return "";
}

#endif
