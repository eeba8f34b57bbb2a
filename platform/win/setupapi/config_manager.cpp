// The configuration manager's view of the device store: node status and re-enumeration.
#include "setupapi/device_installer.h"

#include "store_detail.h"

namespace vnsetup {
using namespace store_detail;

DWORD DevNodeStatus(DWORD devInst, DWORD* status)
{
    LogCall("CM_Get_DevNode_Status", "{\"devInst\":" + std::to_string(devInst) + "}");
    if (DWORD e = ScriptedError("CM_Get_DevNode_Status"))
        return e;
    DWORD result = CR_NO_SUCH_DEVNODE;
    withStore([&](Json::Value& root) {
        // Number 0 matches no device here, unlike in ReenumerateDevNode, and an absent device
        // gives the same CR_NO_SUCH_DEVNODE as an unknown one.
        for (const auto& d : root["devices"])
            if (devInst && devInstOf(root, d) == devInst && d.get("present", true).asBool()) {
                *status = d["status"].asUInt();
                result = CR_SUCCESS;
            }
        return false;
    });
    return result;
}

DWORD ReenumerateDevNode(DWORD devInst)
{
    LogCall("CM_Reenumerate_DevNode", "{\"devInst\":" + std::to_string(devInst) + "}");
    if (DWORD e = ScriptedError("CM_Reenumerate_DevNode"))
        return e;
    // Node 0 succeeds even when the store has no devices; another number succeeds only if a device
    // answers to it.
    DWORD result = devInst ? CR_NO_SUCH_DEVNODE : CR_SUCCESS;
    withStore([&](Json::Value& root) {
        bool changed = false;
        for (auto& d : root["devices"]) {
            // 0 names the root of the tree: every device under it is enumerated again.
            if (devInst && devInstOf(root, d) != devInst)
                continue;
            result = CR_SUCCESS;
            // Only the mark set by CreateRootDevice makes a device appear. One that is stored as
            // not present without the mark stays absent, and a second enumeration changes nothing,
            // so the store is not written again.
            if (d.get("absentUntilEnumerated", false).asBool()) {
                d["present"] = true;
                d.removeMember("absentUntilEnumerated");
                changed = true;
            }
        }
        return changed;
    });
    return result;
}

} // namespace vnsetup
