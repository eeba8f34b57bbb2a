#include "filter_descriptors.h"

#include "topology_miniport.h"
#include "wave_miniport.h"

namespace vaudio {
namespace {

constexpr ULONG kGetBasic = KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_BASICSUPPORT;
constexpr ULONG kSetBasic = KSPROPERTY_TYPE_SET | KSPROPERTY_TYPE_BASICSUPPORT;
constexpr ULONG kGetSetBasic = KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_SET | KSPROPERTY_TYPE_BASICSUPPORT;

constexpr GUID_K KSNODETYPE_SPEAKER{0xDFF21CE1, 0xF70F, 0x11D0, {0xB9, 0x17, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
constexpr GUID_K KSNODETYPE_MICROPHONE_ARRAY{
    0xDFF21BE5, 0xF70F, 0x11D0, {0xB9, 0x17, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
constexpr GUID_K kMicArrayPinName{0x6AE81FF4, 0x203E, 0x4FE1, {0x88, 0xAA, 0xF2, 0xD5, 0x77, 0x75, 0xCD, 0x4A}};
constexpr GUID_K kCapturePinName{0x185FEDFA, 0x9905, 0x11D1, {0x95, 0xA9, 0x00, 0xC0, 0x4F, 0xB9, 0x25, 0xD3}};
constexpr GUID_K KSAUDFNAME_MASTER_VOLUME{0x185FEDE3, 0x9905, 0x11D1, {0x95, 0xA9, 0x00, 0xC0, 0x4F, 0xB9, 0x25, 0xD3}};
constexpr GUID_K KSAUDFNAME_MASTER_MUTE{0x185FEDE4, 0x9905, 0x11D1, {0x95, 0xA9, 0x00, 0xC0, 0x4F, 0xB9, 0x25, 0xD3}};
constexpr GUID_K KSAUDFNAME_MIC_VOLUME{0x185FEDED, 0x9905, 0x11D1, {0x95, 0xA9, 0x00, 0xC0, 0x4F, 0xB9, 0x25, 0xD3}};
constexpr GUID_K KSAUDFNAME_MIC_MUTE{0x185FEDEE, 0x9905, 0x11D1, {0x95, 0xA9, 0x00, 0xC0, 0x4F, 0xB9, 0x25, 0xD3}};

// The handlers named in the tables reach the miniport the request was sent to.
NTSTATUS waveFilterHandler(PCPROPERTY_REQUEST* request)
{
    auto* miniport = static_cast<IMiniportWaveRT*>(request ? request->MajorTarget : nullptr);
    return miniport ? miniport->FilterPropertyHandler(request) : STATUS_INVALID_PARAMETER;
}
NTSTATUS topologyFilterHandler(PCPROPERTY_REQUEST* request)
{
    auto* miniport = static_cast<IMiniportTopology*>(request ? request->MajorTarget : nullptr);
    return miniport ? miniport->FilterPropertyHandler(request) : STATUS_INVALID_PARAMETER;
}
NTSTATUS topologyNodeHandler(PCPROPERTY_REQUEST* request)
{
    auto* miniport = static_cast<IMiniportTopology*>(request ? request->MajorTarget : nullptr);
    return miniport ? miniport->NodePropertyHandler(request) : STATUS_INVALID_PARAMETER;
}

const KSDATARANGE_AUDIO kPcmRange{{sizeof(KSDATARANGE_AUDIO), KSDATAFORMAT_ATTRIBUTES, 0, 0, KSDATAFORMAT_TYPE_AUDIO,
                                   KSDATAFORMAT_SUBTYPE_PCM, KSDATAFORMAT_SPECIFIER_WAVEFORMATEX},
                                  2, 16, 16, 48000, 48000, 0};
const KSDATARANGE kAnalogRange{sizeof(KSDATARANGE), 0, 0, 0, KSDATAFORMAT_TYPE_AUDIO, KSDATAFORMAT_SUBTYPE_ANALOG,
                               KSDATAFORMAT_SPECIFIER_NONE};
// The PCM range's attribute list: the signal-processing mode, optional.
struct ModeAttributeList {
    KSMULTIPLE_ITEM header;
    KSATTRIBUTE mode;
};
const ModeAttributeList kModeAttributes{{sizeof(ModeAttributeList), 1},
                                        {sizeof(KSATTRIBUTE), 0, KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE}};
const void* const kHostRanges[] = {&kPcmRange, &kModeAttributes};
const void* const kAnalogRanges[] = {&kAnalogRange};

// Speaker wave filter.
const PCPROPERTY_ITEM kSpeakerWaveProperties[] = {
    {KSPROPSETID_Pin, KSPROPERTY_PIN_PROPOSEDATAFORMAT, kSetBasic, waveFilterHandler},
    {KSPROPSETID_Pin, KSPROPERTY_PIN_PROPOSEDATAFORMAT2, kGetBasic, waveFilterHandler},
};
const PCAUTOMATION_TABLE kSpeakerWaveAutomation{2, kSpeakerWaveProperties};
const PCPIN_DESCRIPTOR kSpeakerWavePins[] = {
    {1, 1, 0, nullptr, 2, kHostRanges, KSPIN_DATAFLOW_IN, KSPIN_COMMUNICATION_SINK, &KSCATEGORY_AUDIO, nullptr},
    {0, 0, 0, nullptr, 1, kAnalogRanges, KSPIN_DATAFLOW_OUT, KSPIN_COMMUNICATION_NONE, &KSCATEGORY_AUDIO, nullptr},
};
const PCCONNECTION_DESCRIPTOR kSpeakerWaveConnections[] = {{PCFILTER_NODE, 0, PCFILTER_NODE, 1}};
const PCFILTER_DESCRIPTOR kSpeakerWave{0, &kSpeakerWaveAutomation, 2, kSpeakerWavePins, 0, nullptr, 1,
                                       kSpeakerWaveConnections, 0, nullptr};

// Microphone wave filter.
const PCPROPERTY_ITEM kMicWaveProperties[] = {
    {KSPROPSETID_General, KSPROPERTY_GENERAL_COMPONENTID, kGetBasic, waveFilterHandler},
    {KSPROPSETID_Pin, KSPROPERTY_PIN_PROPOSEDATAFORMAT, kSetBasic, waveFilterHandler},
    {KSPROPSETID_Pin, KSPROPERTY_PIN_PROPOSEDATAFORMAT2, kGetBasic, waveFilterHandler},
};
const PCAUTOMATION_TABLE kMicWaveAutomation{3, kMicWaveProperties};
const PCPIN_DESCRIPTOR kMicWavePins[] = {
    {0, 0, 0, nullptr, 1, kAnalogRanges, KSPIN_DATAFLOW_IN, KSPIN_COMMUNICATION_NONE, &KSCATEGORY_AUDIO, nullptr},
    {1, 1, 0, nullptr, 2, kHostRanges, KSPIN_DATAFLOW_OUT, KSPIN_COMMUNICATION_SINK, &KSCATEGORY_AUDIO,
     &kCapturePinName},
};
const PCNODE_DESCRIPTOR kMicWaveNodes[] = {{0, nullptr, &KSNODETYPE_ADC, nullptr}};
const PCCONNECTION_DESCRIPTOR kMicWaveConnections[] = {{PCFILTER_NODE, 0, 0, 1}, {0, 0, PCFILTER_NODE, 1}};
const PCFILTER_DESCRIPTOR kMicWave{0, &kMicWaveAutomation, 2, kMicWavePins, 1, kMicWaveNodes, 2,
                                   kMicWaveConnections, 0, nullptr};

// Topology filters: a volume node and a mute node between the two pins.
const PCPROPERTY_ITEM kVolumeProperties[] = {
    {KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, kGetSetBasic, topologyNodeHandler}};
const PCPROPERTY_ITEM kMuteProperties[] = {{KSPROPSETID_Audio, KSPROPERTY_AUDIO_MUTE, kGetSetBasic, topologyNodeHandler}};
const PCAUTOMATION_TABLE kVolumeAutomation{1, kVolumeProperties};
const PCAUTOMATION_TABLE kMuteAutomation{1, kMuteProperties};
const PCCONNECTION_DESCRIPTOR kTopologyConnections[] = {
    {PCFILTER_NODE, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, PCFILTER_NODE, 1}};

const PCPROPERTY_ITEM kSpeakerTopologyProperties[] = {
    {KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, kGetBasic, topologyFilterHandler},
    {KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION2, kGetBasic, topologyFilterHandler},
};
const PCAUTOMATION_TABLE kSpeakerTopologyAutomation{2, kSpeakerTopologyProperties};
const PCPIN_DESCRIPTOR kSpeakerTopologyPins[] = {
    {0, 0, 0, nullptr, 1, kAnalogRanges, KSPIN_DATAFLOW_IN, KSPIN_COMMUNICATION_NONE, &KSCATEGORY_AUDIO, nullptr},
    {0, 0, 0, nullptr, 1, kAnalogRanges, KSPIN_DATAFLOW_OUT, KSPIN_COMMUNICATION_NONE, &KSNODETYPE_SPEAKER, nullptr},
};
const PCNODE_DESCRIPTOR kSpeakerTopologyNodes[] = {
    {0, &kVolumeAutomation, &KSNODETYPE_VOLUME, &KSAUDFNAME_MASTER_VOLUME},
    {0, &kMuteAutomation, &KSNODETYPE_MUTE, &KSAUDFNAME_MASTER_MUTE},
};
const PCFILTER_DESCRIPTOR kSpeakerTopology{0, &kSpeakerTopologyAutomation, 2, kSpeakerTopologyPins, 2,
                                           kSpeakerTopologyNodes, 3, kTopologyConnections, 0, nullptr};

const PCPROPERTY_ITEM kMicTopologyProperties[] = {
    {KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, kGetBasic, topologyFilterHandler},
    {KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION2, kGetBasic, topologyFilterHandler},
    {KSPROPSETID_Audio, KSPROPERTY_AUDIO_MIC_ARRAY_GEOMETRY, kGetBasic, topologyFilterHandler},
    {KSPROPSETID_Audio, KSPROPERTY_AUDIO_MIC_SNR, kGetBasic, topologyFilterHandler},
    {KSPROPSETID_Audio, KSPROPERTY_AUDIO_MIC_SENSITIVITY2, kGetBasic, topologyFilterHandler},
};
const PCAUTOMATION_TABLE kMicTopologyAutomation{5, kMicTopologyProperties};
const PCPIN_DESCRIPTOR kMicTopologyPins[] = {
    {0, 0, 0, nullptr, 1, kAnalogRanges, KSPIN_DATAFLOW_IN, KSPIN_COMMUNICATION_NONE, &KSNODETYPE_MICROPHONE_ARRAY,
     &kMicArrayPinName},
    {0, 0, 0, nullptr, 1, kAnalogRanges, KSPIN_DATAFLOW_OUT, KSPIN_COMMUNICATION_NONE, &KSCATEGORY_AUDIO, nullptr},
};
const PCNODE_DESCRIPTOR kMicTopologyNodes[] = {
    {0, &kVolumeAutomation, &KSNODETYPE_VOLUME, &KSAUDFNAME_MIC_VOLUME},
    {0, &kMuteAutomation, &KSNODETYPE_MUTE, &KSAUDFNAME_MIC_MUTE},
};
const PCFILTER_DESCRIPTOR kMicTopology{0, &kMicTopologyAutomation, 2, kMicTopologyPins, 2, kMicTopologyNodes, 3,
                                       kTopologyConnections, 0, nullptr};

} // namespace

const PCFILTER_DESCRIPTOR& SpeakerWaveDescriptor() { return kSpeakerWave; }
const PCFILTER_DESCRIPTOR& MicrophoneWaveDescriptor() { return kMicWave; }
const PCFILTER_DESCRIPTOR& SpeakerTopologyDescriptor() { return kSpeakerTopology; }
const PCFILTER_DESCRIPTOR& MicrophoneTopologyDescriptor() { return kMicTopology; }
const KSDATARANGE_AUDIO& PcmRange() { return kPcmRange; }
const KSDATARANGE& AnalogRange() { return kAnalogRange; }

} // namespace vaudio
