// Entry, unload, add and start device, and PnP handling of the virtual audio driver.
#include "audio_adapter.h"
#include "control_device.h"

#include <cstring>

namespace vaudio {
namespace {

constexpr size_t kAdapterSlot = 40;  // the slot the port class leaves to the adapter driver
PDRIVER_UNLOAD g_portClassUnload = nullptr;
PDRIVER_DISPATCH g_portClassPnp = nullptr;

AudioAdapter* adapterOf(DEVICE_OBJECT* device)
{
    AudioAdapter* adapter = nullptr;
    if (device && device->DeviceExtension)
        std::memcpy(&adapter, static_cast<uint8_t*>(device->DeviceExtension) + kAdapterSlot, sizeof adapter);
    return adapter;
}

void setAdapter(DEVICE_OBJECT* device, AudioAdapter* adapter)
{
    std::memcpy(static_cast<uint8_t*>(device->DeviceExtension) + kAdapterSlot, &adapter, sizeof adapter);
}

NTSTATUS startDevice(DEVICE_OBJECT* device, IRP*, void*)
{
    AudioAdapter* adapter = nullptr;
    NTSTATUS status = AudioAdapter::Create(&adapter, device);
    if (!NT_SUCCESS(status))
        return status;
    status = adapter->InstallEndpoint(SpeakerPair());
    if (NT_SUCCESS(status))
        status = adapter->InstallEndpoint(MicrophonePair());
    if (!NT_SUCCESS(status)) {
        adapter->ReleaseSubdevices();
        adapter->Release();
        return status;
    }
    setAdapter(device, adapter);
    return STATUS_SUCCESS;
}

NTSTATUS addDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    return PcAddAdapterDevice(driver, physicalDevice, startDevice, 4, 0);
}

void releaseAdapter(DEVICE_OBJECT* device)
{
    if (AudioAdapter* adapter = adapterOf(device)) {
        adapter->ReleaseSubdevices();
        setAdapter(device, nullptr);
        adapter->Release();
    }
}

NTSTATUS dispatchPnp(DEVICE_OBJECT* device, IRP* irp)
{
    if (IsControlDevice(device)) {
        irp->IoStatus.Status = STATUS_SUCCESS;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return STATUS_SUCCESS;
    }
    if (irp->MinorFunction == IRP_MN_REMOVE_DEVICE || irp->MinorFunction == IRP_MN_SURPRISE_REMOVAL) {
        releaseAdapter(device);
        if (!AudioAdapter::Exists()) {
            RemoveControlDevice(device->DriverObject);
            CloseExchange();
        }
    } else if (irp->MinorFunction == IRP_MN_STOP_DEVICE) {
        releaseAdapter(device);
    }
    return g_portClassPnp ? g_portClassPnp(device, irp) : PcDispatchIrp(device, irp);
}

void driverUnload(DRIVER_OBJECT* driver)
{
    RemoveControlDevice(driver);
    CloseExchange();
    MarkControlLockUninitialized();
    if (g_portClassUnload)
        g_portClassUnload(driver);
    VnKsCallLog("WdfDriverMiniportUnload", "{}");
}

} // namespace
} // namespace vaudio

extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(DRIVER_OBJECT* driver,
                                                                       const char16_t* registryPath)
{
    using namespace vaudio;
    VnKsCallLog("WdfDriverCreate", "{\"flags\":\"WdfDriverInitNoDispatchOverride\",\"tag\":\"SyAu\"}");
    NTSTATUS status = PcInitializeAdapterDriver(driver, registryPath, addDevice);
    if (NT_SUCCESS(status)) {
        InitializeControlLock();
        status = CreateControlDevice(driver);
    }
    if (!NT_SUCCESS(status)) {
        RemoveControlDevice(driver);
        CloseExchange();
        VnKsCallLog("WdfDriverMiniportUnload", "{}");
        return status;
    }
    g_portClassPnp = driver->MajorFunction[IRP_MJ_PNP];
    driver->MajorFunction[IRP_MJ_PNP] = dispatchPnp;
    g_portClassUnload = driver->DriverUnload;
    driver->DriverUnload = driverUnload;
    return STATUS_SUCCESS;
}
