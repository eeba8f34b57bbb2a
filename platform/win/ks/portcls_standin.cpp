// Port class stand-in: adapter device, subdevice and connection records, power registration,
// trace and port-event records, and the heap-backed port stream.
#include "port_standin.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace vnks {
namespace {

struct Subdevice {
    std::u16string name;
    IUnknownK* port = nullptr;  // referenced
    StandinPort* impl = nullptr;
};
struct Connection {
    IUnknownK* from;
    ULONG fromPin;
    IUnknownK* to;
    ULONG toPin;
};

std::recursive_mutex g_pcMutex;
std::vector<Subdevice>& subdevices()
{
    static std::vector<Subdevice> records;
    return records;
}
std::vector<Connection>& connections()
{
    static std::vector<Connection> records;
    return records;
}
DEVICE_OBJECT* g_adapterDevice = nullptr;
DEVICE_OBJECT* g_physicalDevice = nullptr;
PC_START_DEVICE g_start = nullptr;
ULONG g_maxSubdevices = 0;
IAdapterPowerManagement* g_power = nullptr;

std::mutex g_etwMutex;
std::map<ULONG, std::pair<ULONGLONG, VnKsEtwEvent>>& etwEvents()
{
    static std::map<ULONG, std::pair<ULONGLONG, VnKsEtwEvent>> events;
    return events;
}
std::atomic<ULONG> g_portEvents{0};

std::string narrowName(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string nameOf(IUnknownK* port)
{
    StandinPort* impl = PortOf(port);
    for (const auto& record : subdevices())
        if (record.impl == impl)
            return narrowName(record.name);
    return "?";
}

// Drops what the device registered; the references go after the lock.
std::vector<IUnknownK*> takeDeviceRecords()
{
    std::vector<IUnknownK*> released;
    std::vector<StandinPort*> unbound;
    std::lock_guard guard(g_pcMutex);
    for (auto& record : subdevices()) {
        released.push_back(record.port);
        unbound.push_back(record.impl);
    }
    subdevices().clear();
    connections().clear();
    if (g_power)
        released.push_back(g_power);
    g_power = nullptr;
    for (StandinPort* port : unbound)
        port->Disconnect();
    return released;
}

} // namespace

NTSTATUS UnregisterSubdeviceOf(IUnknownK* port)
{
    StandinPort* impl = PortOf(port);
    IUnknownK* released = nullptr;
    {
        std::lock_guard guard(g_pcMutex);
        for (auto it = subdevices().begin(); it != subdevices().end(); ++it)
            if (impl && it->impl == impl) {
                released = it->port;
                VnKsCallLog("UnregisterSubdevice", "{\"name\":" + VnKsJsonText(narrowName(it->name)) + "}");
                subdevices().erase(it);
                break;
            }
    }
    if (!released)
        return STATUS_OBJECT_NAME_NOT_FOUND;
    impl->Disconnect();
    released->Release();
    return STATUS_SUCCESS;
}

NTSTATUS UnregisterConnection(IUnknownK* fromPort, ULONG fromPin, IUnknownK* toPort, ULONG toPin)
{
    StandinPort* from = PortOf(fromPort);
    StandinPort* to = PortOf(toPort);
    std::lock_guard guard(g_pcMutex);
    for (auto it = connections().begin(); it != connections().end(); ++it)
        if (PortOf(it->from) == from && it->fromPin == fromPin && PortOf(it->to) == to && it->toPin == toPin) {
            connections().erase(it);
            return STATUS_SUCCESS;
        }
    return STATUS_NOT_FOUND;
}

void RecordEtwEvent(ULONG eventType, const ULONGLONG (&data)[4])
{
    std::lock_guard guard(g_etwMutex);
    auto& [count, last] = etwEvents()[eventType];
    ++count;
    last = {eventType, {data[0], data[1], data[2], data[3]}};
}

void RecordPortEvent() { ++g_portEvents; }

} // namespace vnks

using namespace vnks;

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

