// Framework driver and device objects as counted records.
#include "ks/wdf.h"

#include <mutex>
#include <set>

struct WDF_OBJECT {
    bool driver = false;
    WDF_OBJECT* parent = nullptr;
};

namespace {

std::mutex g_wdfMutex;
std::set<WDF_OBJECT*>& wdfObjects()
{
    static std::set<WDF_OBJECT*> objects;
    return objects;
}
NTSTATUS g_failDeviceCreate = STATUS_SUCCESS;

} // namespace

NTSTATUS WdfDriverCreate(DRIVER_OBJECT*, const char16_t*, const void*, const WDF_DRIVER_CONFIG* config,
                         WDFDRIVER* out)
{
    VnKsCallLog("WdfDriverCreate",
                "{\"version\":\"" + std::to_string(VN_WDF_VERSION_MAJOR) + "." + std::to_string(VN_WDF_VERSION_MINOR) +
                    "\",\"flags\":" + std::to_string(config ? config->DriverInitFlags : 0) + ",\"tag\":" +
                    std::to_string(config ? config->DriverPoolTag : 0) + ",\"deviceAdd\":" +
                    (config && config->EvtDriverDeviceAdd ? "true" : "false") + ",\"unload\":" +
                    (config && config->EvtDriverUnload ? "true" : "false") + "}");
    if (!config)
        return STATUS_INVALID_PARAMETER;
    auto* object = new WDF_OBJECT{true, nullptr};
    std::lock_guard guard(g_wdfMutex);
    wdfObjects().insert(object);
    if (out)
        *out = object;
    return STATUS_SUCCESS;
}

NTSTATUS WdfDeviceMiniportCreate(WDFDRIVER driver, const void*, DEVICE_OBJECT* device, DEVICE_OBJECT*,
                                 DEVICE_OBJECT*, WDFDEVICE* out)
{
    VnKsCallLog("WdfDeviceMiniportCreate", "{\"device\":" + std::string(device ? "true" : "false") + "}");
    std::lock_guard guard(g_wdfMutex);
    if (g_failDeviceCreate != STATUS_SUCCESS) {
        const NTSTATUS status = g_failDeviceCreate;
        g_failDeviceCreate = STATUS_SUCCESS;
        return status;
    }
    if (!driver || !wdfObjects().count(driver) || !device || !out)
        return STATUS_INVALID_PARAMETER;
    auto* object = new WDF_OBJECT{false, driver};
    wdfObjects().insert(object);
    *out = object;
    return STATUS_SUCCESS;
}

void WdfObjectDelete(WDFOBJECT object)
{
    VnKsCallLog("WdfObjectDelete", "{}");
    std::lock_guard guard(g_wdfMutex);
    if (object && wdfObjects().erase(object))
        delete object;
}

void WdfDriverMiniportUnload(WDFDRIVER driver)
{
    VnKsCallLog("WdfDriverMiniportUnload", "{}");
    std::lock_guard guard(g_wdfMutex);
    if (!driver || !wdfObjects().count(driver))
        return;
    for (auto it = wdfObjects().begin(); it != wdfObjects().end();) {
        if ((*it)->parent == driver) {
            delete *it;
            it = wdfObjects().erase(it);
        } else {
            ++it;
        }
    }
    wdfObjects().erase(driver);
    delete driver;
}

int VnKsWdfLiveObjects()
{
    std::lock_guard guard(g_wdfMutex);
    return static_cast<int>(wdfObjects().size());
}

void VnKsWdfFailNextDeviceCreate(NTSTATUS status)
{
    std::lock_guard guard(g_wdfMutex);
    g_failDeviceCreate = status;
}
