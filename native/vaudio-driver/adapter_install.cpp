// Endpoint installation of the adapter: subdevices bound to their ports, the subdevice list,
// and the physical connections between an endpoint's two filters.
#include "audio_adapter.h"
#include "filter_descriptors.h"
#include "topology_miniport.h"

#include <new>

namespace vaudio {
namespace {

constexpr ULONG kTagEntry = VnKsTag("SyAu");

constexpr PhysicalLink kSpeakerLinks[] = {{0, 1, 1}};
constexpr PhysicalLink kMicLinks[] = {{1, 0, 0}};
const EndpointPair kSpeaker{DeviceKind::Speaker,
                            u"PexaTopologySpeaker",
                            nullptr,
                            CreateTopologyMiniport,
                            &SpeakerTopologyDescriptor(),
                            0,
                            nullptr,
                            u"PexaWaveSpeaker",
                            nullptr,
                            CreateWaveMiniport,
                            &SpeakerWaveDescriptor(),
                            0,
                            nullptr,
                            2,
                            2,
                            kSpeakerLinks,
                            1,
                            0};
const EndpointPair kMicrophone{DeviceKind::Microphone,
                               u"PexaTopologyMicArray1",
                               nullptr,
                               CreateTopologyMiniport,
                               &MicrophoneTopologyDescriptor(),
                               0,
                               nullptr,
                               u"PexaWaveMicArray1",
                               nullptr,
                               CreateWaveMiniport,
                               &MicrophoneWaveDescriptor(),
                               0,
                               nullptr,
                               2,
                               2,
                               kMicLinks,
                               1,
                               0};

size_t nameLength(const char16_t* name)
{
    size_t n = 0;
    while (name && name[n])
        ++n;
    return n;
}

bool sameName(const char16_t* a, const char16_t* b)
{
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

} // namespace

const EndpointPair& SpeakerPair() { return kSpeaker; }
const EndpointPair& MicrophonePair() { return kMicrophone; }

AudioAdapter::SubdeviceEntry* AudioAdapter::findEntry(const char16_t* name) const
{
    for (SubdeviceEntry* entry = _head; entry; entry = entry->next)
        if (sameName(entry->name, name))
            return entry;
    return nullptr;
}

NTSTATUS AudioAdapter::addEntry(const char16_t* name, IUnknownK* port, IUnknownK* miniport)
{
    const size_t length = nameLength(name);
    if (length >= SubdeviceEntry::kNameChars)
        return STATUS_BUFFER_OVERFLOW;
    void* memory = ExAllocatePool2(POOL_FLAG_NON_PAGED, sizeof(SubdeviceEntry), kTagEntry);
    if (!memory)
        return STATUS_INSUFFICIENT_RESOURCES;
    auto* entry = new (memory) SubdeviceEntry{};
    for (size_t i = 0; i < length; ++i)
        entry->name[i] = name[i];
    entry->port = port;
    entry->miniport = miniport;
    if (port)
        port->AddRef();
    if (miniport)
        miniport->AddRef();
    entry->power = VnKsQuery<IAdapterPowerManagement>(miniport, IID_IAdapterPowerManagement);
    SubdeviceEntry** tail = &_head;
    while (*tail)
        tail = &(*tail)->next;
    *tail = entry;
    return STATUS_SUCCESS;
}

NTSTATUS AudioAdapter::removeEntry(const char16_t* name)
{
    for (SubdeviceEntry** link = &_head; *link; link = &(*link)->next) {
        SubdeviceEntry* entry = *link;
        if (!sameName(entry->name, name))
            continue;
        *link = entry->next;
        VnKsRelease(entry->port);
        VnKsRelease(entry->miniport);
        VnKsRelease(entry->power);
        entry->name[0] = 0;
        ExFreePoolWithTag(entry, kTagEntry);
        return STATUS_SUCCESS;
    }
    return STATUS_OBJECT_NAME_NOT_FOUND;
}

void AudioAdapter::ReleaseSubdevices()
{
    // The port class unregisters the filters of a stopped or removed device itself.
    while (_head)
        removeEntry(_head->name);
}

NTSTATUS AudioAdapter::AddSubdevice(IRP* irp, const char16_t* name, const char16_t*, REFCLSID portClass,
                                    REFCLSID miniportClass, PCREATE_MINIPORT create, ULONG, const void*,
                                    void* deviceContext, const EndpointPair* pair, void* resources,
                                    REFIID portInterfaceId, void** portInterface, IUnknownK** portUnknown,
                                    IUnknownK** miniportUnknown)
{
    for (IUnknownK** out : {portUnknown, miniportUnknown})
        if (out)
            *out = nullptr;
    if (portInterface)
        *portInterface = nullptr;
    UNICODE_STRING link;
    NTSTATUS status = IoRegisterDeviceInterface(_physicalDevice, &KSCATEGORY_AUDIO, name, &link);
    if (NT_SUCCESS(status))
        RtlFreeUnicodeString(&link);  // no interface properties are set on these filters
    IPort* port = nullptr;
    if (NT_SUCCESS(status))
        status = PcNewPort(&port, portClass);
    IUnknownK* miniport = nullptr;
    if (NT_SUCCESS(status))
        status = create ? create(&miniport, miniportClass, nullptr, POOL_FLAG_NON_PAGED, static_cast<IAudioAdapter*>(this),
                                 deviceContext, pair)
                        : PcNewMiniport(&miniport, miniportClass);
    if (NT_SUCCESS(status))
        status = port->Init(_device, irp, miniport, static_cast<IAudioAdapter*>(this), resources);
    if (NT_SUCCESS(status))
        status = PcRegisterSubdevice(_device, name, port);
    if (NT_SUCCESS(status) && portUnknown)
        status = port->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(portUnknown));
    if (NT_SUCCESS(status) && portInterface)
        status = port->QueryInterface(portInterfaceId, portInterface);
    if (NT_SUCCESS(status) && miniportUnknown)
        status = miniport->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(miniportUnknown));
    if (!NT_SUCCESS(status)) {
        // Nothing is handed out from a failed add.
        if (portUnknown)
            VnKsRelease(*portUnknown);
        if (portInterface && *portInterface) {
            static_cast<IUnknownK*>(*portInterface)->Release();
            *portInterface = nullptr;
        }
        if (miniportUnknown)
            VnKsRelease(*miniportUnknown);
    }
    VnKsRelease(miniport);
    VnKsRelease(port);
    return status;
}

