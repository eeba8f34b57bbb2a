#pragma once
// WaveRT miniport of one endpoint: the single PCM format, at most one stream per filter, and
// the in-use bookkeeping that tells the control device when an endpoint is used.

#include "ks_formats.h"

#include <atomic>

namespace vaudio {

enum class DeviceKind : ULONG { Speaker = 0, Microphone = 1 };

constexpr ULONG kPinBridge = 1;
constexpr ULONG kPinRender = 2;
constexpr ULONG kPinCapture = 3;

class WaveStream;

class WaveMiniport final : public IMiniportWaveRT {
 public:
    static NTSTATUS Create(WaveMiniport** out, DeviceKind kind);

    ULONG AddRef() override;
    ULONG Release() override;
    NTSTATUS NewStream(IMiniportWaveRTStream** stream, IPortWaveRTStream* portStream, ULONG pin, bool capture,
                       const void* dataFormat, ULONG dataFormatBytes) override;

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

    DeviceKind kind() const { return _kind; }
    ULONG pinKind(ULONG pin) const;
    ULONG liveStreams() const { return _liveStreams.load(); }

 private:
    explicit WaveMiniport(DeviceKind kind) : _kind(kind) {}
    // The pin's one mode: default on the speaker's host pin, raw on the microphone's; null otherwise.
    const GUID_K* pinMode(ULONG pin) const;
    NTSTATUS proposedFormat(PCPROPERTY_REQUEST* request);
    NTSTATUS proposedFormatWithMode(PCPROPERTY_REQUEST* request);
    ~WaveMiniport();

    std::atomic<ULONG> _references{1};
    DeviceKind _kind;
    ULONG _maxStreams = 1;
    std::atomic<ULONG> _liveStreams{0};
    KSPIN_LOCK _streamLock;
    WaveStream* _slot = nullptr;
};

} // namespace vaudio
