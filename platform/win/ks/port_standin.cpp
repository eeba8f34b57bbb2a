// WaveRT and topology ports: bind a miniport, and answer its event, unregistration, trace and
// content-rights calls.
#include "port_standin.h"

#include <map>
#include <mutex>

namespace vnks {
namespace {

// Answered only by the stand-in's own ports, so a registration can find its port object.
constexpr GUID_K IID_VnKsStandinPort{0x5C0E6B61, 0x2F3D, 0x4E0A, {0x9B, 0x41, 0x7D, 0x66, 0x10, 0x2A, 0xE3, 0x58}};

std::atomic<int> g_livePorts{0};

struct ContentRecord {
    DRMRIGHTS rights{};
    bool mixed = false;
};
std::mutex g_drmMutex;
std::map<ULONG, ContentRecord>& contents()
{
    static std::map<ULONG, ContentRecord> records;
    return records;
}
ULONG g_nextMixedId = 1000;

} // namespace

class PortEventSink final : public IPortEvents {
 public:
    NTSTATUS QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (!(iid == IID_IUnknown || iid == IID_IPortEvents))
            return STATUS_INVALID_PARAMETER;
        *object = static_cast<IPortEvents*>(this);
        AddRef();
        return STATUS_SUCCESS;
    }
    ULONG AddRef() override { return _references.fetch_add(1) + 1; }
    ULONG Release() override
    {
        const ULONG left = _references.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }
    void AddEventToEventList(void*) override {}
    void GenerateEventList(const GUID_K*, ULONG, bool, ULONG, bool, ULONG) override { RecordPortEvent(); }

 private:
    ~PortEventSink() = default;
    std::atomic<ULONG> _references{1};
};

StandinPort::StandinPort(PortKind kind) : _kind(kind), _events(new PortEventSink) { ++g_livePorts; }

StandinPort::~StandinPort()
{
    Disconnect();
    _events->Release();
    --g_livePorts;
}

void StandinPort::Disconnect()
{
    IMiniportWaveRT* wave = _wave;
    IMiniportTopology* topology = _topology;
    _wave = nullptr;
    _topology = nullptr;
    _descriptor = nullptr;
    VnKsRelease(wave);
    VnKsRelease(topology);
}

NTSTATUS StandinPort::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    const bool wave = _kind == PortKind::WaveRT;
    if (iid == IID_IUnknown || iid == IID_IPort || (wave && iid == IID_IPortWaveRT))
        *object = static_cast<IPortWaveRT*>(this);
    else if (!wave && iid == IID_IPortTopology)
        *object = static_cast<IPortTopology*>(this);
    else if (iid == IID_IPortEvents) {
        _events->AddRef();
        *object = static_cast<IPortEvents*>(_events);
        return STATUS_SUCCESS;
    } else if (iid == IID_IUnregisterSubdevice)
        *object = static_cast<IUnregisterSubdevice*>(this);
    else if (iid == IID_IUnregisterPhysicalConnection)
        *object = static_cast<IUnregisterPhysicalConnection*>(this);
    else if (wave && iid == IID_IPortClsEtwHelper)
        *object = static_cast<IPortClsEtwHelper*>(this);
    else if (wave && iid == IID_IDrmPort2)
        *object = static_cast<IDrmPort2*>(this);
    else if (iid == IID_VnKsStandinPort)
        *object = this;
    if (!*object)
        return STATUS_INVALID_PARAMETER;
    AddRef();
    return STATUS_SUCCESS;
}

ULONG StandinPort::AddRef() { return _references.fetch_add(1) + 1; }

ULONG StandinPort::Release()
{
    const ULONG left = _references.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return left;
}

NTSTATUS StandinPort::Init(DEVICE_OBJECT*, IRP*, IUnknownK* miniport, IUnknownK* unknownAdapter, void* resources)
{
    if (_wave || _topology)
        return STATUS_INVALID_DEVICE_STATE;
    NTSTATUS status;
    if (_kind == PortKind::WaveRT) {
        auto* wave = VnKsQuery<IMiniportWaveRT>(miniport, IID_IMiniportWaveRT);
        if (!wave)
            return STATUS_INVALID_PARAMETER;
        // The port reads the filter's description before it binds the miniport.
        status = wave->GetDescription(&_descriptor);
        if (NT_SUCCESS(status))
            status = wave->Init(unknownAdapter, resources, this);
        if (NT_SUCCESS(status)) {
            _wave = wave;
        } else {
            _descriptor = nullptr;
            wave->Release();
        }
    } else {
        auto* topology = VnKsQuery<IMiniportTopology>(miniport, IID_IMiniportTopology);
        if (!topology)
            return STATUS_INVALID_PARAMETER;
        status = topology->GetDescription(&_descriptor);
        if (NT_SUCCESS(status))
            status = topology->Init(unknownAdapter, resources, this);
        if (NT_SUCCESS(status)) {
            _topology = topology;
        } else {
            _descriptor = nullptr;
            topology->Release();
        }
    }
    VnKsCallLog("PortInit", std::string("{\"kind\":\"") + (_kind == PortKind::WaveRT ? "wave" : "topology") +
                                "\",\"status\":" + std::to_string(static_cast<uint32_t>(status)) + "}");
    return status;
}

