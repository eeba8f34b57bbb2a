#include "wave_miniport.h"

#include "audio_adapter.h"
#include "control_device.h"
#include "wave_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vaudio {
namespace {

constexpr ULONG kTagWave = VnKsTag("MNWR");

KSDATAFORMAT_WAVEFORMATEXTENSIBLE makePcmFormat()
{
    KSDATAFORMAT_WAVEFORMATEXTENSIBLE f{};
    f.DataFormat.FormatSize = sizeof f;
    f.DataFormat.MajorFormat = KSDATAFORMAT_TYPE_AUDIO;
    f.DataFormat.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    f.DataFormat.Specifier = KSDATAFORMAT_SPECIFIER_WAVEFORMATEX;
    f.WaveFormatExt.Format = {WAVE_FORMAT_EXTENSIBLE, 2, 48000, 192000, 4, 16, 22};
    f.WaveFormatExt.wValidBitsPerSample = 16;
    f.WaveFormatExt.dwChannelMask = 3;
    f.WaveFormatExt.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    return f;
}

} // namespace

const KSDATAFORMAT_WAVEFORMATEXTENSIBLE& PcmFormat()
{
    static const KSDATAFORMAT_WAVEFORMATEXTENSIBLE format = makePcmFormat();
    return format;
}

NTSTATUS WaveMiniport::Create(WaveMiniport** out, DeviceKind kind, IAudioAdapter* adapter, POOL_FLAGS flags)
{
    *out = nullptr;
    void* memory = ExAllocatePool2(flags, sizeof(WaveMiniport), kTagWave);
    if (!memory)
        return STATUS_INSUFFICIENT_RESOURCES;
    *out = new (memory) WaveMiniport(kind, adapter, flags);
    return STATUS_SUCCESS;
}

NTSTATUS CreateWaveMiniport(IUnknownK** out, REFCLSID, IUnknownK*, POOL_FLAGS flags, IUnknownK* unknownAdapter,
                            void*, const EndpointPair* pair)
{
    *out = nullptr;
    if (!pair)
        return STATUS_INVALID_PARAMETER;
    // The adapter outlives its miniports; no reference is kept on it.
    IAudioAdapter* adapter = VnKsQuery<IAudioAdapter>(unknownAdapter, IID_IAudioAdapter);
    if (adapter)
        adapter->Release();
    WaveMiniport* miniport = nullptr;
    const NTSTATUS status = WaveMiniport::Create(&miniport, pair->kind, adapter, flags);
    if (!NT_SUCCESS(status))
        return status;
    if (pair->waveDescriptor)
        miniport->SetDescription(*pair->waveDescriptor);
    *out = static_cast<IMiniportWaveRT*>(miniport);
    return status;
}

void WaveMiniport::SetDescription(const PCFILTER_DESCRIPTOR& description)
{
    _descriptor = description;
    _described = true;
    // At most as many streams as the host pin admits per filter.
    const ULONG hostPin = _kind == DeviceKind::Speaker ? 0 : 1;
    _maxStreams = hostPin < description.PinCount ? description.Pins[hostPin].MaxFilterInstanceCount : 0;
}

NTSTATUS WaveMiniport::GetDescription(const PCFILTER_DESCRIPTOR** description)
{
    if (!description)
        return STATUS_INVALID_PARAMETER;
    *description = _described ? &_descriptor : nullptr;
    return _described ? STATUS_SUCCESS : STATUS_INVALID_DEVICE_STATE;
}

WaveMiniport::~WaveMiniport()
{
    if (_drmPort && _contentId)
        _drmPort->DestroyContent(_contentId);
    VnKsRelease(_drmPort);
    if (_slots)
        ExFreePoolWithTag(_slots, kTagWave);
}

NTSTATUS WaveMiniport::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IMiniport || iid == IID_IMiniportWaveRT)
        *object = static_cast<IMiniportWaveRT*>(this);
    else if (iid == IID_IMiniportAudioSignalProcessing)
        *object = static_cast<IMiniportAudioSignalProcessing*>(this);
    else
        return STATUS_INVALID_PARAMETER;
    AddRef();
    return STATUS_SUCCESS;
}

ULONG WaveMiniport::AddRef() { return _references.fetch_add(1) + 1; }

ULONG WaveMiniport::Release()
{
    const ULONG left = _references.fetch_sub(1) - 1;
    if (left == 0) {
        this->~WaveMiniport();
        ExFreePoolWithTag(this, kTagWave);
    }
    return left;
}

NTSTATUS WaveMiniport::Init(IUnknownK*, void*, IPortWaveRT* port)
{
    _liveStreams = 0;
    _contentId = 0;
    _rights = {};
    if (_kind != DeviceKind::Speaker)
        return STATUS_SUCCESS;
    if (_maxStreams == 0)
        return STATUS_INVALID_DEVICE_STATE;
    _slots = static_cast<WaveStream**>(ExAllocatePool2(_poolFlags, sizeof(WaveStream*) * _maxStreams, kTagWave));
    if (!_slots)
        return STATUS_INSUFFICIENT_RESOURCES;
    _drmPort = VnKsQuery<IDrmPort2>(port, IID_IDrmPort2);
    return STATUS_SUCCESS;
}

