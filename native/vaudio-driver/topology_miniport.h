#pragma once
// Topology miniport of an endpoint: jack descriptions, the volume and mute nodes kept in the
// adapter's mixer state, and for the microphone its array geometry and sensitivity values.

#include "ks/portcls.h"
#include "wave_miniport.h"

#include <atomic>

namespace vaudio {

constexpr ULONG KSPROPERTY_AUDIO_VOLUMELEVEL = 4;
constexpr ULONG KSPROPERTY_AUDIO_MUTE = 13;
constexpr ULONG KSPROPERTY_JACK_DESCRIPTION = 1;
constexpr ULONG KSPROPERTY_JACK_DESCRIPTION2 = 2;
constexpr ULONG KSPROPERTY_AUDIO_MIC_ARRAY_GEOMETRY = 51;
constexpr ULONG KSPROPERTY_AUDIO_MIC_SNR = 59;
constexpr ULONG KSPROPERTY_AUDIO_MIC_SENSITIVITY2 = 60;
constexpr GUID_K KSPROPSETID_Audio{0x45FFAAA0, 0x6E1B, 0x11D0, {0xBC, 0xF2, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID_K KSPROPSETID_Jack{0x4509F757, 0x2D46, 0x4637, {0x8E, 0x62, 0xCE, 0x7D, 0xB9, 0x44, 0xF5, 0x7B}};

class IAudioAdapter;
struct EndpointPair;

// The endpoint pair's topology create routine.
NTSTATUS CreateTopologyMiniport(IUnknownK** out, REFCLSID classId, IUnknownK* outer, POOL_FLAGS flags,
                                IUnknownK* unknownAdapter, void* deviceContext, const EndpointPair* pair);

class TopologyMiniport final : public IMiniportTopology {
 public:
    NTSTATUS QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    NTSTATUS DataRangeIntersection(ULONG pin, const void* clientRange, const void* driverRange, ULONG outputLength,
                                   void* result, ULONG* resultLength) override;
    NTSTATUS GetDescription(const PCFILTER_DESCRIPTOR** description) override;
    // Holds the adapter and the port's events; resets the mixer.
    NTSTATUS Init(IUnknownK* unknownAdapter, void* resources, IPortTopology* port) override;

    NTSTATUS NodePropertyHandler(PCPROPERTY_REQUEST* request) override;
    NTSTATUS FilterPropertyHandler(PCPROPERTY_REQUEST* request) override;

 private:
    friend NTSTATUS CreateTopologyMiniport(IUnknownK**, REFCLSID, IUnknownK*, POOL_FLAGS, IUnknownK*, void*,
                                           const EndpointPair*);
    TopologyMiniport(DeviceKind kind, USHORT maxChannels, void* deviceContext, const PCFILTER_DESCRIPTOR* descriptor)
        : _kind(kind), _maxChannels(maxChannels), _deviceContext(deviceContext), _descriptor(descriptor) {}
    ~TopologyMiniport();
    NTSTATUS jackProperty(PCPROPERTY_REQUEST* request, ULONG pin, bool second);

    std::atomic<ULONG> _references{1};
    DeviceKind _kind;
    ULONG _maxChannels;
    void* _deviceContext;  // the speaker's, kept as given
    const PCFILTER_DESCRIPTOR* _descriptor;
    IAudioAdapter* _adapter = nullptr;
    IPortEvents* _portEvents = nullptr;  // held; this driver raises no event
};

// Replies shared by the property handlers.
NTSTATUS BasicSupportReply(PCPROPERTY_REQUEST* request, ULONG accessFlags, const ULONG* type);
NTSTATUS ValueSizeCheck(PCPROPERTY_REQUEST* request, ULONG minimumValue, ULONG minimumInstance);
// A volume in 1/65536 dB rounded to the 0.5 dB steps between -96 dB and 0 dB.
int32_t QuantizeVolume(int32_t level);

} // namespace vaudio