NTSTATUS AudioAdapter::RemoveSubdevice(IUnknownK* port)
{
    if (!port)
        return STATUS_SUCCESS;
    auto* unregister = VnKsQuery<IUnregisterSubdevice>(port, IID_IUnregisterSubdevice);
    if (!unregister)
        return STATUS_INVALID_PARAMETER;
    const NTSTATUS status = unregister->UnregisterSubdevice(_device, port);
    unregister->Release();
    return status;
}

NTSTATUS AudioAdapter::LinkFilters(IUnknownK* topologyPort, IUnknownK* wavePort, const PhysicalLink* links,
                                   ULONG count)
{
    for (ULONG i = 0; i < count; ++i) {
        const PhysicalLink& link = links[i];
        NTSTATUS status = STATUS_SUCCESS;
        if (link.direction == 0)
            status = PcRegisterPhysicalConnection(_device, topologyPort, link.topologyPin, wavePort, link.wavePin);
        else if (link.direction == 1)
            status = PcRegisterPhysicalConnection(_device, wavePort, link.wavePin, topologyPort, link.topologyPin);
        if (!NT_SUCCESS(status)) {
            UnlinkFilters(topologyPort, wavePort, links, count);
            return status;
        }
    }
    return STATUS_SUCCESS;
}

NTSTATUS AudioAdapter::UnlinkFilters(IUnknownK* topologyPort, IUnknownK* wavePort, const PhysicalLink* links,
                                     ULONG count)
{
    auto* unregister = VnKsQuery<IUnregisterPhysicalConnection>(topologyPort, IID_IUnregisterPhysicalConnection);
    if (!unregister)
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = STATUS_SUCCESS;
    for (ULONG i = 0; i < count; ++i) {
        const PhysicalLink& link = links[i];
        if (link.direction == 0)
            status = unregister->UnregisterPhysicalConnection(_device, topologyPort, link.topologyPin, wavePort,
                                                              link.wavePin);
        else if (link.direction == 1)
            status = unregister->UnregisterPhysicalConnection(_device, wavePort, link.wavePin, topologyPort,
                                                              link.topologyPin);
    }
    unregister->Release();
    return status;
}

