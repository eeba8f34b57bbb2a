// Recognises the product's audio endpoints and switches the system defaults around them.
#include "driver_lifecycle.h"
#include "vaudio_tool_sdk.h"

#include "setupapi/device_installer.h"

#include <strings.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace endpoint_detail {

constexpr const char* kEndpointSource = "VaudioToolSdk2";
constexpr const char* kEndpointHwid = "ROOT\\vaudio-driver";
constexpr DWORD ERROR_GEN_FAILURE_E = 31;

// A Win32 error as the HRESULT that carries it; an HRESULT (a COM failure) stays as it is.
unsigned long hresultOf(DWORD error)
{
    if (!error)
        return 0;
    return (error & 0x80000000u) ? error : 0x80070000ul | (error & 0xFFFF);
}

const char* const kPhysicalBuses[] = {"PCI", "PCIe", "USB", "HDAUDIO", "ACPI", "BTH", "BTHENUM", "BTHHFENUM",
                                      "INTELAUDIO", "HDAUDBUS", "SD", "PCMCIA", "1394", "SBP2", "SCSI"};

} // namespace endpoint_detail
using namespace endpoint_detail;

// true with `product` set for the product's endpoint; true, clear for another virtual one.
bool IsVirtualEndpoint(const vnsetup::EndpointInfo& endpoint, bool* product)
{
    *product = false;
    const std::string& id = endpoint.id;
    const size_t open = id.rfind('{');
    if (id.empty() || open == std::string::npos || id.find('}', open) == std::string::npos ||
        id.find('}', open) == open + 1)
        return false;
    const std::string& deviceId = endpoint.deviceId;
    const size_t n = std::strlen(kEndpointHwid);
    if (deviceId.size() >= n && strncasecmp(deviceId.c_str(), kEndpointHwid, n) == 0 &&
        (deviceId.size() == n || deviceId[n] == '\\')) {
        *product = true;
        return true;
    }
    std::string bus = endpoint.busPath;
    if (!bus.empty() && bus[0] == '{') {
        const size_t close = bus.find('}');
        if (close != std::string::npos && close + 1 < bus.size() && bus[close + 1] == '.')
            bus = bus.substr(close + 2);
    }
    const std::string enumerator = bus.substr(0, bus.find('\\'));
    if (enumerator.empty())
        return false;
    for (const char* physical : kPhysicalBuses)
        if (strcasecmp(enumerator.c_str(), physical) == 0)
            return false;
    return true;
}

BOOL WaitForPexaEndpoint(DWORD timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    bool found[2] = {false, false};
    DWORD elapsed = 0;
    for (;;) {
        elapsed = static_cast<DWORD>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        if ((found[0] && found[1]) || elapsed >= timeoutMs)
            break;
        for (int flow = 0; flow < 2; ++flow) {
            if (found[flow])
                continue;
            std::vector<vnsetup::EndpointInfo> endpoints;
            if (vnsetup::ActiveEndpoints(flow, &endpoints))
                continue;
            for (const auto& e : endpoints) {
                bool product = false;
                if (IsVirtualEndpoint(e, &product) && product) {
                    found[flow] = true;
                    break;
                }
            }
        }
        if (!(found[0] && found[1]))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const bool both = found[0] && found[1];
    VAUDIO_LOG(kEndpointSource, both ? 1 : 2, "WaitForPexaEndpoint: %s after %lu ms (render=%d capture=%d)",
               both ? "Pexa render and capture endpoints present" : "timeout", static_cast<unsigned long>(elapsed),
               found[0] ? 1 : 0, found[1] ? 1 : 0);
    return both;
}

BOOL VaudioToolChangeDefault(BOOL pexa)
{
    int switched = 0;
    unsigned long lastFailure = 0;
    for (int flow = 0; flow < 2; ++flow) {
        std::vector<vnsetup::EndpointInfo> endpoints;
        if (DWORD error = vnsetup::ActiveEndpoints(flow, &endpoints)) {
            lastFailure = hresultOf(error);
            VAUDIO_LOG(kEndpointSource, 2, "VaudioToolChangeDefault: enumerate flow %d failed (0x%08lx)", flow, lastFailure);
            continue;
        }
        const vnsetup::EndpointInfo* target = nullptr;
        for (const auto& e : endpoints) {
            bool product = false;
            const bool isProduct = IsVirtualEndpoint(e, &product) && product;
            if (isProduct == (pexa != 0)) {
                target = &e;
                break;
            }
        }
        if (!target) {
            VAUDIO_LOG(kEndpointSource, 2, "VaudioToolChangeDefault: flow %d has no %s endpoint", flow, pexa ? "Pexa" : "non-Pexa");
            continue;
        }
        for (int role : {0, 2}) {
            if (DWORD error = vnsetup::SetDefaultEndpoint(target->id, role)) {
                lastFailure = hresultOf(error);
                VAUDIO_LOG(kEndpointSource, 3, "VaudioToolChangeDefault: SetDefaultEndpoint failed (0x%08lx, flow %d role %d)",
                           lastFailure, flow, role);
                continue;
            }
            VAUDIO_LOG(kEndpointSource, 1, "VaudioToolChangeDefault: flow %d role %d default set to %s", flow, role,
                       target->id.c_str());
            ++switched;
        }
    }
    if (switched)
        return TRUE;
    if (lastFailure) {
        VAUDIO_LOG(kEndpointSource, 3, "VaudioToolChangeDefault: no role switched, last failure (0x%08lx)", lastFailure);
        SetLastError(lastFailure & 0xFFFF);
        return FALSE;
    }
    VAUDIO_LOG(kEndpointSource, 2, "VaudioToolChangeDefault: no matching endpoint found");
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

BOOL VaudioToolNeverSetAsDefault(BOOL mark)
{
    bool failed = false, changed = false;
    for (int flow = 0; flow < 2; ++flow) {
        std::vector<vnsetup::EndpointInfo> endpoints;
        if (DWORD error = vnsetup::ActiveEndpoints(flow, &endpoints)) {
            VAUDIO_LOG(kEndpointSource, 2, "VaudioToolNeverSetAsDefault: enumerate flow %d failed (0x%08lx)", flow, hresultOf(error));
            failed = true;
            continue;
        }
        for (const auto& e : endpoints) {
            bool product = false;
            if (!IsVirtualEndpoint(e, &product) || !product)
                continue;
            if (DWORD error = vnsetup::SetNeverDefault(e.id, mark ? (flow == 0 ? 0x105u : 0x205u) : 0u)) {
                VAUDIO_LOG(kEndpointSource, 3, "VaudioToolNeverSetAsDefault: %s property failed (0x%08lx)", mark ? "set" : "delete",
                           hresultOf(error));
                failed = true;
                continue;
            }
            VAUDIO_LOG(kEndpointSource, 1, "VaudioToolNeverSetAsDefault: flow %d endpoint %s non-default", flow,
                       mark ? "marked" : "unmarked");
            changed = true;
        }
    }
    if (failed) {
        SetLastError(ERROR_GEN_FAILURE_E);
        return FALSE;
    }
    if (changed)
        return TRUE;
    VAUDIO_LOG(kEndpointSource, 2, "VaudioToolNeverSetAsDefault: no Pexa endpoint found (driver installed?)");
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}
