/*
 * Looks up a device type's protocol family from its row in the family rules.
 */
#include "device/ProtocolFamily.h"

#include "device/DeviceFamilyRules.h"

namespace Tessera {

ProtocolFamily ProtocolFamilyFor(int deviceType)
{
    return FamilyRulesFor(deviceType).family;
}

}
