#include "topology_miniport.h"

#include "audio_adapter.h"

#include <cstring>
#include <new>

namespace vaudio {
namespace {

constexpr ULONG kTagSpeaker = VnKsTag("MNWR");
constexpr ULONG kTagMic = VnKsTag("MNTR");
constexpr GUID_K KSPROPTYPESETID_General{0x97E99BA0, 0xBDEA, 0x11CF, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};
constexpr ULONG VT_I4 = 3;
constexpr ULONG VT_BOOL = 11;
constexpr ULONG kAccessGetSetBasic = 0x203;
constexpr ULONG kAccessGetBasic = 0x201;
constexpr ULONG KSPROPERTY_MEMBER_STEPPEDRANGES = 2;
constexpr ULONG KSPROPERTY_MEMBER_FLAG_BASICSUPPORT_MULTICHANNEL = 2;
constexpr int32_t kMinVolume = -96 * 65536;
constexpr ULONG kAllChannels = 0xFFFFFFFF;

#pragma pack(push, 1)
struct KSPROPERTY_DESCRIPTION {
    ULONG AccessFlags;
    ULONG DescriptionSize;
    GUID_K PropTypeSet;
    ULONG PropTypeId;
    ULONG PropTypeFlags;
    ULONG MembersListCount;
    ULONG Reserved;
};
struct KSPROPERTY_MEMBERSHEADER {
    ULONG MembersFlags;
    ULONG MembersSize;
    ULONG MembersCount;
    ULONG Flags;
};
struct KSPROPERTY_STEPPING_LONG {
    ULONG SteppingDelta;
    ULONG Reserved;
    int32_t SignedMinimum;
    int32_t SignedMaximum;
};
struct KSJACK_DESCRIPTION {
    ULONG ChannelMapping;
    ULONG Color;
    ULONG ConnectionType;
    ULONG GeoLocation;
    ULONG GenLocation;
    ULONG PortConnection;
    int32_t IsConnected;
};
struct KSJACK_DESCRIPTION2 {
    ULONG DeviceStateInfo;
    ULONG JackCapabilities;
};
struct KSAUDIO_MICROPHONE_COORDINATES {
    USHORT usType;
    int16_t wXCoord;
    int16_t wYCoord;
    int16_t wZCoord;
    int16_t wVerticalAngle;
    int16_t wHorizontalAngle;
};
struct KSAUDIO_MIC_ARRAY_GEOMETRY {
    USHORT usVersion;
    USHORT usMicArrayType;
    int16_t wVerticalAngleBegin;
    int16_t wVerticalAngleEnd;
    int16_t wHorizontalAngleBegin;
    int16_t wHorizontalAngleEnd;
    USHORT usFrequencyBandLo;
    USHORT usFrequencyBandHi;
    USHORT usNumberOfMicrophones;
    KSAUDIO_MICROPHONE_COORDINATES KsMicCoord[2];
};
#pragma pack(pop)
static_assert(sizeof(KSPROPERTY_DESCRIPTION) == 40);
static_assert(sizeof(KSJACK_DESCRIPTION) == 28);
static_assert(sizeof(KSAUDIO_MIC_ARRAY_GEOMETRY) == 42);

constexpr KSJACK_DESCRIPTION kSpeakerJack{3, 0x008CC9B3, 0, 2, 0, 1, 1};
constexpr KSJACK_DESCRIPTION kMicJack{0, 0, 0, 2, 0, 1, 1};
constexpr KSAUDIO_MIC_ARRAY_GEOMETRY kGeometry{
    0x0100, 0, -7854, 7854, 0, 0, 100, 8000, 2, {{2, 0, 100, 0, 0, 0}, {2, 0, -100, 0, 0, 0}}};
constexpr uint32_t kMicSnr = 0x00420000;
constexpr uint32_t kMicSensitivity = 0xFFE88000;

NTSTATUS steppedRangeReply(PCPROPERTY_REQUEST* request, ULONG type, ULONG delta, int32_t minimum, int32_t maximum,
                           ULONG channels)
{
    if (request->ValueSize < sizeof(ULONG)) {
        request->ValueSize = 0;
        return STATUS_BUFFER_TOO_SMALL;
    }
    auto* out = static_cast<uint8_t*>(request->Value);
    if (request->ValueSize < sizeof(KSPROPERTY_DESCRIPTION)) {
        const ULONG flags = kAccessGetSetBasic;
        std::memcpy(out, &flags, sizeof flags);
        request->ValueSize = sizeof(ULONG);
        return STATUS_SUCCESS;
    }
    const ULONG descriptionSize = sizeof(KSPROPERTY_DESCRIPTION) + sizeof(KSPROPERTY_MEMBERSHEADER) +
                                  sizeof(KSPROPERTY_STEPPING_LONG) * channels;
    const KSPROPERTY_DESCRIPTION description{kAccessGetSetBasic, descriptionSize, KSPROPTYPESETID_General, type, 0, 1,
                                             0};
    std::memcpy(out, &description, sizeof description);
    if (request->ValueSize >= descriptionSize) {
        const KSPROPERTY_MEMBERSHEADER header{KSPROPERTY_MEMBER_STEPPEDRANGES, sizeof(KSPROPERTY_STEPPING_LONG),
                                              channels, KSPROPERTY_MEMBER_FLAG_BASICSUPPORT_MULTICHANNEL};
        std::memcpy(out + sizeof description, &header, sizeof header);
        for (ULONG i = 0; i < channels; ++i) {
            const KSPROPERTY_STEPPING_LONG range{delta, 0, minimum, maximum};
            std::memcpy(out + sizeof description + sizeof header + i * sizeof range, &range, sizeof range);
        }
        request->ValueSize = descriptionSize;
    } else {
        request->ValueSize = sizeof(KSPROPERTY_DESCRIPTION);
    }
    return STATUS_SUCCESS;
}

ULONG instancePin(const PCPROPERTY_REQUEST* request)
{
    ULONG pin;
    std::memcpy(&pin, request->Instance, sizeof pin);
    return pin;
}

} // namespace

int32_t QuantizeVolume(int32_t level)
{
    if (level > 0)
        return 0;
    if (level < kMinVolume)
        return kMinVolume;
    const int64_t steps = (16384 - static_cast<int64_t>(level)) / 32768;  // non-negative, so floor
    return static_cast<int32_t>(-steps * 32768);
}

NTSTATUS BasicSupportReply(PCPROPERTY_REQUEST* request, ULONG accessFlags, const ULONG* type)
{
    if (request->ValueSize < sizeof(ULONG)) {
        request->ValueSize = 0;
        return STATUS_BUFFER_TOO_SMALL;
    }
    if (request->ValueSize < sizeof(KSPROPERTY_DESCRIPTION)) {
        std::memcpy(request->Value, &accessFlags, sizeof accessFlags);
        request->ValueSize = sizeof(ULONG);
        return STATUS_SUCCESS;
    }
    KSPROPERTY_DESCRIPTION description{};
    description.AccessFlags = accessFlags;
    description.DescriptionSize = sizeof description;
    if (type) {
        description.PropTypeSet = KSPROPTYPESETID_General;
        description.PropTypeId = *type;
    }
    std::memcpy(request->Value, &description, sizeof description);
    request->ValueSize = sizeof description;
    return STATUS_SUCCESS;
}

NTSTATUS ValueSizeCheck(PCPROPERTY_REQUEST* request, ULONG minimumValue, ULONG minimumInstance)
{
    if (!request || minimumValue == 0) {
        if (request)
            request->ValueSize = 0;
        return STATUS_INVALID_PARAMETER;
    }
    if (request->ValueSize == 0) {
        request->ValueSize = minimumValue;
        return STATUS_BUFFER_OVERFLOW;
    }
    if (request->ValueSize < minimumValue || request->InstanceSize < minimumInstance) {
        request->ValueSize = 0;
        return STATUS_BUFFER_TOO_SMALL;
    }
    if (!request->Value) {
        request->ValueSize = 0;
        return STATUS_INVALID_PARAMETER;
    }
    return STATUS_SUCCESS;
}

NTSTATUS CreateTopologyMiniport(IUnknownK** out, REFCLSID, IUnknownK*, POOL_FLAGS flags, IUnknownK*, void* deviceContext,
                                const EndpointPair* pair)
{
    *out = nullptr;
    if (!pair)
        return STATUS_INVALID_PARAMETER;
    const ULONG tag = pair->kind == DeviceKind::Speaker ? kTagSpeaker : kTagMic;
    void* memory = ExAllocatePool2(flags, sizeof(TopologyMiniport), tag);
    if (!memory)
        return STATUS_INSUFFICIENT_RESOURCES;
    auto* miniport = new (memory) TopologyMiniport(pair->kind, pair->maxChannels,
                                                   pair->kind == DeviceKind::Speaker ? deviceContext : nullptr,
                                                   pair->topologyDescriptor);
    *out = static_cast<IMiniportTopology*>(miniport);
    return STATUS_SUCCESS;
}

TopologyMiniport::~TopologyMiniport()
{
    VnKsRelease(_adapter);
    VnKsRelease(_portEvents);
}

NTSTATUS TopologyMiniport::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IMiniport || iid == IID_IMiniportTopology))
        return STATUS_INVALID_PARAMETER;
    *object = static_cast<IMiniportTopology*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS TopologyMiniport::GetDescription(const PCFILTER_DESCRIPTOR** description)
{
    if (!description)
        return STATUS_INVALID_PARAMETER;
    *description = _descriptor;
    return _descriptor ? STATUS_SUCCESS : STATUS_INVALID_DEVICE_STATE;
}