NTSTATUS WaveMiniport::GetDeviceDescription(DEVICE_DESCRIPTION* description)
{
    if (!description)
        return STATUS_INVALID_PARAMETER;
    *description = DEVICE_DESCRIPTION{};
    description->Master = true;
    description->ScatterGather = true;
    description->Dma32BitAddresses = true;
    description->InterfaceType = PCIBus;
    description->MaximumLength = 0xFFFFFFFF;
    return STATUS_SUCCESS;
}

NTSTATUS WaveMiniport::UpdateContentRights()
{
    if (!_drmPort)
        return STATUS_UNSUCCESSFUL;
    auto* ids = static_cast<ULONG*>(ExAllocatePool2(_poolFlags, sizeof(ULONG) * _maxStreams, kTagWave));
    if (!ids)
        return STATUS_INSUFFICIENT_RESOURCES;
    ULONG count = 0;
    {
        KIRQL irql;
        KeAcquireSpinLock(&_streamLock, &irql);
        for (ULONG i = 0; _slots && i < _maxStreams; ++i)
            if (_slots[i])
                ids[count++] = _slots[i]->contentId();
        KeReleaseSpinLock(&_streamLock, irql);
    }
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    if (count) {
        ULONG mixed = 0;
        status = _drmPort->CreateContentMixed(ids, count, &mixed);
        if (NT_SUCCESS(status)) {
            DRMRIGHTS rights{};
            status = _drmPort->GetContentRights(mixed, &rights);
            if (NT_SUCCESS(status)) {
                if (_contentId)
                    _drmPort->DestroyContent(_contentId);
                _contentId = mixed;
                _rights = rights;
            } else {
                _drmPort->DestroyContent(mixed);
            }
        }
    }
    ExFreePoolWithTag(ids, kTagWave);
    return status;
}

ULONG WaveMiniport::pinKind(ULONG pin) const
{
    if (pin > 1)
        return 0;
    if (_kind == DeviceKind::Speaker)
        return pin == 0 ? kPinRender : kPinBridge;
    return pin == 0 ? kPinBridge : kPinCapture;
}

NTSTATUS WaveMiniport::CheckFormat(ULONG pin, bool, const KSDATAFORMAT* format, ULONG formatBytes) const
{
    if (pin > 1)
        return STATUS_INVALID_PARAMETER;
    const ULONG kind = pinKind(pin);
    if (kind == kPinBridge)
        return STATUS_NO_MATCH;  // a bridge pin lists no formats
    if (!format || formatBytes < sizeof(KSDATAFORMAT) + sizeof(WAVEFORMATEX))
        return STATUS_NO_MATCH;
    const auto& candidate = PcmFormat();
    if (!(format->MajorFormat == candidate.DataFormat.MajorFormat) ||
        !(format->SubFormat == candidate.DataFormat.SubFormat) ||
        !(format->Specifier == candidate.DataFormat.Specifier) || candidate.DataFormat.FormatSize < 82)
        return STATUS_NO_MATCH;
    WAVEFORMATEX wave;
    std::memcpy(&wave, reinterpret_cast<const uint8_t*>(format) + sizeof(KSDATAFORMAT), sizeof wave);
    const WAVEFORMATEX& want = candidate.WaveFormatExt.Format;
    if (wave.wFormatTag != WAVE_FORMAT_EXTENSIBLE) {
        // The tag of a plain request is the first 16 bits of the candidate's subformat.
        if (wave.wFormatTag != static_cast<USHORT>(candidate.WaveFormatExt.SubFormat.Data1 & 0xFFFF))
            return STATUS_NO_MATCH;
    }
    if (wave.nChannels != want.nChannels || wave.nSamplesPerSec != want.nSamplesPerSec ||
        wave.nBlockAlign != want.nBlockAlign || wave.wBitsPerSample != want.wBitsPerSample)
        return STATUS_NO_MATCH;
    if (wave.wFormatTag != WAVE_FORMAT_EXTENSIBLE)
        return STATUS_SUCCESS;
    if (wave.cbSize < 22 || formatBytes < sizeof(KSDATAFORMAT) + sizeof(WAVEFORMATEXTENSIBLE))
        return STATUS_NO_MATCH;
    WAVEFORMATEXTENSIBLE ext;
    std::memcpy(&ext, reinterpret_cast<const uint8_t*>(format) + sizeof(KSDATAFORMAT), sizeof ext);
    if (ext.wValidBitsPerSample != candidate.WaveFormatExt.wValidBitsPerSample ||
        ext.dwChannelMask != candidate.WaveFormatExt.dwChannelMask ||
        !(ext.SubFormat == candidate.WaveFormatExt.SubFormat))
        return STATUS_NO_MATCH;
    return STATUS_SUCCESS;
}

