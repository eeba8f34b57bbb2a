#pragma once
// WaveRT miniport of one endpoint: the single PCM format, at most one stream per filter, the
// in-use bookkeeping that tells the control device when an endpoint is used, and the combined
// content rights of the speaker's streams.

#include "ks_formats.h"

#include <atomic>

namespace vaudio {

enum class DeviceKind : ULONG { Speaker = 0, Microphone = 1 };

constexpr ULONG kPinBridge = 1;
constexpr ULONG kPinRender = 2;
constexpr ULONG kPinCapture = 3;

class WaveStream;
class IAudioAdapter;
struct EndpointPair;

// The endpoint pair's wave create routine.
NTSTATUS CreateWaveMiniport(IUnknownK** out, REFCLSID classId, IUnknownK* outer, POOL_FLAGS flags,
                            IUnknownK* unknownAdapter, void* deviceContext, const EndpointPair* pair);

class WaveMiniport final : public IMiniportWaveRT, public IMiniportAudioSignalProcessing {
 public:
    static NTSTATUS Create(WaveMiniport** out, DeviceKind kind, IAudioAdapter* adapter = nullptr,
                           POOL_FLAGS flags = POOL_FLAG_NON_PAGED);

    NTSTATUS QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    NTSTATUS Init(IUnknownK* unknownAdapter, void* resources, IPortWaveRT* port) override;
    NTSTATUS NewStream(IMiniportWaveRTStream** stream, IPortWaveRTStream* portStream, ULONG pin, bool capture,
                       const void* dataFormat, ULONG dataFormatBytes) override;
    NTSTATUS GetDeviceDescription(DEVICE_DESCRIPTION* description) override;
    // The miniport's copy of its endpoint's wave filter description.
    NTSTATUS GetDescription(const PCFILTER_DESCRIPTOR** description) override;
    void SetDescription(const PCFILTER_DESCRIPTOR& description);

    NTSTATUS DataRangeIntersection(ULONG pin, const void* clientRange, const void* driverRange, ULONG outputLength,
                                   void* result, ULONG* resultLength) override;
    NTSTATUS GetModes(ULONG pin, GUID_K* modes, ULONG* count) override;
    NTSTATUS FilterPropertyHandler(PCPROPERTY_REQUEST* request) override;

    // Format check of a requested format on a pin.
    NTSTATUS CheckFormat(ULONG pin, bool capture, const KSDATAFORMAT* format, ULONG formatBytes) const;
    // The signal-processing mode of an attribute list of `length` bytes.
    static NTSTATUS ParseAttributes(const uint8_t* list, size_t length, GUID_K* mode);

    // Stream bookkeeping, from the stream's initialisation and destructor.
    NTSTATUS StreamAdded(ULONG pin, WaveStream* stream);
    void StreamRemoved(ULONG pin, WaveStream* stream);
    // Combines the content ids of the render streams through the DRM port.
    NTSTATUS UpdateContentRights();

    // The adapter the miniport was created for (no reference held), or null.
    IAudioAdapter* adapter() const { return _adapter; }
    ULONG combinedContentId() const { return _contentId; }
    const DRMRIGHTS& contentRights() const { return _rights; }
    DeviceKind kind() const { return _kind; }
    ULONG pinKind(ULONG pin) const;
    ULONG liveStreams() const { return _liveStreams.load(); }

 private:
    WaveMiniport(DeviceKind kind, IAudioAdapter* adapter, POOL_FLAGS flags)
        : _kind(kind), _adapter(adapter), _poolFlags(flags) {}
    // The pin's one mode: default on the speaker's host pin, raw on the microphone's; null otherwise.
    const GUID_K* pinMode(ULONG pin) const;
    NTSTATUS proposedFormat(PCPROPERTY_REQUEST* request);
    NTSTATUS proposedFormatWithMode(PCPROPERTY_REQUEST* request);
    ~WaveMiniport();

    std::atomic<ULONG> _references{1};
    DeviceKind _kind;
    IAudioAdapter* _adapter;
    POOL_FLAGS _poolFlags;
    PCFILTER_DESCRIPTOR _descriptor{};
    bool _described = false;
    ULONG _maxStreams = 1;
    std::atomic<ULONG> _liveStreams{0};
    KSPIN_LOCK _streamLock;
    // Render only, from Init: one slot per allowed stream, the DRM port and the rights.
    WaveStream** _slots = nullptr;
    IDrmPort2* _drmPort = nullptr;
    ULONG _contentId = 0;
    DRMRIGHTS _rights{};
};

} // namespace vaudio