NTSTATUS AudioAdapter::installSubdevice(IRP* irp, const EndpointPair& pair, void* deviceContext, bool topology,
                                        IUnknownK** port, IUnknownK** miniport, bool* created)
{
    *created = false;
    const char16_t* name = topology ? pair.topologyName : pair.waveName;
    if (SubdeviceEntry* found = findEntry(name); found && found->port && found->miniport) {
        // Installed by an earlier call: reused, not installed again.
        *port = found->port;
        *miniport = found->miniport;
        (*port)->AddRef();
        (*miniport)->AddRef();
        return STATUS_SUCCESS;
    }
    NTSTATUS status =
        topology ? AddSubdevice(irp, name, pair.topologyTemplate, CLSID_PortTopology, CLSID_PortTopology,
                                pair.topologyCreate, pair.topologyPropertyCount, pair.topologyProperties,
                                deviceContext, &pair, nullptr, IID_IPortTopology, nullptr, port, miniport)
                 : AddSubdevice(irp, name, pair.waveTemplate, CLSID_PortWaveRT, CLSID_PortWaveRT, pair.waveCreate,
                                pair.wavePropertyCount, pair.waveProperties, deviceContext, &pair, nullptr,
                                IID_IPortWaveRT, nullptr, port, miniport);
    if (NT_SUCCESS(status)) {
        *created = true;
        status = addEntry(name, *port, *miniport);
    }
    return status;
}

NTSTATUS AudioAdapter::InstallEndpoint(IRP* irp, const EndpointPair& pair, void* deviceContext,
                                       IUnknownK** topologyPortOut, IUnknownK** wavePortOut,
                                       IUnknownK** topologyMiniportOut, IUnknownK** waveMiniportOut)
{
    for (IUnknownK** out : {topologyPortOut, wavePortOut, topologyMiniportOut, waveMiniportOut})
        if (out)
            *out = nullptr;
    IUnknownK *topologyPort = nullptr, *topologyMiniport = nullptr, *wavePort = nullptr, *waveMiniport = nullptr;
    bool createdTopology = false, createdWave = false;
    NTSTATUS status =
        installSubdevice(irp, pair, deviceContext, true, &topologyPort, &topologyMiniport, &createdTopology);
    if (NT_SUCCESS(status))
        status = installSubdevice(irp, pair, deviceContext, false, &wavePort, &waveMiniport, &createdWave);
    if (NT_SUCCESS(status) && topologyPort && wavePort)
        status = LinkFilters(topologyPort, wavePort, pair.links, pair.linkCount);
    if (!NT_SUCCESS(status)) {
        // What this call registered is unregistered again; what was found is kept.
        if (createdTopology) {
            RemoveSubdevice(topologyPort);
            removeEntry(pair.topologyName);
        }
        if (createdWave) {
            RemoveSubdevice(wavePort);
            removeEntry(pair.waveName);
        }
    } else {
        const auto handOut = [](IUnknownK** out, IUnknownK* unknown) {
            if (out && unknown) {
                unknown->AddRef();
                *out = unknown;
            }
        };
        handOut(topologyPortOut, topologyPort);
        handOut(wavePortOut, wavePort);
        handOut(topologyMiniportOut, topologyMiniport);
        handOut(waveMiniportOut, waveMiniport);
    }
    for (IUnknownK* own : {topologyPort, topologyMiniport, wavePort, waveMiniport})
        if (own)
            own->Release();
    return status;
}

} // namespace vaudio
