// The driver's life cycle on top of the installation utility, and the audio services.
#include "driver_lifecycle.h"
#include "vaudio_tool_sdk.h"

#include "setupapi/device_installer.h"

#include <chrono>
#include <string>
#include <thread>

BOOL PexaDriverInstall(const char* infPath, const char* hardwareId);
BOOL PexaDriverUninstall(const char* hardwareId, BOOL removeCache, BOOL removeService);
BOOL WaitForPexaEndpoint(DWORD timeoutMs);

namespace lifecycle_detail {

constexpr const char* kLifecycleSource = "VaudioToolSdk";
constexpr const char* kLifecycleHwid = "ROOT\\vaudio-driver";
constexpr DWORD ERROR_TIMEOUT_S = 1460;
constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING_S = 1056;
constexpr DWORD ERROR_SERVICE_NOT_ACTIVE_S = 1062;

bool waitForServiceState(const std::string& name, DWORD wanted)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        DWORD state = 0;
        if (DWORD error = vnsetup::QueryServiceState(name, &state)) {
            SetLastError(error);
            return false;
        }
        if (state == wanted)
            return true;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(10000)) {
            SetLastError(ERROR_TIMEOUT_S);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

BOOL changeServices(bool start)
{
    BOOL all = TRUE;
    DWORD lastError = 0;
    for (const char* name : {"AudioEndpointBuilder", "Audiosrv"}) {
        DWORD error = start ? vnsetup::StartService(name) : vnsetup::StopService(name);
        if (error == (start ? ERROR_SERVICE_ALREADY_RUNNING_S : ERROR_SERVICE_NOT_ACTIVE_S))
            error = 0;
        if (!error && !waitForServiceState(name, start ? vnsetup::SERVICE_RUNNING : vnsetup::SERVICE_STOPPED))
            error = GetLastError();
        if (error) {
            all = FALSE;
            lastError = error;
        }
    }
    SetLastError(lastError);
    return all;
}

} // namespace lifecycle_detail
using namespace lifecycle_detail;

BOOL StartAudioServices() { return changeServices(true); }
BOOL StopAudioServices() { return changeServices(false); }

BOOL VaudioToolDriverReInstall(const char* infPath)
{
    uint64_t newVersion = 0, oldVersion = 0;
    BOOL installed = FALSE, reboot = FALSE;
    if (!PexaGetInfVersion(infPath, &newVersion) || !PexaGetDriverInfo(kLifecycleHwid, &installed, &reboot, &oldVersion)) {
        VAUDIO_LOG(kLifecycleSource, 3, "VaudioToolDriverReInstall error: %lu", static_cast<unsigned long>(GetLastError()));
        return FALSE;
    }
    if (installed && reboot) {
        VAUDIO_LOG(kLifecycleSource, 2, "VaudioToolDriverReInstall installed: %d, need reboot: %d", 1, 1);
        return FALSE;
    }
    if (installed && newVersion == oldVersion) {
        VAUDIO_LOG(kLifecycleSource, 1, "VaudioToolDriverReInstall new version: 0x%llx, old version: 0x%llx",
                   static_cast<unsigned long long>(newVersion), static_cast<unsigned long long>(oldVersion));
        return TRUE;
    }
    if (installed) {
        BOOL inUse = FALSE;
        if (!VaudioToolIsInUse(&inUse)) {
            const DWORD error = GetLastError();
            VAUDIO_LOG(kLifecycleSource, 3, "VaudioToolDriverReInstall: VaudioToolIsInUse failed, error: %lu",
                       static_cast<unsigned long>(error));
            SetLastError(error);
            return FALSE;
        }
        if (inUse) {
            VAUDIO_LOG(kLifecycleSource, 2, "VaudioToolDriverReInstall: driver in use, reinstall blocked");
            SetLastError(ERROR_BUSY);
            return FALSE;
        }
        if (!PexaDriverUninstall(kLifecycleHwid, TRUE, FALSE)) {
            VAUDIO_LOG(kLifecycleSource, 2, "uninstall failed error: %lu", static_cast<unsigned long>(GetLastError()));
            return FALSE;
        }
    }
    if (!PexaDriverInstall(infPath, kLifecycleHwid))
        return FALSE;
    if (!WaitForPexaEndpoint(5000))
        VAUDIO_LOG(kLifecycleSource, 2, "VaudioToolDriverReInstall: Pexa endpoint not detected within 5 s; switching default anyway");
    if (!VaudioToolChangeDefault(FALSE))
        VAUDIO_LOG(kLifecycleSource, 2, "VaudioToolDriverReInstall: change default failed error: %lu",
                   static_cast<unsigned long>(GetLastError()));
    SetLastError(0);
    return TRUE;
}

BOOL VaudioToolDriverUninstall()
{
    BOOL installed = FALSE, reboot = FALSE;
    if (!PexaGetDriverInfo(kLifecycleHwid, &installed, &reboot, nullptr)) {
        VAUDIO_LOG(kLifecycleSource, 3, "VaudioToolGetDriverInfo error: %lu", static_cast<unsigned long>(GetLastError()));
        return FALSE;
    }
    if (!installed || reboot) {
        VAUDIO_LOG(kLifecycleSource, 2, "VaudioToolGetDriverInfo installed: %d, need reboot: %d", installed ? 1 : 0, reboot ? 1 : 0);
        SetLastError(installed ? ERROR_BUSY : 1168);
        return FALSE;
    }
    BOOL inUse = FALSE;
    if (!VaudioToolIsInUse(&inUse)) {
        const DWORD error = GetLastError();
        VAUDIO_LOG(kLifecycleSource, 3, "VaudioToolDriverUninstall: VaudioToolIsInUse failed, error: %lu",
                   static_cast<unsigned long>(error));
        SetLastError(error);
        return FALSE;
    }
    if (inUse) {
        VAUDIO_LOG(kLifecycleSource, 2, "VaudioToolDriverUninstall: driver in use, uninstall blocked");
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    if (!VaudioToolChangeDefault(FALSE))
        VAUDIO_LOG(kLifecycleSource, 2, "VaudioToolDriverUninstall: change default failed error: %lu",
                   static_cast<unsigned long>(GetLastError()));
    return PexaDriverUninstall(kLifecycleHwid, TRUE, FALSE);
}