NTSTATUS WaveMiniport::ParseAttributes(const uint8_t* list, size_t length, GUID_K* mode)
{
    *mode = AUDIO_SIGNALPROCESSINGMODE_DEFAULT;
    if (!list || length < sizeof(KSMULTIPLE_ITEM))
        return STATUS_INVALID_PARAMETER;
    KSMULTIPLE_ITEM header;
    std::memcpy(&header, list, sizeof header);
    size_t offset = sizeof header;
    for (ULONG i = 0; i < header.Count; ++i) {
        const size_t left = length > offset ? length - offset : 0;
        if (left < sizeof(KSATTRIBUTE))
            return STATUS_INVALID_PARAMETER;
        KSATTRIBUTE attribute;
        std::memcpy(&attribute, list + offset, sizeof attribute);
        if (!(attribute.Attribute == KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE))
            return STATUS_NOT_SUPPORTED;
        if (left < sizeof(KSATTRIBUTE) + sizeof(GUID_K) || attribute.Size != sizeof(KSATTRIBUTE) + sizeof(GUID_K))
            return STATUS_INVALID_PARAMETER;
        std::memcpy(mode, list + offset + sizeof(KSATTRIBUTE), sizeof(GUID_K));
        offset += (attribute.Size + 7u) & ~size_t{7};
    }
    return STATUS_SUCCESS;
}

NTSTATUS WaveMiniport::NewStream(IMiniportWaveRTStream** stream, IPortWaveRTStream* portStream, ULONG pin,
                                 bool capture, const void* dataFormat, ULONG dataFormatBytes)
{
    if (!stream)
        return STATUS_INVALID_PARAMETER;
    *stream = nullptr;
    const auto* format = static_cast<const KSDATAFORMAT*>(dataFormat);
    if (!format || dataFormatBytes < sizeof(KSDATAFORMAT))
        return STATUS_INVALID_PARAMETER;
    GUID_K mode = AUDIO_SIGNALPROCESSINGMODE_DEFAULT;
    if (format->Flags & KSDATAFORMAT_ATTRIBUTES) {
        // The list's own size field is trusted only as far as the bytes actually received.
        const size_t listOffset = (static_cast<size_t>(format->FormatSize) + 7u) & ~size_t{7};
        if (listOffset + sizeof(KSMULTIPLE_ITEM) > dataFormatBytes)
            return STATUS_INVALID_PARAMETER;
        const auto* list = static_cast<const uint8_t*>(dataFormat) + listOffset;
        KSMULTIPLE_ITEM header;
        std::memcpy(&header, list, sizeof header);
        if (header.Size > dataFormatBytes - listOffset)
            return STATUS_INVALID_PARAMETER;
        const NTSTATUS status = ParseAttributes(list, header.Size, &mode);
        if (!NT_SUCCESS(status))
            return status;
    }
    if (pinKind(pin) != (capture ? kPinCapture : kPinRender))
        return STATUS_NOT_SUPPORTED;
    if (_liveStreams.load() >= _maxStreams)
        return STATUS_INSUFFICIENT_RESOURCES;
    const ULONG formatBytes = std::min<ULONG>(dataFormatBytes, format->FormatSize);
    NTSTATUS status = CheckFormat(pin, capture, format, formatBytes);
    if (!NT_SUCCESS(status))
        return status;
    WaveStream* created = nullptr;
    status = WaveStream::Create(&created);
    if (!NT_SUCCESS(status))
        return status;
    status = created->Init(this, portStream, pin, capture, format, formatBytes, mode);
    if (NT_SUCCESS(status)) {
        created->AddRef();
        *stream = created;
    }
    created->Release();
    return status;
}

NTSTATUS WaveMiniport::StreamAdded(ULONG pin, WaveStream* stream)
{
    // Creation and destruction of a filter's streams may overlap on the host's threads.
    KIRQL irql;
    KeAcquireSpinLock(&_streamLock, &irql);
    const ULONG count = _liveStreams.fetch_add(1) + 1;
    if (pinKind(pin) == kPinRender && _slots)
        for (ULONG i = 0; i < _maxStreams; ++i)
            if (!_slots[i]) {
                _slots[i] = stream;
                break;
            }
    KeReleaseSpinLock(&_streamLock, irql);
    if (count == 1) {
        if (pinKind(pin) == kPinCapture)
            MicrophoneActive(true);
        else
            SpeakerActive(true);
    }
    return STATUS_SUCCESS;
}

void WaveMiniport::StreamRemoved(ULONG pin, WaveStream* stream)
{
    KIRQL irql;
    KeAcquireSpinLock(&_streamLock, &irql);
    const ULONG count = _liveStreams.fetch_sub(1) - 1;
    for (ULONG i = 0; _slots && i < _maxStreams; ++i)
        if (_slots[i] == stream)
            _slots[i] = nullptr;
    KeReleaseSpinLock(&_streamLock, irql);
    if (count == 0) {
        if (pinKind(pin) == kPinCapture)
            MicrophoneActive(false);
        else
            SpeakerActive(false);
    }
    if (pinKind(pin) == kPinRender)
        UpdateContentRights();
}

} // namespace vaudio
