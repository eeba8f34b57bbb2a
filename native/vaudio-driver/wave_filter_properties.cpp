// The wave filter's format negotiation: range intersection, modes and the proposed-format properties.
#include "topology_miniport.h"
#include "wave_miniport.h"

#include <cstring>

namespace vaudio {
namespace {

constexpr ULONG kRangeMaxChannelsOffset = sizeof(KSDATAFORMAT);
constexpr ULONG kSpeakerIntersectionSize = 82;

} // namespace

const GUID_K* WaveMiniport::pinMode(ULONG pin) const
{
    if (pinKind(pin) == kPinRender)
        return &AUDIO_SIGNALPROCESSINGMODE_DEFAULT;
    if (pinKind(pin) == kPinCapture)
        return &AUDIO_SIGNALPROCESSINGMODE_RAW;
    return nullptr;
}

NTSTATUS WaveMiniport::GetModes(ULONG pin, GUID_K* modes, ULONG* count)
{
    if (pin > 1 || !count)
        return STATUS_INVALID_PARAMETER;
    const GUID_K* mode = pinMode(pin);
    if (!mode)
        return STATUS_NOT_SUPPORTED;
    if (modes && *count < 1) {
        *count = 1;
        return STATUS_BUFFER_TOO_SMALL;
    }
    if (modes)
        modes[0] = *mode;
    *count = 1;
    return STATUS_SUCCESS;
}

NTSTATUS WaveMiniport::DataRangeIntersection(ULONG, const void* clientRange, const void* driverRange,
                                             ULONG outputLength, void* result, ULONG* resultLength)
{
    KSDATAFORMAT client;
    std::memcpy(&client, clientRange, sizeof client);
    if (!(client.Specifier == KSDATAFORMAT_SPECIFIER_WAVEFORMATEX))
        return STATUS_NOT_IMPLEMENTED;
    if (_kind == DeviceKind::Microphone) {
        // The one format is the answer, whatever the client range asks.
        if (outputLength == 0) {
            *resultLength = sizeof(KSDATAFORMAT_WAVEFORMATEXTENSIBLE);
            return STATUS_BUFFER_OVERFLOW;
        }
        if (outputLength < sizeof(KSDATAFORMAT_WAVEFORMATEXTENSIBLE))
            return STATUS_BUFFER_TOO_SMALL;
        if (!result)
            return STATUS_INVALID_PARAMETER;
        std::memcpy(result, &PcmFormat(), sizeof(KSDATAFORMAT_WAVEFORMATEXTENSIBLE));
        *resultLength = sizeof(KSDATAFORMAT_WAVEFORMATEXTENSIBLE);
        return STATUS_SUCCESS;
    }
    if (outputLength == 0) {
        *resultLength = kSpeakerIntersectionSize;
        return STATUS_BUFFER_OVERFLOW;
    }
    if (outputLength < kSpeakerIntersectionSize)
        return STATUS_BUFFER_TOO_SMALL;
    ULONG clientChannels, driverChannels;
    std::memcpy(&clientChannels, static_cast<const uint8_t*>(clientRange) + kRangeMaxChannelsOffset, 4);
    std::memcpy(&driverChannels, static_cast<const uint8_t*>(driverRange) + kRangeMaxChannelsOffset, 4);
    return clientChannels != driverChannels ? STATUS_NO_MATCH : STATUS_NOT_IMPLEMENTED;
}

NTSTATUS WaveMiniport::FilterPropertyHandler(PCPROPERTY_REQUEST* request)
{
    if (!request || !request->PropertyItem)
        return STATUS_INVALID_PARAMETER;
    AddRef();
    NTSTATUS status = STATUS_INVALID_DEVICE_REQUEST;
    if (request->PropertyItem->Set == KSPROPSETID_Pin) {
        if (request->PropertyItem->Id == KSPROPERTY_PIN_PROPOSEDATAFORMAT)
            status = proposedFormat(request);
        else if (request->PropertyItem->Id == KSPROPERTY_PIN_PROPOSEDATAFORMAT2)
            status = proposedFormatWithMode(request);
    }
    Release();
    return status;
}

NTSTATUS WaveMiniport::proposedFormat(PCPROPERTY_REQUEST* request)
{
    if (request->InstanceSize < 8 || !request->Instance)
        return STATUS_INVALID_PARAMETER;
    ULONG pin;
    std::memcpy(&pin, request->Instance, sizeof pin);
    const ULONG kind = pinKind(pin);
    if (kind != kPinRender && kind != kPinCapture)
        return kind == kPinBridge ? STATUS_NOT_SUPPORTED : STATUS_INVALID_PARAMETER;
    if (request->Verb & KSPROPERTY_TYPE_BASICSUPPORT)
        return BasicSupportReply(request, request->PropertyItem->Flags, nullptr);
    if (request->ValueSize == 0) {
        request->ValueSize = sizeof(KSDATAFORMAT_WAVEFORMATEXTENSIBLE);
        return STATUS_BUFFER_OVERFLOW;
    }
    if (request->ValueSize < sizeof(KSDATAFORMAT_WAVEFORMATEXTENSIBLE))
        return STATUS_BUFFER_TOO_SMALL;
    if (request->Verb & KSPROPERTY_TYPE_GET)
        return STATUS_INVALID_DEVICE_REQUEST;
    if (request->Verb & KSPROPERTY_TYPE_SET)
        return CheckFormat(pin, kind == kPinCapture, static_cast<const KSDATAFORMAT*>(request->Value), request->ValueSize);
    return STATUS_SUCCESS;
}

NTSTATUS WaveMiniport::proposedFormatWithMode(PCPROPERTY_REQUEST* request)
{
    if (request->InstanceSize < 8 || !request->Instance)
        return STATUS_INVALID_PARAMETER;
    ULONG pin;
    std::memcpy(&pin, request->Instance, sizeof pin);
    if (pin > 1)
        return STATUS_INVALID_PARAMETER;
    const GUID_K* pinModeId = pinMode(pin);
    if (!pinModeId)
        return STATUS_NOT_SUPPORTED;
    if (request->Verb & KSPROPERTY_TYPE_BASICSUPPORT)
        return BasicSupportReply(request, request->PropertyItem->Flags, nullptr);
    const auto* list = static_cast<const uint8_t*>(request->Instance) + 8;
    const ULONG listLength = request->InstanceSize - 8;
    GUID_K mode;
    NTSTATUS status = ParseAttributes(list, listLength, &mode);
    if (!NT_SUCCESS(status))
        return status;
    if (!(mode == *pinModeId))
        return STATUS_NOT_SUPPORTED;
    const ULONG formatBytes = (sizeof(KSDATAFORMAT_WAVEFORMATEXTENSIBLE) + 7u) & ~7u;
    const uint64_t resultSize = static_cast<uint64_t>(formatBytes) + listLength;
    if (resultSize > 0xFFFFFFFFull)
        return STATUS_INVALID_PARAMETER;
    if (request->ValueSize == 0) {
        request->ValueSize = static_cast<ULONG>(resultSize);
        return STATUS_BUFFER_OVERFLOW;
    }
    if (request->ValueSize < resultSize)
        return STATUS_BUFFER_TOO_SMALL;
    if (!(request->Verb & KSPROPERTY_TYPE_GET))
        return STATUS_INVALID_DEVICE_REQUEST;
    KSDATAFORMAT_WAVEFORMATEXTENSIBLE format = PcmFormat();
    format.DataFormat.Flags = KSDATAFORMAT_ATTRIBUTES;
    auto* out = static_cast<uint8_t*>(request->Value);
    std::memset(out, 0, formatBytes);
    std::memcpy(out, &format, sizeof format);
    std::memcpy(out + formatBytes, list, listLength);
    request->ValueSize = static_cast<ULONG>(resultSize);
    return STATUS_SUCCESS;
}

} // namespace vaudio