NTSTATUS StandinPort::UnregisterSubdevice(DEVICE_OBJECT*, IUnknownK* port) { return UnregisterSubdeviceOf(port); }

NTSTATUS StandinPort::UnregisterPhysicalConnection(DEVICE_OBJECT*, IUnknownK* fromPort, ULONG fromPin,
                                                   IUnknownK* toPort, ULONG toPin)
{
    return UnregisterConnection(fromPort, fromPin, toPort, toPin);
}

NTSTATUS StandinPort::MiniportWriteEtwEvent(ULONG eventType, ULONGLONG data1, ULONGLONG data2, ULONGLONG data3,
                                            ULONGLONG data4)
{
    RecordEtwEvent(eventType, {data1, data2, data3, data4});
    return STATUS_SUCCESS;
}

NTSTATUS StandinPort::CreateContentMixed(const ULONG* contentIds, ULONG count, ULONG* mixedId)
{
    if (!mixedId || (count && !contentIds))
        return STATUS_INVALID_PARAMETER;
    std::lock_guard guard(g_drmMutex);
    // The most restrictive rights of the parts.
    ContentRecord mixed;
    mixed.mixed = true;
    for (ULONG i = 0; i < count; ++i) {
        auto it = contents().find(contentIds[i]);
        if (it == contents().end())
            continue;
        mixed.rights.CopyProtect |= it->second.rights.CopyProtect;
        mixed.rights.DigitalOutputDisable |= it->second.rights.DigitalOutputDisable;
    }
    *mixedId = g_nextMixedId++;
    contents()[*mixedId] = mixed;
    VnKsCallLog("CreateContentMixed", "{\"count\":" + std::to_string(count) + ",\"id\":" + std::to_string(*mixedId) + "}");
    return STATUS_SUCCESS;
}

NTSTATUS StandinPort::DestroyContent(ULONG contentId)
{
    std::lock_guard guard(g_drmMutex);
    auto it = contents().find(contentId);
    if (it == contents().end() || !it->second.mixed)
        return STATUS_INVALID_PARAMETER;
    contents().erase(it);
    return STATUS_SUCCESS;
}

NTSTATUS StandinPort::GetContentRights(ULONG contentId, DRMRIGHTS* rights)
{
    std::lock_guard guard(g_drmMutex);
    auto it = contents().find(contentId);
    if (it == contents().end() || !rights)
        return STATUS_INVALID_PARAMETER;
    *rights = it->second.rights;
    return STATUS_SUCCESS;
}

StandinPort* PortOf(IUnknownK* unknown)
{
    auto* port = VnKsQuery<StandinPort>(unknown, IID_VnKsStandinPort);
    if (port)
        port->Release();
    return port;
}

} // namespace vnks

void VnKsSetContentRights(ULONG contentId, DRMRIGHTS rights)
{
    std::lock_guard guard(vnks::g_drmMutex);
    vnks::contents()[contentId] = {rights, false};
}

std::vector<ULONG> VnKsLiveContentIds()
{
    std::lock_guard guard(vnks::g_drmMutex);
    std::vector<ULONG> ids;
    for (const auto& [id, record] : vnks::contents())
        if (record.mixed)
            ids.push_back(id);
    return ids;
}

int VnKsLivePorts() { return vnks::g_livePorts.load(); }

NTSTATUS PcNewPort(IPort** port, REFCLSID classId)
{
    if (!port)
        return STATUS_INVALID_PARAMETER;
    *port = nullptr;
    vnks::PortKind kind;
    if (classId == CLSID_PortWaveRT)
        kind = vnks::PortKind::WaveRT;
    else if (classId == CLSID_PortTopology)
        kind = vnks::PortKind::Topology;
    else
        return STATUS_INVALID_PARAMETER;
    *port = static_cast<IPortWaveRT*>(new vnks::StandinPort(kind));
    return STATUS_SUCCESS;
}

NTSTATUS PcNewMiniport(IUnknownK** miniport, REFCLSID)
{
    if (miniport)
        *miniport = nullptr;
    return STATUS_INVALID_DEVICE_REQUEST;
}
