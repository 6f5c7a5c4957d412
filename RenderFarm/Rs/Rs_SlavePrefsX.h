#ifndef RS_SLAVEPREFSX_H
#define RS_SLAVEPREFSX_H

#include "Rs_ExceptionX.h"

// The slave preferences file exists but cannot be used: another version, or too short to
// hold the port.
class Rs_SlavePrefsX : public Rs_ExceptionX {
public:
    const char* GetName() const override;
    // Completes "Could not ... because ...".
    static const char* Description();
};

#endif
