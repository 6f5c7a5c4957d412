#include "Strm_Stream.h"

namespace Quarrix {

Strm_Stream::~Strm_Stream() = default;

} // namespace Quarrix
