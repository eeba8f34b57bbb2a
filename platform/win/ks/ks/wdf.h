#pragma once
// The driver framework calls of a miniport driver that uses the framework beside the port
// class: a driver object and framework devices as counted handles, recorded in the call log.
// The framework binds a miniport driver at version 1.15.

#include "ks/io.h"

struct WDF_OBJECT;
using WDFOBJECT = WDF_OBJECT*;
using WDFDRIVER = WDF_OBJECT*;
using WDFDEVICE = WDF_OBJECT*;

constexpr ULONG WdfDriverInitNoDispatchOverride = 0x00000002;
constexpr ULONG VN_WDF_VERSION_MAJOR = 1;
constexpr ULONG VN_WDF_VERSION_MINOR = 15;

struct WDF_DRIVER_CONFIG {
    void* EvtDriverDeviceAdd = nullptr;
    void* EvtDriverUnload = nullptr;
    ULONG DriverInitFlags = 0;
    ULONG DriverPoolTag = 0;
};

VNKS_API NTSTATUS WdfDriverCreate(DRIVER_OBJECT* driver, const char16_t* registryPath, const void* attributes,
                                  const WDF_DRIVER_CONFIG* config, WDFDRIVER* out);
VNKS_API NTSTATUS WdfDeviceMiniportCreate(WDFDRIVER driver, const void* attributes, DEVICE_OBJECT* device,
                                          DEVICE_OBJECT* attachedDevice, DEVICE_OBJECT* physicalDevice,
                                          WDFDEVICE* out);
VNKS_API void WdfObjectDelete(WDFOBJECT object);
// Unloads the framework driver object and every framework object still under it.
VNKS_API void WdfDriverMiniportUnload(WDFDRIVER driver);
// Framework objects alive (driver and devices).
VNKS_API int VnKsWdfLiveObjects();
// Simulated failure of the next WdfDeviceMiniportCreate.
VNKS_API void VnKsWdfFailNextDeviceCreate(NTSTATUS status);
