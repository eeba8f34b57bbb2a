#pragma once
// Topology miniport of an endpoint: jack descriptions, the volume and mute nodes kept in the
// adapter's mixer state, and for the microphone its array geometry and sensitivity values.

#include "ks/portcls.h"
#include "mixer_state.h"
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

class TopologyMiniport final : public IMiniportTopology {
 public:
    static NTSTATUS Create(TopologyMiniport** out, DeviceKind kind, MixerState* mixer);

    ULONG AddRef() override;
    ULONG Release() override;

    NTSTATUS NodePropertyHandler(PCPROPERTY_REQUEST* request) override;
    NTSTATUS FilterPropertyHandler(PCPROPERTY_REQUEST* request) override;

 private:
    TopologyMiniport(DeviceKind kind, MixerState* mixer) : _kind(kind), _mixer(mixer) {}
    ~TopologyMiniport() = default;
    NTSTATUS jackProperty(PCPROPERTY_REQUEST* request, ULONG pin, bool second);

    std::atomic<ULONG> _references{1};
    DeviceKind _kind;
    MixerState* _mixer;
    ULONG _maxChannels = 2;
};

// Replies shared by the property handlers.
NTSTATUS BasicSupportReply(PCPROPERTY_REQUEST* request, ULONG accessFlags, const ULONG* type);
NTSTATUS ValueSizeCheck(PCPROPERTY_REQUEST* request, ULONG minimumValue, ULONG minimumInstance);
// A volume in 1/65536 dB rounded to the 0.5 dB steps between -96 dB and 0 dB.
int32_t QuantizeVolume(int32_t level);

} // namespace vaudio