NTSTATUS TopologyMiniport::DataRangeIntersection(ULONG, const void*, const void*, ULONG, void*, ULONG*)
{
    return STATUS_NOT_IMPLEMENTED;
}

NTSTATUS TopologyMiniport::Init(IUnknownK* unknownAdapter, void*, IPortTopology* port)
{
    if (_adapter || _portEvents)
        return STATUS_INVALID_DEVICE_STATE;
    auto* adapter = VnKsQuery<IAudioAdapter>(unknownAdapter, IID_IAudioAdapter);
    auto* events = VnKsQuery<IPortEvents>(port, IID_IPortEvents);
    if (!adapter || !events) {
        VnKsRelease(adapter);
        VnKsRelease(events);
        return STATUS_INVALID_PARAMETER;
    }
    _adapter = adapter;
    _portEvents = events;
    // Every volume reads 0 dB and every mute off once a filter is bound.
    _adapter->ResetMixer();
    return STATUS_SUCCESS;
}

ULONG TopologyMiniport::AddRef() { return _references.fetch_add(1) + 1; }

ULONG TopologyMiniport::Release()
{
    const ULONG left = _references.fetch_sub(1) - 1;
    if (left == 0) {
        const ULONG tag = _kind == DeviceKind::Speaker ? kTagSpeaker : kTagMic;
        this->~TopologyMiniport();
        ExFreePoolWithTag(this, tag);
    }
    return left;
}

