#include "ReferenceLink.h"

// Out of line so that the class's virtual table lives in one object file.
ReferenceLink::~ReferenceLink() = default;
