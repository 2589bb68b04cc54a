/*
 * A pasted row keeps the destination's reference C switch and bank flag.
 */
#include "adjust/AdjustClipboard.h"

namespace adj {

void datClipChAdj::KeepPositionFlags(::datCh& out, const ::datCh& destination) const {
    out.refCOff = destination.refCOff;
    out.smarTrunkBank = destination.smarTrunkBank;
}

} // namespace adj
