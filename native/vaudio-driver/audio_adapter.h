#pragma once
// The adapter of the one virtual device: installs the speaker and microphone endpoints (a
// topology and a wave filter each, bound to their ports and joined by physical connections),
// keeps the list of installed subdevices, owns the mixer state and the trace helper, and
// answers power requests.

#include "mixer_state.h"
#include "wave_miniport.h"

#include "ks/wdf.h"

#include <atomic>

namespace vaudio {

constexpr GUID_K IID_IAudioAdapter{0x7EDA2950, 0xBF9F, 0x11D0, {0x87, 0x1F, 0x00, 0xA0, 0xC9, 0x11, 0xB5, 0x44}};

struct EndpointPair;
// A miniport create routine of an endpoint pair: the new miniport with one reference.
using PCREATE_MINIPORT = NTSTATUS (*)(IUnknownK** out, REFCLSID classId, IUnknownK* outer, POOL_FLAGS flags,
                                      IUnknownK* unknownAdapter, void* deviceContext, const EndpointPair* pair);

struct PhysicalLink {
    ULONG topologyPin;
    ULONG wavePin;
    ULONG direction;  // 0: topology pin feeds wave pin; 1: wave pin feeds topology pin
};

struct EndpointPair {
    DeviceKind kind;
    const char16_t* topologyName;
    const char16_t* topologyTemplate;
    PCREATE_MINIPORT topologyCreate;
    const PCFILTER_DESCRIPTOR* topologyDescriptor;
    ULONG topologyPropertyCount;
    const void* topologyProperties;
    const char16_t* waveName;
    const char16_t* waveTemplate;
    PCREATE_MINIPORT waveCreate;
    const PCFILTER_DESCRIPTOR* waveDescriptor;
    ULONG wavePropertyCount;
    const void* waveProperties;
    USHORT maxChannels;
    ULONG pinFormatCount;
    const PhysicalLink* links;
    ULONG linkCount;
    ULONG flags;
};

const EndpointPair& SpeakerPair();
const EndpointPair& MicrophonePair();

// Trace event types written through the adapter.
constexpr ULONG kTraceBufferWritePosition = 4;
constexpr ULONG kTraceGlitch = 7;

class IAudioAdapter : public IUnknownK {
 public:
    virtual NTSTATUS Initialize(DEVICE_OBJECT* device) = 0;
    virtual DEVICE_OBJECT* PhysicalDevice() = 0;
    virtual int32_t ReadMute(ULONG node, ULONG channel) = 0;
    virtual void WriteMute(ULONG node, ULONG channel, int32_t flag) = 0;
    virtual int32_t ReadVolume(ULONG node, ULONG channel) = 0;
    virtual void WriteVolume(ULONG node, ULONG channel, int32_t level) = 0;
    virtual void ResetMixer() = 0;
    virtual NTSTATUS TraceEvent(ULONG type, ULONGLONG data1, ULONGLONG data2, ULONGLONG data3, ULONGLONG data4) = 0;
    virtual void AttachTraceHelper(IPortClsEtwHelper* helper) = 0;
    virtual NTSTATUS AddSubdevice(IRP* irp, const char16_t* name, const char16_t* templateName, REFCLSID portClass,
                                  REFCLSID miniportClass, PCREATE_MINIPORT create, ULONG propertyCount,
                                  const void* properties, void* deviceContext, const EndpointPair* pair,
                                  void* resources, REFIID portInterfaceId, void** portInterface,
                                  IUnknownK** portUnknown, IUnknownK** miniportUnknown) = 0;
    virtual NTSTATUS RemoveSubdevice(IUnknownK* port) = 0;
    virtual NTSTATUS LinkFilters(IUnknownK* topologyPort, IUnknownK* wavePort, const PhysicalLink* links,
                                 ULONG count) = 0;
    virtual NTSTATUS UnlinkFilters(IUnknownK* topologyPort, IUnknownK* wavePort, const PhysicalLink* links,
                                   ULONG count) = 0;
    virtual NTSTATUS InstallEndpoint(IRP* irp, const EndpointPair& pair, void* deviceContext,
                                     IUnknownK** topologyPort, IUnknownK** wavePort, IUnknownK** topologyMiniport,
                                     IUnknownK** waveMiniport) = 0;
    virtual void ReleaseSubdevices() = 0;

