#include "platform/ui/Text.h"

namespace qv {

QV_DEFINE_FIELDS(Text);

}  // namespace qv
