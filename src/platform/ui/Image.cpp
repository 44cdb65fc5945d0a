#include "platform/ui/Image.h"

namespace qv {

QV_DEFINE_FIELDS(Image);

}  // namespace qv