 protected:
    ~IAudioAdapter() = default;
};

// The driver's framework object, from driver entry; the adapter creates its framework device
// under it.
WDFDRIVER FrameworkDriver();
void SetFrameworkDriver(WDFDRIVER driver);

class AudioAdapter final : public IAudioAdapter, public IAdapterPowerManagement {
 public:
    // STATUS_DEVICE_BUSY while another adapter object exists.
    static NTSTATUS Create(IUnknownK** out);
    static bool Exists();

    NTSTATUS QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    NTSTATUS Initialize(DEVICE_OBJECT* device) override;
    DEVICE_OBJECT* PhysicalDevice() override { return _physicalDevice; }
    int32_t ReadMute(ULONG node, ULONG channel) override;
    void WriteMute(ULONG node, ULONG channel, int32_t flag) override;
    int32_t ReadVolume(ULONG node, ULONG channel) override;
    void WriteVolume(ULONG node, ULONG channel, int32_t level) override;
    void ResetMixer() override;
    NTSTATUS TraceEvent(ULONG type, ULONGLONG data1, ULONGLONG data2, ULONGLONG data3, ULONGLONG data4) override;
    void AttachTraceHelper(IPortClsEtwHelper* helper) override;
    NTSTATUS AddSubdevice(IRP* irp, const char16_t* name, const char16_t* templateName, REFCLSID portClass,
                          REFCLSID miniportClass, PCREATE_MINIPORT create, ULONG propertyCount, const void* properties,
                          void* deviceContext, const EndpointPair* pair, void* resources, REFIID portInterfaceId,
                          void** portInterface, IUnknownK** portUnknown, IUnknownK** miniportUnknown) override;
    NTSTATUS RemoveSubdevice(IUnknownK* port) override;
    NTSTATUS LinkFilters(IUnknownK* topologyPort, IUnknownK* wavePort, const PhysicalLink* links,
                         ULONG count) override;
    NTSTATUS UnlinkFilters(IUnknownK* topologyPort, IUnknownK* wavePort, const PhysicalLink* links,
                           ULONG count) override;
    NTSTATUS InstallEndpoint(IRP* irp, const EndpointPair& pair, void* deviceContext, IUnknownK** topologyPort,
                             IUnknownK** wavePort, IUnknownK** topologyMiniport, IUnknownK** waveMiniport) override;
    void ReleaseSubdevices() override;

    void PowerChangeState(ULONG newState) override;
    NTSTATUS QueryPowerChangeState(ULONG newState) override;
    NTSTATUS QueryDeviceCapabilities(void* capabilities) override;

    ULONG powerState() const { return _powerState; }

 private:
    // One installed subdevice, holding a reference on each interface.
    struct SubdeviceEntry {
        static constexpr size_t kNameChars = 260;
        char16_t name[kNameChars];
        IUnknownK* port;
        IUnknownK* miniport;
        IAdapterPowerManagement* power;  // where the miniport answers it
        SubdeviceEntry* next;
    };
    AudioAdapter() = default;
    ~AudioAdapter();
    SubdeviceEntry* findEntry(const char16_t* name) const;
    NTSTATUS addEntry(const char16_t* name, IUnknownK* port, IUnknownK* miniport);
    NTSTATUS removeEntry(const char16_t* name);
    NTSTATUS installSubdevice(IRP* irp, const EndpointPair& pair, void* deviceContext, bool topology,
                              IUnknownK** port, IUnknownK** miniport, bool* created);

    std::atomic<ULONG> _references{1};
    DEVICE_OBJECT* _device = nullptr;
    DEVICE_OBJECT* _physicalDevice = nullptr;
    WDFDEVICE _frameworkDevice = nullptr;
    ULONG _powerState = 1;  // D0
    SubdeviceEntry* _head = nullptr;
    MixerState* _mixer = nullptr;
    IPortClsEtwHelper* _etwHelper = nullptr;
};

} // namespace vaudio
