// Port class stand-in: adapter device, subdevice records and the heap-backed port stream.
#include "ks/portcls.h"

#include <cstdlib>
#include <map>

namespace {

struct Subdevice {
    IMiniportWaveRT* wave = nullptr;
    IMiniportTopology* topology = nullptr;
};

std::mutex g_pcMutex;
std::map<std::u16string, Subdevice>& subdevices()
{
    static std::map<std::u16string, Subdevice> records;
    return records;
}
DEVICE_OBJECT* g_adapterDevice = nullptr;
PC_START_DEVICE g_start = nullptr;

std::string narrowName(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

} // namespace

VnKsPortStream::~VnKsPortStream() = default;

MDL* VnKsPortStream::AllocatePagesForMdl(ULONGLONG, size_t size)
{
    auto* mdl = new MDL;
    mdl->pages = std::calloc(1, size ? size : 1);
    mdl->size = size;
    ++livePages;
    return mdl;
}

void* VnKsPortStream::MapAllocatedPages(MDL* mdl, int)
{
    if (failMapping || !mdl)
        return nullptr;
    mdl->mapped = true;
    return mdl->pages;
}

void VnKsPortStream::UnmapAllocatedPages(void*, MDL* mdl)
{
    if (mdl)
        mdl->mapped = false;
}

void VnKsPortStream::FreePagesFromMdl(MDL* mdl)
{
    if (!mdl)
        return;
    std::free(mdl->pages);
    delete mdl;
    --livePages;
}

NTSTATUS PcInitializeAdapterDriver(DRIVER_OBJECT* driver, const char16_t*, PDRIVER_ADD_DEVICE addDevice)
{
    VnKsCallLog("PcInitializeAdapterDriver", "{}");
    driver->AddDevice = addDevice;
    for (auto& dispatch : driver->MajorFunction)
        dispatch = PcDispatchIrp;
    driver->DriverUnload = nullptr;
    return STATUS_SUCCESS;
}

NTSTATUS PcAddAdapterDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT*, PC_START_DEVICE start, ULONG maxSubdevices,
                            ULONG extensionSize)
{
    VnKsCallLog("PcAddAdapterDevice", "{\"maxSubdevices\":" + std::to_string(maxSubdevices) + "}");
    std::lock_guard guard(g_pcMutex);
    if (g_adapterDevice)
        return STATUS_DEVICE_BUSY;
    DEVICE_OBJECT* device = nullptr;
    // The port class default extension has room for the adapter driver's slot at offset 40.
    const NTSTATUS status = IoCreateDeviceSecure(driver, extensionSize ? extensionSize : 256, nullptr,
                                                 FILE_DEVICE_UNKNOWN, 0, false, nullptr, nullptr, &device);
    if (!NT_SUCCESS(status))
        return status;
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    g_adapterDevice = device;
    g_start = start;
    return STATUS_SUCCESS;
}

NTSTATUS PcDispatchIrp(DEVICE_OBJECT*, IRP* irp)
{
    irp->IoStatus.Status = STATUS_SUCCESS;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

NTSTATUS PcRegisterWaveSubdevice(DEVICE_OBJECT*, const char16_t* name, IMiniportWaveRT* miniport)
{
    VnKsCallLog("PcRegisterSubdevice", "{\"name\":" + VnKsJsonText(narrowName(name)) + ",\"kind\":\"wave\"}");
    std::lock_guard guard(g_pcMutex);
    if (subdevices().count(name))
        return STATUS_OBJECT_NAME_COLLISION;
    miniport->AddRef();
    subdevices()[name].wave = miniport;
    return STATUS_SUCCESS;
}

NTSTATUS PcRegisterTopologySubdevice(DEVICE_OBJECT*, const char16_t* name, IMiniportTopology* miniport)
{
    VnKsCallLog("PcRegisterSubdevice", "{\"name\":" + VnKsJsonText(narrowName(name)) + ",\"kind\":\"topology\"}");
    std::lock_guard guard(g_pcMutex);
    if (subdevices().count(name))
        return STATUS_OBJECT_NAME_COLLISION;
    miniport->AddRef();
    subdevices()[name].topology = miniport;
    return STATUS_SUCCESS;
}

NTSTATUS PcUnregisterSubdevice(const char16_t* name)
{
    Subdevice record;
    {
        std::lock_guard guard(g_pcMutex);
        auto it = subdevices().find(name);
        if (it == subdevices().end())
            return STATUS_OBJECT_NAME_NOT_FOUND;
        record = it->second;
        subdevices().erase(it);
    }
    if (record.wave)
        record.wave->Release();
    if (record.topology)
        record.topology->Release();
    return STATUS_SUCCESS;
}

NTSTATUS PcRegisterPhysicalConnection(DEVICE_OBJECT*, const char16_t* fromFilter, ULONG fromPin,
                                      const char16_t* toFilter, ULONG toPin)
{
    VnKsCallLog("PcRegisterPhysicalConnection",
                "{\"from\":" + VnKsJsonText(narrowName(fromFilter)) + ",\"fromPin\":" + std::to_string(fromPin) +
                    ",\"to\":" + VnKsJsonText(narrowName(toFilter)) + ",\"toPin\":" + std::to_string(toPin) + "}");
    return STATUS_SUCCESS;
}

DEVICE_OBJECT* VnKsAdapterDevice()
{
    std::lock_guard guard(g_pcMutex);
    return g_adapterDevice;
}

NTSTATUS VnKsStartAdapter()
{
    DEVICE_OBJECT* device;
    PC_START_DEVICE start;
    {
        std::lock_guard guard(g_pcMutex);
        device = g_adapterDevice;
        start = g_start;
    }
    if (!device || !start)
        return STATUS_INVALID_DEVICE_STATE;
    IRP irp;
    irp.MajorFunction = IRP_MJ_PNP;
    irp.MinorFunction = IRP_MN_START_DEVICE;
    return start(device, &irp, nullptr);
}

IMiniportWaveRT* VnKsWaveSubdevice(const char16_t* name)
{
    std::lock_guard guard(g_pcMutex);
    auto it = subdevices().find(name);
    return it == subdevices().end() ? nullptr : it->second.wave;
}

IMiniportTopology* VnKsTopologySubdevice(const char16_t* name)
{
    std::lock_guard guard(g_pcMutex);
    auto it = subdevices().find(name);
    return it == subdevices().end() ? nullptr : it->second.topology;
}

std::vector<std::string> VnKsSubdeviceNames()
{
    std::lock_guard guard(g_pcMutex);
    std::vector<std::string> names;
    for (const auto& [name, record] : subdevices())
        names.push_back(narrowName(name));
    return names;
}

void VnKsDeleteAdapterDevice()
{
    DEVICE_OBJECT* device;
    {
        std::lock_guard guard(g_pcMutex);
        device = g_adapterDevice;
        g_adapterDevice = nullptr;
        g_start = nullptr;
    }
    IoDeleteDevice(device);
}