NTSTATUS TopologyMiniport::NodePropertyHandler(PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem)
        return STATUS_INVALID_PARAMETER;
    const ULONG id = request->PropertyItem->Id;
    const bool volume = id == KSPROPERTY_AUDIO_VOLUMELEVEL;
    if (!volume && id != KSPROPERTY_AUDIO_MUTE)
        return STATUS_INVALID_DEVICE_REQUEST;
    if (request->Verb & KSPROPERTY_TYPE_BASICSUPPORT) {
        return volume ? steppedRangeReply(request, VT_I4, 0x8000, kMinVolume, 0, _maxChannels)
                      : steppedRangeReply(request, VT_BOOL, 1, 0, 1, _maxChannels);
    }
    NTSTATUS status = ValueSizeCheck(request, 4, 4);
    if (status != STATUS_SUCCESS)
        return status;
    ULONG channel;
    std::memcpy(&channel, request->Instance, sizeof channel);
    if (channel >= _maxChannels && channel != kAllChannels)
        return STATUS_INVALID_PARAMETER;
    const ULONG node = request->Node;
    if (!_adapter)
        return STATUS_INVALID_DEVICE_STATE;
    if (request->Verb & KSPROPERTY_TYPE_GET) {
        const ULONG from = channel == kAllChannels ? 0 : channel;
        const int32_t value = volume ? _adapter->ReadVolume(node, from) : _adapter->ReadMute(node, from);
        std::memcpy(request->Value, &value, sizeof value);
        request->ValueSize = sizeof value;
        return STATUS_SUCCESS;
    }
    if (request->Verb & KSPROPERTY_TYPE_SET) {
        int32_t value;
        std::memcpy(&value, request->Value, sizeof value);
        const ULONG first = channel == kAllChannels ? 0 : channel;
        const ULONG last = channel == kAllChannels ? _maxChannels : channel + 1;
        for (ULONG c = first; c < last; ++c) {
            if (volume)
                _adapter->WriteVolume(node, c, QuantizeVolume(value));
            else
                _adapter->WriteMute(node, c, value != 0 ? 1 : 0);
        }
        return STATUS_SUCCESS;
    }
    return volume ? STATUS_SUCCESS : STATUS_INVALID_DEVICE_REQUEST;
}

