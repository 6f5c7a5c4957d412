#ifndef FWSCREENOUTLINEEXCEPTION_H
#define FWSCREENOUTLINEEXCEPTION_H

#include "FWException.h"

// A second screen outline while one exists: the screen has one outline at a time.
class FWScreenOutlineException : public FWException {
public:
    FWScreenOutlineException() : FWException("another outline is already shown on the screen") {}
};

#endif
