#include "platform/draw/WorldText.h"

namespace qv {

QV_DEFINE_FIELDS(WorldText);

}  // namespace qv
