#pragma once
// The device installer, service manager and audio endpoint list a setup tool meets, kept in one
// JSON store of the runtime folder ("vn-setupapi-store.json") that vn-setupapi-ctl reads and
// writes: devices with hardware ids, presence, "DriverVersion", "InfPath" and node status;
// the driver store; INF files read from disk; services with states, failures and delays;
// active audio endpoints with their property values and the defaults set on them. Every call
// is logged to $VN_SETUPAPI_CALL_LOG and can be made to fail: "errors": {"<call>": <error>}.

#include <cstdint>
#include <string>
#include <vector>

namespace vnsetup {

using DWORD = uint32_t;
constexpr DWORD ERROR_NO_SUCH_DEVINST = 0xE000020B;
constexpr DWORD DN_NEED_RESTART = 0x100;
// Configuration manager results.
constexpr DWORD CR_SUCCESS = 0;
constexpr DWORD CR_NO_SUCH_DEVNODE = 0x0D;
constexpr DWORD CR_FAILURE = 0x13;
constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_START_PENDING = 2;
constexpr DWORD SERVICE_STOP_PENDING = 3;
constexpr DWORD SERVICE_RUNNING = 4;

struct DeviceInfo {
    std::string instance;
    std::vector<std::string> hardwareIds;  // empty when the property is not a multi-string
    bool present = false;
    bool enabled = true;
    std::string driverVersion;  // "DriverVersion" of the driver key, empty when absent
    std::string infPath;        // "InfPath"
    std::string service;
    DWORD status = 0;
    DWORD devInst = 0;  // the device node's number, what the configuration manager calls take
};

struct EndpointInfo {
    std::string id;
    std::string busPath;   // "{b3f8fa53-0004-438e-9003-51a46e139bfc},2"
    std::string deviceId;  // "{a8b865dd-2e3d-4094-ad97-e593a70c75d6},8"
};

// Nonzero when the store scripts a failure for `call`.
DWORD ScriptedError(const char* call);
void LogCall(const char* call, const std::string& argsJson);
std::string JsonText(const std::string& text);

// Devices. Each returns a Win32 error, 0 on success.
DWORD GetDevices(bool presentOnly, std::vector<DeviceInfo>* devices);
DWORD CreateRootDevice(const std::string& className, const std::string& hardwareId, std::string* instance,
                       DWORD* devInst = nullptr);
DWORD RemoveDevice(const std::string& instance, bool* needReboot);
DWORD ChangeDeviceState(const std::string& instance, bool enable, bool* needReboot);
DWORD GetDevNodeStatus(const std::string& instance, DWORD* status);
// Configuration manager view of a device node, by its number; CR_* results. Re-enumerating
// node 0 (the root) or a device brings in a device created absent ("newDevicesAbsent").
DWORD DevNodeStatus(DWORD devInst, DWORD* status);
DWORD ReenumerateDevNode(DWORD devInst);
// Installs the INF's driver on the present devices with the id.
DWORD UpdateDriverForDevices(const std::string& hardwareId, const std::string& infPath, bool* reboot);

// Driver store and INF files.
DWORD CopyOemInf(const std::string& infPath, std::string* storedName);
DWORD UninstallOemInf(const std::string& storedName);
// A value of an INF line: the field (1-based) of `key` in `[section]`.
DWORD InfField(const std::string& infPath, const std::string& section, const std::string& key, int field,
               std::string* value);

// Services.
DWORD StartService(const std::string& name);
DWORD StopService(const std::string& name);
DWORD QueryServiceState(const std::string& name, DWORD* state);
DWORD DeleteService(const std::string& name);

// Active audio endpoints of a flow (0 render, 1 capture), in store order.
DWORD ActiveEndpoints(int flow, std::vector<EndpointInfo>* endpoints);
DWORD SetDefaultEndpoint(const std::string& id, int role);
// `value` 0 clears the never-default property.
DWORD SetNeverDefault(const std::string& id, DWORD value);

} // namespace vnsetup
