#ifndef GL_EXCEPTIONX_H
#define GL_EXCEPTIONX_H

#include "FWException.h"

namespace Engine3D {

// A failure of the OpenGL context module. It carries one of the module's fixed texts and
// is caught as FWException.
class GL_ExceptionX : public FWException {
public:
    explicit GL_ExceptionX(const char* message) : FWException(message) {}
};

} // namespace Engine3D

#endif
