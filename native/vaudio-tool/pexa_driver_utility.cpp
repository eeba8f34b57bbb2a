// Installs, removes, enables and inspects the root-enumerated virtual audio device.
#include "cfgmgr_binding.h"
#include "driver_lifecycle.h"
#include "vaudio_tool_sdk.h"

#include "setupapi/device_installer.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace utility_detail {

constexpr const char* kUtility = "PexaDriverUtility";
constexpr DWORD ERROR_NOT_FOUND_U = 1168;
constexpr size_t kMaxId = 260;

bool matches(const vnsetup::DeviceInfo& device, const char* hardwareId)
{
    return std::any_of(device.hardwareIds.begin(), device.hardwareIds.end(),
                       [&](const std::string& id) { return strcasecmp(id.c_str(), hardwareId) == 0; });
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

bool invalid(const char* text) { return !text || !*text; }

BOOL installDriverOnDevNode(const char* hardwareId, const char* infPath, DWORD devInst)
{
    bool reboot = false;
    DWORD error = vnsetup::UpdateDriverForDevices(hardwareId, infPath, &reboot);
    if (!error)
        return TRUE;
    if (error != vnsetup::ERROR_NO_SUCH_DEVINST)
        return fail(error);
    VAUDIO_LOG(kUtility, 0, "devnode not present yet, re-enumerating (error %lu)", static_cast<unsigned long>(error));
    CONFIGRET cr = cfgmgr::ReenumerateDevNode(devInst, 0);
    if (cr != CR_SUCCESS) {
        // The new node may not be known yet; the whole tree is enumerated from its root.
        cr = cfgmgr::ReenumerateDevNode(0, 0);
        if (cr != CR_SUCCESS)
            VAUDIO_LOG(kUtility, 2, "CM_Reenumerate_DevNode failed (status %d)", static_cast<int>(cr));
    }
    for (int poll = 0; poll < 30 && cfgmgr::available(); ++poll) {
        DWORD status = 0, problem = 0;
        if (cfgmgr::GetDevNodeStatus(&status, &problem, devInst, 0) == CR_SUCCESS)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    error = vnsetup::UpdateDriverForDevices(hardwareId, infPath, &reboot);
    if (error) {
        VAUDIO_LOG(kUtility, 3, "UpdateDriverForPlugAndPlayDevices failed (error %lu)", static_cast<unsigned long>(error));
        return fail(error);
    }
    VAUDIO_LOG(kUtility, 0, "driver installed after re-enumeration");
    return TRUE;
}

} // namespace utility_detail
using namespace utility_detail;

bool ParseDriverVersion(const char* text, uint64_t* version)
{
    unsigned parts[4] = {0, 0, 0, 0};
    const int read = text ? std::sscanf(text, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) : 0;
    if (read < 1)
        return false;
    *version = static_cast<uint64_t>(parts[0] & 0xFFFF) << 48 | static_cast<uint64_t>(parts[1] & 0xFFFF) << 32 |
               static_cast<uint64_t>(parts[2] & 0xFFFF) << 16 | (parts[3] & 0xFFFF);
    return true;
}

BOOL PexaDriverInstall(const char* infPath, const char* hardwareId)
{
    if (invalid(infPath) || invalid(hardwareId)) {
        VAUDIO_LOG(kUtility, 3, "invalid parameter");
        return fail(ERROR_INVALID_PARAMETER);
    }
    VAUDIO_LOG(kUtility, 0, "INF=%s HWID=%s", infPath, hardwareId);
    std::string stored;
    if (DWORD error = vnsetup::CopyOemInf(infPath, &stored)) {
        VAUDIO_LOG(kUtility, 3, "SetupCopyOEMInf failed (error %lu)", static_cast<unsigned long>(error));
        return fail(error);
    }
    VAUDIO_LOG(kUtility, 0, "INF copied to driver store");
    std::string className;
    if (DWORD error = vnsetup::InfField(infPath, "Version", "Class", 1, &className)) {
        VAUDIO_LOG(kUtility, 3, "SetupDiGetINFClass failed (error %lu)", static_cast<unsigned long>(error));
        return fail(error);
    }
    if (std::strlen(hardwareId) >= kMaxId) {
        VAUDIO_LOG(kUtility, 3, "hardware ID too long");
        return fail(ERROR_INVALID_PARAMETER);
    }
    std::string instance;
    DWORD devInst = 0;
    if (DWORD error = vnsetup::CreateRootDevice(className, hardwareId, &instance, &devInst)) {
        VAUDIO_LOG(kUtility, 3, "SetupDiCreateDeviceInfo failed (error %lu)", static_cast<unsigned long>(error));
        return fail(error);
    }
    if (!installDriverOnDevNode(hardwareId, infPath, devInst))
        return FALSE;
    VAUDIO_LOG(kUtility, 1, "driver installed");
    return TRUE;
}

BOOL PexaDriverUninstall(const char* hardwareId, BOOL removeCache, BOOL removeService)
{
    if (invalid(hardwareId)) {
        VAUDIO_LOG(kUtility, 3, "invalid parameter");
        return fail(ERROR_INVALID_PARAMETER);
    }
    VAUDIO_LOG(kUtility, 0, "HWID=%s remove-cache=%d remove-service=%d", hardwareId, removeCache ? 1 : 0,
               removeService ? 1 : 0);
    std::vector<vnsetup::DeviceInfo> devices;
    if (DWORD error = vnsetup::GetDevices(false, &devices)) {
        VAUDIO_LOG(kUtility, 3, "SetupDiGetClassDevs failed (error %lu)", static_cast<unsigned long>(error));
        return fail(error);
    }
    BOOL result = TRUE;
    unsigned long removed = 0;
    std::string infName;
    std::vector<std::string> services;
    for (const auto& device : devices) {
        if (!matches(device, hardwareId))
            continue;
        if (removeCache && infName.empty()) {
            const std::string& path = device.infPath;
            if (path.empty() || path.size() >= kMaxId)
                VAUDIO_LOG(kUtility, 2, "failed to query OEM INF name (error %lu)", 2ul);
            else
                infName = path.substr(path.find_last_of('\\') + 1);
        }
        if (removeService && services.size() < 8 && !device.service.empty() && device.service.size() < kMaxId &&
            std::none_of(services.begin(), services.end(),
                         [&](const std::string& s) { return strcasecmp(s.c_str(), device.service.c_str()) == 0; }))
            services.push_back(device.service);
        bool reboot = false;
        if (DWORD error = vnsetup::RemoveDevice(device.instance, &reboot)) {
            VAUDIO_LOG(kUtility, 3, "DIF_REMOVE failed (error %lu)", static_cast<unsigned long>(error));
            result = FALSE;
            SetLastError(error);
            continue;
        }
        if (reboot)
            VAUDIO_LOG(kUtility, 2, "device removal needs a reboot (%s)", device.instance.c_str());
        VAUDIO_LOG(kUtility, 1, "device removed (%s)", device.instance.c_str());
        ++removed;
    }
    if (removed == 0) {
        VAUDIO_LOG(kUtility, 2, "no device matched %s", hardwareId);
        return fail(ERROR_NOT_FOUND_U);
    }
    if (removeCache && !infName.empty()) {
        if (DWORD error = vnsetup::UninstallOemInf(infName)) {
            VAUDIO_LOG(kUtility, 2, "SetupUninstallOEMInf failed (%s, error %lu)", infName.c_str(),
                       static_cast<unsigned long>(error));
            result = FALSE;
            SetLastError(error);
        } else {
            VAUDIO_LOG(kUtility, 1, "driver cache removed (%s)", infName.c_str());
        }
    }
    for (const auto& service : services)
        vnsetup::DeleteService(service);
    VAUDIO_LOG(kUtility, 1, "removed %lu device(s)", removed);
    return result;
}

BOOL PexaDriverEnable(const char* hardwareId, BOOL enable, BOOL* rebootRequired)
{
    if (rebootRequired)
        *rebootRequired = FALSE;
    if (invalid(hardwareId)) {
        VAUDIO_LOG(kUtility, 3, "invalid parameter");
        return fail(ERROR_INVALID_PARAMETER);
    }
    VAUDIO_LOG(kUtility, 0, "HWID=%s enable=%d", hardwareId, enable ? 1 : 0);
    std::vector<vnsetup::DeviceInfo> devices;
    if (DWORD error = vnsetup::GetDevices(true, &devices)) {
        VAUDIO_LOG(kUtility, 3, "SetupDiGetClassDevs failed (error %lu)", static_cast<unsigned long>(error));
        return fail(error);
    }
    BOOL result = TRUE;
    int handled = 0;
    for (const auto& device : devices) {
        if (!matches(device, hardwareId))
            continue;
        bool reboot = false;
        if (DWORD error = vnsetup::ChangeDeviceState(device.instance, enable != 0, &reboot)) {
            VAUDIO_LOG(kUtility, 3, "DIF_PROPERTYCHANGE failed (error %lu)", static_cast<unsigned long>(error));
            SetLastError(error);
            result = FALSE;
            continue;
        }
        if (reboot && rebootRequired)
            *rebootRequired = TRUE;
        VAUDIO_LOG(kUtility, 1, "device %s%s", enable ? "enabled" : "disabled", reboot ? " (reboot required)" : "");
        ++handled;
    }
    if (handled == 0 && result) {
        VAUDIO_LOG(kUtility, 2, "no device matched %s", hardwareId);
        return fail(ERROR_NOT_FOUND_U);
    }
    return result;
}

BOOL PexaGetDriverInfo(const char* hardwareId, BOOL* installed, BOOL* rebootPending, uint64_t* version)
{
    if (installed)
        *installed = FALSE;
    if (rebootPending)
        *rebootPending = FALSE;
    if (version)
        *version = 0;
    if (invalid(hardwareId)) {
        VAUDIO_LOG(kUtility, 3, "invalid parameter");
        return fail(ERROR_INVALID_PARAMETER);
    }
    VAUDIO_LOG(kUtility, 0, "HWID=%s", hardwareId);
    std::vector<vnsetup::DeviceInfo> devices;
    if (DWORD error = vnsetup::GetDevices(true, &devices)) {
        VAUDIO_LOG(kUtility, 3, "SetupDiGetClassDevs failed (error %lu)", static_cast<unsigned long>(error));
        return fail(error);
    }
    bool any = false;
    for (const auto& device : devices) {
        if (!matches(device, hardwareId))
            continue;
        any = true;
        if (installed)
            *installed = TRUE;
        DWORD status = 0, problem = 0;
        if (cfgmgr::GetDevNodeStatus(&status, &problem, device.devInst, 0) == CR_SUCCESS &&
            (status & DN_NEED_RESTART) && rebootPending)
            *rebootPending = TRUE;
        uint64_t parsed = 0;
        if (version && ParseDriverVersion(device.driverVersion.c_str(), &parsed))
            *version = parsed;
    }
    if (!any)
        VAUDIO_LOG(kUtility, 0, "driver not installed");
    return TRUE;
}

BOOL PexaGetInfVersion(const char* infPath, uint64_t* version)
{
    if (invalid(infPath) || !version) {
        VAUDIO_LOG(kUtility, 3, "invalid parameter");
        return fail(ERROR_INVALID_PARAMETER);
    }
    *version = 0;
    VAUDIO_LOG(kUtility, 0, "INF=%s", infPath);
    std::string text;
    const DWORD error = vnsetup::InfField(infPath, "Version", "DriverVer", 2, &text);
    if (error == 2 || error == 3) {
        VAUDIO_LOG(kUtility, 3, "SetupOpenInfFile failed (error %lu)", static_cast<unsigned long>(error));
        return fail(error);
    }
    if (error || text.size() > 64 || !ParseDriverVersion(text.c_str(), version)) {
        VAUDIO_LOG(kUtility, 3, "failed to read DriverVer from INF (error %lu)", static_cast<unsigned long>(error));
        return fail(error ? error : ERROR_INVALID_PARAMETER);
    }
    return TRUE;
}
