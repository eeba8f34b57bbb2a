// Active audio endpoints of the store, the defaults set on them and their never-default mark.
#include "setupapi/device_installer.h"

#include "setupapi/com_apartment.h"
#include "store_detail.h"

namespace vnsetup {
using namespace store_detail;
namespace {

// The multimedia device interfaces live in a COM apartment.
DWORD needApartment()
{
    // The cast keeps the HRESULT's bits, so callers receive 0x800401F0 as an unsigned error.
    return ComApartmentEntered() ? 0 : static_cast<DWORD>(CO_E_NOTINITIALIZED);
}

} // namespace

DWORD ActiveEndpoints(int flow, std::vector<EndpointInfo>* endpoints)
{
    if (DWORD e = failIfScripted("EnumAudioEndpoints", "{\"flow\":" + std::to_string(flow) + "}"))
        return e;
    // Checked after logging and scripting, so a call without an apartment is still logged and a
    // scripted error takes precedence.
    if (DWORD e = needApartment())
        return e;
    endpoints->clear();
    withStore([&](Json::Value& root) {
        for (const auto& e : root["endpoints"]) {
            const std::string id = e["id"].asString();
            // "{0.0.F.00000000}.{guid}": F is the flow.
            const int idFlow = id.size() > 5 && id[5] == '1' ? 1 : 0;
            if (idFlow != flow || !e.get("active", true).asBool())
                continue;
            // A property the endpoint lacks arrives as empty text.
            endpoints->push_back({id, e["{b3f8fa53-0004-438e-9003-51a46e139bfc},2"].asString(),
                                  e["{a8b865dd-2e3d-4094-ad97-e593a70c75d6},8"].asString()});
        }
        return false;
    });
    return 0;
}

DWORD SetDefaultEndpoint(const std::string& id, int role)
{
    if (DWORD e = failIfScripted("SetDefaultEndpoint", "{\"id\":" + JsonText(id) + ",\"role\":" + std::to_string(role) + "}"))
        return e;
    if (DWORD e = needApartment())
        return e;
    withStore([&](Json::Value& root) {
        Json::Value entry;
        entry["id"] = id;
        entry["role"] = role;
        // Entries are appended in call order and never replaced, so the newest choice for a role
        // is its last entry. The id is not compared with the stored endpoints.
        root["defaults"].append(entry);
        return true;
    });
    return 0;
}

DWORD SetNeverDefault(const std::string& id, DWORD value)
{
    if (DWORD e = failIfScripted("IPropertyStore::SetValue", "{\"id\":" + JsonText(id) + ",\"value\":" + std::to_string(value) + "}"))
        return e;
    if (DWORD e = needApartment())
        return e;
    withStore([&](Json::Value& root) {
        for (auto& e : root["endpoints"])
            if (e["id"].asString() == id) {
                // Zero removes the property instead of storing 0, so a cleared endpoint looks like
                // one that was never marked. An unknown id changes no endpoint and still gives 0.
                if (value)
                    e["{F3E80BEF-1723-4FF2-BCC4-7F83DC5E46D4},3"] = value;
                else
                    e.removeMember("{F3E80BEF-1723-4FF2-BCC4-7F83DC5E46D4},3");
            }
        return true;
    });
    return 0;
}

} // namespace vnsetup