NTSTATUS PcAddAdapterDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, PC_START_DEVICE start,
                            ULONG maxSubdevices, ULONG extensionSize)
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
    g_physicalDevice = physicalDevice;
    g_start = start;
    g_maxSubdevices = maxSubdevices;
    return STATUS_SUCCESS;
}

NTSTATUS PcDispatchIrp(DEVICE_OBJECT* device, IRP* irp)
{
    bool adapterDevice;
    {
        std::lock_guard guard(g_pcMutex);
        adapterDevice = device && device == g_adapterDevice;
    }
    if (adapterDevice && irp->MajorFunction == IRP_MJ_PNP &&
        (irp->MinorFunction == IRP_MN_REMOVE_DEVICE || irp->MinorFunction == IRP_MN_STOP_DEVICE ||
         irp->MinorFunction == IRP_MN_SURPRISE_REMOVAL))
        for (IUnknownK* released : takeDeviceRecords())
            released->Release();
    irp->IoStatus.Status = STATUS_SUCCESS;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_SUCCESS;
}

NTSTATUS PcGetPhysicalDeviceObject(DEVICE_OBJECT* device, DEVICE_OBJECT** physicalDevice)
{
    std::lock_guard guard(g_pcMutex);
    if (!physicalDevice || !device || device != g_adapterDevice)
        return STATUS_INVALID_PARAMETER;
    *physicalDevice = g_physicalDevice;
    return STATUS_SUCCESS;
}

NTSTATUS PcRegisterSubdevice(DEVICE_OBJECT*, const char16_t* name, IUnknownK* port)
{
    StandinPort* impl = PortOf(port);
    const std::u16string text = name ? name : u"";
    VnKsCallLog("PcRegisterSubdevice",
                "{\"name\":" + VnKsJsonText(narrowName(text)) + ",\"kind\":\"" +
                    (impl && impl->kind() == PortKind::WaveRT ? "wave" : "topology") + "\"}");
    if (!impl || text.empty())
        return STATUS_INVALID_PARAMETER;
    std::lock_guard guard(g_pcMutex);
    for (const auto& record : subdevices())
        if (record.name == text)
            return STATUS_OBJECT_NAME_COLLISION;
    if (subdevices().size() >= g_maxSubdevices)
        return STATUS_INSUFFICIENT_RESOURCES;
    port->AddRef();
    subdevices().push_back({text, port, impl});
    return STATUS_SUCCESS;
}

NTSTATUS PcRegisterPhysicalConnection(DEVICE_OBJECT*, IUnknownK* fromPort, ULONG fromPin, IUnknownK* toPort,
                                      ULONG toPin)
{
    std::lock_guard guard(g_pcMutex);
    const std::string from = nameOf(fromPort), to = nameOf(toPort);
    VnKsCallLog("PcRegisterPhysicalConnection", "{\"from\":" + VnKsJsonText(from) + ",\"fromPin\":" +
                                                    std::to_string(fromPin) + ",\"to\":" + VnKsJsonText(to) +
                                                    ",\"toPin\":" + std::to_string(toPin) + "}");
    if (!PortOf(fromPort) || !PortOf(toPort))
        return STATUS_INVALID_PARAMETER;
    connections().push_back({fromPort, fromPin, toPort, toPin});
    return STATUS_SUCCESS;
}

NTSTATUS PcRegisterAdapterPowerManagement(IUnknownK* adapter, DEVICE_OBJECT*)
{
    auto* power = VnKsQuery<IAdapterPowerManagement>(adapter, IID_IAdapterPowerManagement);
    VnKsCallLog("PcRegisterAdapterPowerManagement", std::string("{\"answered\":") + (power ? "true" : "false") + "}");
    if (!power)
        return STATUS_INVALID_PARAMETER;
    IUnknownK* previous;
    {
        std::lock_guard guard(g_pcMutex);
        previous = g_power;
        g_power = power;
    }
    if (previous)
        previous->Release();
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
    for (const auto& record : subdevices())
        if (record.name == name && record.impl->kind() == PortKind::WaveRT)
            return record.impl->waveMiniport();
    return nullptr;
}

