// Entry, unload, add and start device, and PnP handling of the virtual audio driver.
#include "audio_adapter.h"
#include "control_device.h"

#include <cstring>

namespace vaudio {
namespace {

constexpr size_t kAdapterSlot = 40;  // the slot the port class leaves to the adapter driver
constexpr ULONG kMaxSubdevices = 4;  // two filters for each of the two endpoints
PDRIVER_UNLOAD g_portClassUnload = nullptr;
PDRIVER_DISPATCH g_portClassPnp = nullptr;

IAudioAdapter* adapterOf(DEVICE_OBJECT* device)
{
    IAudioAdapter* adapter = nullptr;
    if (device && device->DeviceExtension)
        std::memcpy(&adapter, static_cast<uint8_t*>(device->DeviceExtension) + kAdapterSlot, sizeof adapter);
    return adapter;
}

void setAdapter(DEVICE_OBJECT* device, IAudioAdapter* adapter)
{
    std::memcpy(static_cast<uint8_t*>(device->DeviceExtension) + kAdapterSlot, &adapter, sizeof adapter);
}

NTSTATUS startDevice(DEVICE_OBJECT* device, IRP* irp, void*)
{
    IUnknownK* unknown = nullptr;
    NTSTATUS status = AudioAdapter::Create(&unknown);
    if (!NT_SUCCESS(status))
        return status;
    IAudioAdapter* adapter = VnKsQuery<IAudioAdapter>(unknown, IID_IAudioAdapter);
    unknown->Release();
    if (!adapter)
        return STATUS_INVALID_PARAMETER;
    status = adapter->Initialize(device);
    if (NT_SUCCESS(status))
        status = PcRegisterAdapterPowerManagement(adapter, device);
    IUnknownK* topologyPort = nullptr;
    IUnknownK* wavePort = nullptr;
    if (NT_SUCCESS(status))
        status = adapter->InstallEndpoint(irp, SpeakerPair(), nullptr, &topologyPort, &wavePort, nullptr, nullptr);
    if (NT_SUCCESS(status) && wavePort) {
        // The speaker's wave port carries the trace helper; a port without one is skipped.
        if (auto* helper = VnKsQuery<IPortClsEtwHelper>(wavePort, IID_IPortClsEtwHelper)) {
            adapter->AttachTraceHelper(helper);
            helper->Release();
        }
    }
    VnKsRelease(topologyPort);
    VnKsRelease(wavePort);
    if (NT_SUCCESS(status))
        status = adapter->InstallEndpoint(irp, MicrophonePair(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!NT_SUCCESS(status)) {
        adapter->ReleaseSubdevices();
        adapter->Release();
        return status;
    }
    // The reference taken at creation now belongs to the slot.
    setAdapter(device, adapter);
    return STATUS_SUCCESS;
}

NTSTATUS addDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    const NTSTATUS status = PcAddAdapterDevice(driver, physicalDevice, startDevice, kMaxSubdevices, 0);
    if (status == STATUS_DEVICE_BUSY)
        IoInvalidateDeviceState(physicalDevice);
    return status;
}

void releaseAdapter(DEVICE_OBJECT* device)
{
    if (IAudioAdapter* adapter = adapterOf(device)) {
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
    WdfDriverMiniportUnload(FrameworkDriver());
    SetFrameworkDriver(nullptr);
}

} // namespace
} // namespace vaudio

extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(DRIVER_OBJECT* driver,
                                                                       const char16_t* registryPath)
{
    using namespace vaudio;
    WDF_DRIVER_CONFIG config;
    config.DriverInitFlags = WdfDriverInitNoDispatchOverride;
    config.DriverPoolTag = VnKsTag("SyAu");
    WDFDRIVER framework = nullptr;
    NTSTATUS status = WdfDriverCreate(driver, registryPath, nullptr, &config, &framework);
    if (!NT_SUCCESS(status))
        return status;
    SetFrameworkDriver(framework);
    status = PcInitializeAdapterDriver(driver, registryPath, addDevice);
    if (NT_SUCCESS(status)) {
        InitializeControlLock();
        status = CreateControlDevice(driver);
    }
    if (!NT_SUCCESS(status)) {
        RemoveControlDevice(driver);
        CloseExchange();
        WdfDriverMiniportUnload(framework);
        SetFrameworkDriver(nullptr);
        return status;
    }
    g_portClassPnp = driver->MajorFunction[IRP_MJ_PNP];
    driver->MajorFunction[IRP_MJ_PNP] = dispatchPnp;
    g_portClassUnload = driver->DriverUnload;
    driver->DriverUnload = driverUnload;
    return STATUS_SUCCESS;
}
