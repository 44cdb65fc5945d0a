#include "platform/ui/FocusHint.h"

namespace qv {

QV_DEFINE_FIELDS(FocusHint);

}  // namespace qv