IMiniportTopology* VnKsTopologySubdevice(const char16_t* name)
{
    std::lock_guard guard(g_pcMutex);
    for (const auto& record : subdevices())
        if (record.name == name && record.impl->kind() == PortKind::Topology)
            return record.impl->topologyMiniport();
    return nullptr;
}

std::vector<std::string> VnKsSubdeviceNames()
{
    std::lock_guard guard(g_pcMutex);
    std::vector<std::string> names;
    for (const auto& record : subdevices())
        names.push_back(narrowName(record.name));
    return names;
}

const PCFILTER_DESCRIPTOR* VnKsFilterDescriptor(const char16_t* name)
{
    std::lock_guard guard(g_pcMutex);
    for (const auto& record : subdevices())
        if (record.name == name)
            return record.impl->descriptor();
    return nullptr;
}

NTSTATUS VnKsFilterProperty(const char16_t* name, PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem)
        return STATUS_INVALID_PARAMETER;
    const PCFILTER_DESCRIPTOR* descriptor = nullptr;
    void* target = nullptr;
    {
        std::lock_guard guard(g_pcMutex);
        for (const auto& record : subdevices())
            if (record.name == name) {
                descriptor = record.impl->descriptor();
                target = record.impl->target();
            }
    }
    if (!descriptor)
        return STATUS_INVALID_DEVICE_REQUEST;
    const PCAUTOMATION_TABLE* table = descriptor->AutomationTable;
    if (request->Node != PCFILTER_NODE)
        table = request->Node < descriptor->NodeCount ? descriptor->Nodes[request->Node].AutomationTable : nullptr;
    for (ULONG i = 0; table && i < table->PropertyCount; ++i) {
        const PCPROPERTY_ITEM& item = table->Properties[i];
        if (!(item.Set == request->PropertyItem->Set) || item.Id != request->PropertyItem->Id || !item.Handler)
            continue;
        request->MajorTarget = target;
        request->PropertyItem = &item;
        return item.Handler(request);
    }
    return STATUS_NOT_FOUND;
}

std::vector<std::string> VnKsPhysicalConnections()
{
    std::lock_guard guard(g_pcMutex);
    std::vector<std::string> links;
    for (const auto& c : connections())
        links.push_back(nameOf(c.from) + ":" + std::to_string(c.fromPin) + "->" + nameOf(c.to) + ":" +
                        std::to_string(c.toPin));
    return links;
}

NTSTATUS VnKsRequestPowerState(ULONG deviceState)
{
    IAdapterPowerManagement* power;
    {
        std::lock_guard guard(g_pcMutex);
        power = g_power;
        if (power)
            power->AddRef();
    }
    if (!power)
        return STATUS_INVALID_DEVICE_STATE;
    NTSTATUS status = power->QueryPowerChangeState(deviceState);
    if (NT_SUCCESS(status))
        power->PowerChangeState(deviceState);
    power->Release();
    return status;
}

ULONGLONG VnKsEtwEventCount(ULONG eventType)
{
    std::lock_guard guard(g_etwMutex);
    auto it = etwEvents().find(eventType);
    return it == etwEvents().end() ? 0 : it->second.first;
}

VnKsEtwEvent VnKsLastEtwEvent(ULONG eventType)
{
    std::lock_guard guard(g_etwMutex);
    auto it = etwEvents().find(eventType);
    return it == etwEvents().end() ? VnKsEtwEvent{eventType, {}} : it->second.second;
}

ULONG VnKsPortEventsGenerated() { return g_portEvents.load(); }

void VnKsDeleteAdapterDevice()
{
    DEVICE_OBJECT* device;
    {
        std::lock_guard guard(g_pcMutex);
        device = g_adapterDevice;
        g_adapterDevice = nullptr;
        g_physicalDevice = nullptr;
        g_start = nullptr;
    }
    for (IUnknownK* released : takeDeviceRecords())
        released->Release();
    IoDeleteDevice(device);
}
