#pragma once
// The stand-in's WaveRT and topology port objects (internal to the port class stand-in).

#include "ks/portcls.h"

#include <atomic>

namespace vnks {

enum class PortKind { WaveRT, Topology };

class PortEventSink;

// The port's event interface is an object of its own: the reference a bound miniport holds
// on it does not keep the port alive, so a port and its miniport never hold each other.
class StandinPort final : public IPortWaveRT,
                          public IPortTopology,
                          public IUnregisterSubdevice,
                          public IUnregisterPhysicalConnection,
                          public IPortClsEtwHelper,
                          public IDrmPort2 {
 public:
    explicit StandinPort(PortKind kind);

    NTSTATUS QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    NTSTATUS Init(DEVICE_OBJECT* device, IRP* irp, IUnknownK* miniport, IUnknownK* unknownAdapter,
                  void* resources) override;

    NTSTATUS UnregisterSubdevice(DEVICE_OBJECT* device, IUnknownK* port) override;
    NTSTATUS UnregisterPhysicalConnection(DEVICE_OBJECT* device, IUnknownK* fromPort, ULONG fromPin,
                                          IUnknownK* toPort, ULONG toPin) override;
    NTSTATUS MiniportWriteEtwEvent(ULONG eventType, ULONGLONG data1, ULONGLONG data2, ULONGLONG data3,
                                   ULONGLONG data4) override;
    NTSTATUS CreateContentMixed(const ULONG* contentIds, ULONG count, ULONG* mixedId) override;
    NTSTATUS DestroyContent(ULONG contentId) override;
    NTSTATUS GetContentRights(ULONG contentId, DRMRIGHTS* rights) override;

    // Unbinds the miniport, as the port class does when its subdevice goes: the miniport's
    // own references on the port (its event interface) then go with it.
    void Disconnect();

    PortKind kind() const { return _kind; }
    IMiniportWaveRT* waveMiniport() const { return _wave; }
    IMiniportTopology* topologyMiniport() const { return _topology; }
    const PCFILTER_DESCRIPTOR* descriptor() const { return _descriptor; }
    // The bound miniport, as a property request's major target.
    void* target() const
    {
        return _wave ? static_cast<void*>(_wave) : static_cast<void*>(_topology);
    }
    // The port's own unknown, the pointer registrations are recorded under.
    IUnknownK* unknown() { return static_cast<IPortWaveRT*>(this); }

 private:
    ~StandinPort();

    std::atomic<ULONG> _references{1};
    PortKind _kind;
    IMiniportWaveRT* _wave = nullptr;
    IMiniportTopology* _topology = nullptr;
    PortEventSink* _events = nullptr;
    const PCFILTER_DESCRIPTOR* _descriptor = nullptr;
};

// The port a registered unknown belongs to, or null.
StandinPort* PortOf(IUnknownK* unknown);
// Registry operations the port's unregistration interfaces call.
NTSTATUS UnregisterSubdeviceOf(IUnknownK* port);
NTSTATUS UnregisterConnection(IUnknownK* fromPort, ULONG fromPin, IUnknownK* toPort, ULONG toPin);
void RecordEtwEvent(ULONG eventType, const ULONGLONG (&data)[4]);
void RecordPortEvent();

} // namespace vnks
