#ifndef VID_EXCEPTIONX_H
#define VID_EXCEPTIONX_H

#include "Env_ExceptionX.h"

// The image and movie engines' failures. Each one's name is also its text.
class Vid_ExceptionX : public Quarrix::Env_ExceptionX {
public:
    const char* GetName() const override;
};

// A file whose own numbers contradict it: a count, size, rectangle or run that its bytes do
// not hold.
class Vid_ParsingX : public Vid_ExceptionX {
public:
    const char* GetName() const override;
};

class Vid_QuickTimeX : public Vid_ExceptionX {
public:
    const char* GetName() const override;
};

class Vid_QuickTimeCancelX : public Vid_ExceptionX {
public:
    const char* GetName() const override;
};

#endif
