/*
 * Holds the module-wide raw depth flag in an atomic, so threads can share it.
 */
#include "Vid_Engine.h"

#include <atomic>

namespace {

std::atomic<bool> gRawDepth{false};

} // namespace

Vid_Engine::~Vid_Engine() = default;

void Vid_SetRawDepth(bool enabled)
{
    gRawDepth = enabled;
}

bool Vid_IsRawDepth()
{
    return gRawDepth;
}
