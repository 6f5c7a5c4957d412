// Carrowind's 'WINT' tool knows the converter's own view class beside the framework's, so that
// the export dialog's layout can hold its preview.

#include "HV_GLView.h"

namespace {

const bool kRegistered = (HV_GLViewRegisterFactory(), true);

} // namespace
