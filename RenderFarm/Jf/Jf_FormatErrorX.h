#ifndef JF_FORMATERRORX_H
#define JF_FORMATERRORX_H

#include "Env_ExceptionX.h"

// A job descriptor that cannot be read or written as a valid record: a wrong magic, an
// unknown version, an empty name, too many path components, or a record cut short.
class Jf_FormatErrorX : public Quarrix::Env_ExceptionX {
public:
    const char* GetName() const override;
};

#endif