NTSTATUS TopologyMiniport::jackProperty(PCPROPERTY_REQUEST* request, ULONG pin, bool second)
{
    const ULONG size = second ? sizeof(KSMULTIPLE_ITEM) + sizeof(KSJACK_DESCRIPTION2)
                              : sizeof(KSMULTIPLE_ITEM) + sizeof(KSJACK_DESCRIPTION);
    if (request->ValueSize == 0) {
        request->ValueSize = size;
        return STATUS_BUFFER_OVERFLOW;
    }
    if (request->ValueSize < size)
        return STATUS_BUFFER_TOO_SMALL;
    if (!(request->Verb & KSPROPERTY_TYPE_GET))
        return STATUS_INVALID_DEVICE_REQUEST;
    auto* out = static_cast<uint8_t*>(request->Value);
    const KSMULTIPLE_ITEM header{size, 1};
    std::memcpy(out, &header, sizeof header);
    if (second) {
        const KSJACK_DESCRIPTION2 description{0, 0};
        std::memcpy(out + sizeof header, &description, sizeof description);
    } else {
        const KSJACK_DESCRIPTION& description = pin == 1 ? kSpeakerJack : kMicJack;
        std::memcpy(out + sizeof header, &description, sizeof description);
    }
    request->ValueSize = size;
    return STATUS_SUCCESS;
}

NTSTATUS TopologyMiniport::FilterPropertyHandler(PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem)
        return STATUS_INVALID_PARAMETER;
    const GUID_K& set = request->PropertyItem->Set;
    const ULONG id = request->PropertyItem->Id;
    const bool jack = set == KSPROPSETID_Jack && (id == KSPROPERTY_JACK_DESCRIPTION || id == KSPROPERTY_JACK_DESCRIPTION2);
    const bool micValue = _kind == DeviceKind::Microphone && set == KSPROPSETID_Audio &&
                          (id == KSPROPERTY_AUDIO_MIC_ARRAY_GEOMETRY || id == KSPROPERTY_AUDIO_MIC_SNR ||
                           id == KSPROPERTY_AUDIO_MIC_SENSITIVITY2);
    if (!jack && !micValue)
        return STATUS_INVALID_DEVICE_REQUEST;
    if (request->InstanceSize < sizeof(ULONG) || !request->Instance)
        return STATUS_INVALID_DEVICE_REQUEST;
    const ULONG pin = instancePin(request);
    // The speaker describes its outward pin 1; the microphone answers on its pin 0 only.
    const ULONG jackPin = _kind == DeviceKind::Speaker ? 1 : 0;
    if (pin != jackPin)
        return STATUS_INVALID_DEVICE_REQUEST;
    if (request->Verb & KSPROPERTY_TYPE_BASICSUPPORT)
        return BasicSupportReply(request, kAccessGetBasic, nullptr);
    if (jack)
        return jackProperty(request, pin, id == KSPROPERTY_JACK_DESCRIPTION2);
    if (!(request->Verb & KSPROPERTY_TYPE_GET))
        return STATUS_INVALID_DEVICE_REQUEST;
    if (id == KSPROPERTY_AUDIO_MIC_ARRAY_GEOMETRY) {
        if (request->ValueSize == 0) {
            request->ValueSize = sizeof kGeometry;
            return STATUS_BUFFER_OVERFLOW;
        }
        if (request->ValueSize < sizeof kGeometry)
            return STATUS_BUFFER_TOO_SMALL;
        std::memcpy(request->Value, &kGeometry, sizeof kGeometry);
        request->ValueSize = sizeof kGeometry;
        return STATUS_SUCCESS;
    }
    const NTSTATUS status = ValueSizeCheck(request, 4, 0);
    if (status != STATUS_SUCCESS)
        return status;
    const uint32_t value = id == KSPROPERTY_AUDIO_MIC_SNR ? kMicSnr : kMicSensitivity;
    std::memcpy(request->Value, &value, sizeof value);
    request->ValueSize = sizeof value;
    return STATUS_SUCCESS;
}

} // namespace vaudio
