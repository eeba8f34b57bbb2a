#include "wave_stream.h"

#include "audio_adapter.h"
#include "control_device.h"
#include "wave_miniport.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vaudio {
namespace {

constexpr ULONG kTagStream = VnKsTag("MNWR");
constexpr ULONG kTagFormat = VnKsTag("MWRS");
constexpr LONGLONG kTimerPeriod = 20000;  // 2 ms
constexpr ULONG KSSTREAM_HEADER_OPTIONSF_ENDOFSTREAM = 0x200;

class StreamLock {
 public:
    explicit StreamLock(KSPIN_LOCK& lock) : _lock(lock) { KeAcquireSpinLock(&_lock, &_irql); }
    ~StreamLock() { KeReleaseSpinLock(&_lock, _irql); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;

 private:
    KSPIN_LOCK& _lock;
    KIRQL _irql = 0;
};

} // namespace

LONGLONG CounterToHns(LONGLONG counter, LONGLONG frequency)
{
    const auto c = static_cast<ULONGLONG>(counter);
    if (frequency <= 0)
        return counter;
    const auto f = static_cast<ULONGLONG>(frequency);
    const ULONGLONG high = (c >> 32) * 10'000'000ULL;
    const ULONGLONG highPart = high / f;
    const ULONGLONG remainder = high % f;
    const ULONGLONG low = ((remainder << 32) + (c & 0xFFFFFFFFULL) * 10'000'000ULL) / f;
    return static_cast<LONGLONG>((highPart << 32) + low);
}

NTSTATUS WaveStream::Create(WaveStream** out)
{
    *out = nullptr;
    void* memory = ExAllocatePool2(POOL_FLAG_NON_PAGED, sizeof(WaveStream), kTagStream);
    if (!memory)
        return STATUS_INSUFFICIENT_RESOURCES;
    *out = new (memory) WaveStream;
    return STATUS_SUCCESS;
}

NTSTATUS WaveStream::Init(WaveMiniport* miniport, IPortWaveRTStream* portStream, ULONG pin, bool capture,
                          const KSDATAFORMAT* format, ULONG formatBytes, const GUID_K& mode)
{
    _portStream = portStream;
    _mode = mode;
    KeInitializeSpinLock(&_lock);
    _timer = ExAllocateTimer(timerRoutine, this, EX_TIMER_HIGH_RESOLUTION);
    if (!_timer)
        return STATUS_INSUFFICIENT_RESOURCES;
    size_t waveOffset;
    if (!(format->MajorFormat == KSDATAFORMAT_TYPE_AUDIO))
        return STATUS_UNSUCCESSFUL;
    if (format->Specifier == KSDATAFORMAT_SPECIFIER_WAVEFORMATEX)
        waveOffset = sizeof(KSDATAFORMAT);
    else if (format->Specifier == KSDATAFORMAT_SPECIFIER_DSOUND)
        waveOffset = sizeof(KSDATAFORMAT) + 8;
    else
        return STATUS_UNSUCCESSFUL;
    if (!miniport)
        return STATUS_INVALID_PARAMETER;
    if (formatBytes < waveOffset + sizeof(WAVEFORMATEX))
        return STATUS_INVALID_PARAMETER;
    miniport->AddRef();
    _miniport = miniport;
    _pin = pin;
    _capture = capture;
    WAVEFORMATEX wave;
    std::memcpy(&wave, reinterpret_cast<const uint8_t*>(format) + waveOffset, sizeof wave);
    _avgBytesPerSec = wave.nAvgBytesPerSec;
    _samplesPerSec = wave.nSamplesPerSec;
    _blockAlign = wave.nBlockAlign;
    const ULONG copyBytes = sizeof(WAVEFORMATEX) + wave.cbSize;
    if (waveOffset + copyBytes > formatBytes)
        return STATUS_INVALID_PARAMETER;
    _format = static_cast<uint8_t*>(ExAllocatePool2(POOL_FLAG_NON_PAGED, copyBytes, kTagFormat));
    if (!_format)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memcpy(_format, reinterpret_cast<const uint8_t*>(format) + waveOffset, copyBytes);
    _formatBytes = copyBytes;
    if (NT_SUCCESS(_miniport->StreamAdded(pin, this)))
        _counted = true;
    return STATUS_SUCCESS;
}

WaveStream::~WaveStream()
{
    if (_timer) {
        ExDeleteTimer(_timer, true, true, nullptr);
        KeFlushQueuedDpcs();
    }
    if (_counted)
        _miniport->StreamRemoved(_pin, this);
    if (_miniport)
        _miniport->Release();
    if (_format)
        ExFreePoolWithTag(_format, kTagFormat);
}

NTSTATUS WaveStream::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IMiniportWaveRTStream || iid == IID_IMiniportWaveRTStreamNotification)
        *object = static_cast<IMiniportWaveRTStream*>(this);
    else if (iid == IID_IMiniportWaveRTOutputStream)
        *object = static_cast<IMiniportWaveRTOutputStream*>(this);
    else if (iid == IID_IMiniportWaveRTInputStream && _capture)
        *object = static_cast<IMiniportWaveRTInputStream*>(this);
    else if (iid == IID_IDrmAudioStream)
        *object = static_cast<IDrmAudioStream*>(this);
    else
        return STATUS_INVALID_PARAMETER;
    AddRef();
    return STATUS_SUCCESS;
}

NTSTATUS WaveStream::SetFormat(const void*) { return STATUS_NOT_SUPPORTED; }

void WaveStream::GetHWLatency(KSRTAUDIO_HWLATENCY* latency)
{
    if (latency)
        *latency = {0, 0, 0};
}

NTSTATUS WaveStream::GetPositionRegister(void*) { return STATUS_NOT_IMPLEMENTED; }
NTSTATUS WaveStream::GetClockRegister(void*) { return STATUS_NOT_IMPLEMENTED; }

NTSTATUS WaveStream::trace(ULONG type, ULONGLONG data1, ULONGLONG data2, ULONGLONG data3, ULONGLONG data4)
{
    IAudioAdapter* adapter = _miniport ? _miniport->adapter() : nullptr;
    return adapter ? adapter->TraceEvent(type, data1, data2, data3, data4) : STATUS_SUCCESS;
}

NTSTATUS WaveStream::SetContentId(ULONG contentId, const DRMRIGHTS*)
{
    const ULONG previous = _contentId.exchange(contentId);
    const NTSTATUS status = _miniport ? _miniport->UpdateContentRights() : STATUS_UNSUCCESSFUL;
    if (!NT_SUCCESS(status))
        _contentId = previous;
    return status;
}

ULONG WaveStream::AddRef() { return _references.fetch_add(1) + 1; }

ULONG WaveStream::Release()
{
    const ULONG left = _references.fetch_sub(1) - 1;
    if (left == 0) {
        this->~WaveStream();
        ExFreePoolWithTag(this, kTagStream);
    }
    return left;
}

void WaveStream::updatePosition(LONGLONG counter)
{
    const LONGLONG now = CounterToHns(counter, _frequency ? _frequency : 10'000'000);
    const LONGLONG delta = std::max<LONGLONG>(0, now - _lastUpdateTime);
    const LONGLONG t = _msCarry + delta;
    const auto ms = static_cast<ULONGLONG>(t / 10000);
    _msCarry = t % 10000;
    const ULONGLONG u = ms * _avgBytesPerSec + _byteCarry;
    _byteCarry = u % 1000;
    ULONGLONG bytes = u / 1000;
    if (_capture) {
        if (const ULONG capacity = MicrophoneRingCapacity())
            bytes = std::min<ULONGLONG>(bytes, capacity);
    } else {
        bytes = std::min<ULONGLONG>(bytes, _bufferSize);
    }
    _presentationPosition += bytes;
    if (_bufferSize && _buffer)
        moveBytes(bytes);
    _linearPosition += bytes;
    _lastUpdateTime = now;
    if (_bufferSize)
        _bufferOffset = (_bufferOffset + bytes) % _bufferSize;
}

void WaveStream::moveBytes(ULONGLONG bytes)
{
    if (!_capture && !SpeakerEnabled())
        return;
    ULONGLONG offset = _linearPosition % _bufferSize;
    ULONGLONG left = bytes;
    bool dry = false;
    while (left > 0) {
        const auto piece = static_cast<ULONG>(std::min<ULONGLONG>(left, _bufferSize - offset));
        uint8_t* at = _buffer + offset;
        if (_capture) {
            if (dry) {
                std::memset(at, 0, piece);
            } else {
                const ULONG got = MicrophoneRead(at, piece);
                if (got < piece) {
                    std::memset(at + got, 0, piece - got);
                    dry = true;
                }
            }
        } else {
            SpeakerWrite(at, piece);
        }
        left -= piece;
        offset = (offset + piece) % _bufferSize;
    }
    if (_capture)
        SignalMicrophoneDataEvent();
    else
        SignalSpeakerDataEvent();
}

void WaveStream::timerRoutine(PEX_TIMER, void* context) { static_cast<WaveStream*>(context)->onTimer(); }

void WaveStream::onTimer()
{
    StreamLock guard(_lock);
    LONGLONG frequency = 0;
    const LONGLONG counter = KeQueryPerformanceCounter(&frequency);
    const LONGLONG now = CounterToHns(counter, frequency);
    const auto elapsed = static_cast<uint32_t>(_notificationCarry + now - _lastNotificationTime);
    if (elapsed / 10000 < _notificationInterval)
        return;
    _notificationCarry += static_cast<int32_t>(now - static_cast<LONGLONG>(_notificationInterval) * 10000 -
                                               _lastNotificationTime);
    _lastNotificationTime = now;
    updatePosition(counter);
    ++_packetCount;
    if (_state == KSSTATE_RUN) {
        // No packet announced since the last notification: the engine fell behind.
        if (_writePositionUpdated.exchange(0) == 0)
            trace(kTraceGlitch, _linearPosition, _writePosition, 1, 0);
        for (PKEVENT event : _events)
            KeSetEvent(event, 0, false);
    }
}

NTSTATUS WaveStream::SetState(KSSTATE state)
{
    switch (state) {
    case KSSTATE_STOP: {
        StreamLock guard(_lock);
        _packetCount = 0;
        _bufferOffset = 0;
        _linearPosition = 0;
        _presentationPosition = 0;
        _writePosition = 0;
        _lastReadPacket = 0xFFFFFFFF;
        _lastWritePacket = 0xFFFFFFFF;
        break;
    }
    case KSSTATE_ACQUIRE:
        break;
    case KSSTATE_PAUSE:
        if (_state == KSSTATE_RUN && _notificationInterval) {
            ExCancelTimer(_timer, nullptr);
            KeFlushQueuedDpcs();
            StreamLock guard(_lock);
            if (_lastNotificationTime) {
                LONGLONG frequency = 0;
                const LONGLONG counter = KeQueryPerformanceCounter(&frequency);
                const LONGLONG now = CounterToHns(counter, frequency);
                _notificationCarry += static_cast<int32_t>(now - _lastNotificationTime);
            }
        }
        if (_state == KSSTATE_RUN) {
            KSAUDIO_POSITION position;
            GetPosition(&position);
        }
        break;
    case KSSTATE_RUN: {
        {
            StreamLock guard(_lock);
            const LONGLONG counter = KeQueryPerformanceCounter(&_frequency);
            _lastUpdateTime = _lastNotificationTime = CounterToHns(counter, _frequency);
            _state = KSSTATE_RUN;
        }
        if (_notificationInterval)
            ExSetTimer(_timer, -kTimerPeriod, kTimerPeriod, nullptr);
        return STATUS_SUCCESS;
    }
    }
    StreamLock guard(_lock);
    _state = state;
    return STATUS_SUCCESS;
}

NTSTATUS WaveStream::GetPosition(KSAUDIO_POSITION* position)
{
    StreamLock guard(_lock);
    if (_state == KSSTATE_RUN)
        updatePosition(KeQueryPerformanceCounter(nullptr));
    position->PlayOffset = position->WriteOffset = _bufferOffset;
    return STATUS_SUCCESS;
}

NTSTATUS WaveStream::allocate(ULONG size, MDL** mdl, ULONG* actualSize, ULONG* offset, int* cacheType)
{
    if (!_portStream)
        return STATUS_UNSUCCESSFUL;
    MDL* pages = _portStream->AllocatePagesForMdl(0xFFFFFFFFULL, size);
    if (!pages)
        return STATUS_UNSUCCESSFUL;
    auto* address = static_cast<uint8_t*>(_portStream->MapAllocatedPages(pages, 1));
    if (!address) {
        // Never written through; the pages go back at once.
        _portStream->FreePagesFromMdl(pages);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    std::memset(address, 0, size);
    StreamLock guard(_lock);
    _mdl = pages;
    _buffer = address;
    _bufferSize = size;
    *mdl = pages;
    *actualSize = size;
    *offset = 0;
    *cacheType = 1;
    return STATUS_SUCCESS;
}

NTSTATUS WaveStream::AllocateAudioBuffer(ULONG requestedSize, MDL** mdl, ULONG* actualSize, ULONG* offset,
                                         int* cacheType)
{
    if (requestedSize == 0 || requestedSize < _blockAlign || _blockAlign == 0)
        return STATUS_UNSUCCESSFUL;
    const ULONG size = requestedSize - requestedSize % _blockAlign;
    const NTSTATUS status = allocate(size, mdl, actualSize, offset, cacheType);
    if (NT_SUCCESS(status))
        _notificationCount = 0;
    return status;
}

NTSTATUS WaveStream::AllocateBufferWithNotification(ULONG notificationCount, ULONG requestedSize, MDL** mdl,
                                                    ULONG* actualSize, ULONG* offset, int* cacheType)
{
    if (requestedSize == 0 || requestedSize < _blockAlign || _blockAlign == 0)
        return STATUS_UNSUCCESSFUL;
    if (notificationCount == 0 || requestedSize % notificationCount != 0)
        return STATUS_INVALID_PARAMETER;
    const ULONG size = requestedSize - requestedSize % _blockAlign;
    const NTSTATUS status = allocate(size, mdl, actualSize, offset, cacheType);
    if (NT_SUCCESS(status)) {
        StreamLock guard(_lock);
        _notificationCount = notificationCount;
        _notificationInterval =
            _avgBytesPerSec ? static_cast<ULONG>(static_cast<ULONGLONG>(size) * 1000 / _avgBytesPerSec /
                                                 notificationCount)
                            : 0;
    }
    return status;
}

void WaveStream::freeBuffer(MDL* mdl)
{
    if (mdl && _portStream) {
        if (mdl->mapped)
            _portStream->UnmapAllocatedPages(_buffer, mdl);
        _portStream->FreePagesFromMdl(mdl);
    }
    StreamLock guard(_lock);
    if (mdl == _mdl) {
        _mdl = nullptr;
        _buffer = nullptr;
    }
    _bufferSize = 0;
    _notificationCount = 0;
}

void WaveStream::FreeAudioBuffer(MDL* mdl, ULONG) { freeBuffer(mdl); }
void WaveStream::FreeBufferWithNotification(MDL* mdl, ULONG) { freeBuffer(mdl); }

NTSTATUS WaveStream::RegisterNotificationEvent(PKEVENT event)
{
    // List changes take the stream lock, so they never race the timer's walk.
    StreamLock guard(_lock);
    if (std::find(_events.begin(), _events.end(), event) != _events.end())
        return STATUS_UNSUCCESSFUL;
    _events.push_back(event);
    return STATUS_SUCCESS;
}

NTSTATUS WaveStream::UnregisterNotificationEvent(PKEVENT event)
{
    StreamLock guard(_lock);
    auto it = std::find(_events.begin(), _events.end(), event);
    if (it == _events.end())
        return STATUS_NOT_FOUND;
    _events.erase(it);
    return STATUS_SUCCESS;
}

NTSTATUS WaveStream::SetWritePacket(ULONG packetNumber, ULONG flags, ULONG)
{
    if (!_notificationCount)
        return STATUS_NOT_SUPPORTED;
    ULONG expected;
    {
        StreamLock guard(_lock);
        expected = static_cast<ULONG>(_packetCount) + (_state == KSSTATE_RUN ? 1 : 0);
    }
    if (packetNumber < expected)
        return STATUS_DATA_LATE_ERROR;
    if (packetNumber > expected)
        return STATUS_DATA_OVERRUN;
    if (flags & KSSTREAM_HEADER_OPTIONSF_ENDOFSTREAM)
        return STATUS_INVALID_PARAMETER;
    const ULONG previous = _lastWritePacket;
    _lastWritePacket = packetNumber;
    const ULONG packetSize = _bufferSize / _notificationCount;
    const ULONG position = packetSize * (packetNumber % _notificationCount);
    StreamLock guard(_lock);
    if (position > _bufferSize) {
        _lastWritePacket = previous;
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    trace(kTraceBufferWritePosition, _linearPosition, _writePosition, position, 0);
    _writePosition = position;
    _writePositionUpdated.exchange(1);
    return STATUS_SUCCESS;
}

NTSTATUS WaveStream::GetPacketCount(ULONG* count)
{
    if (!_notificationCount)
        return STATUS_NOT_SUPPORTED;
    StreamLock guard(_lock);
    if (_state == KSSTATE_RUN)
        updatePosition(KeQueryPerformanceCounter(nullptr));
    *count = static_cast<ULONG>(_packetCount);
    return STATUS_SUCCESS;
}

NTSTATUS WaveStream::GetOutputStreamPresentationPosition(KSAUDIO_PRESENTATION_POSITION* position)
{
    if (!_notificationCount)
        return STATUS_NOT_SUPPORTED;
    StreamLock guard(_lock);
    const LONGLONG counter = KeQueryPerformanceCounter(nullptr);
    if (_state == KSSTATE_RUN)
        updatePosition(counter);
    position->u64PositionInBlocks =
        _avgBytesPerSec ? _presentationPosition * _samplesPerSec / _avgBytesPerSec : 0;
    position->u64QPCPosition = static_cast<ULONGLONG>(counter);
    return STATUS_SUCCESS;
}

NTSTATUS WaveStream::GetReadPacket(ULONG* packetNumber, ULONG* flags, ULONGLONG* performanceCount, bool* moreData)
{
    if (!_notificationCount)
        return STATUS_NOT_SUPPORTED;
    *flags = 0;
    if (_state < KSSTATE_PAUSE)
        return STATUS_INVALID_DEVICE_STATE;
    LONGLONG msCarry, lastUpdate;
    ULONGLONG packets, linear;
    ULONG packetSize;
    {
        StreamLock guard(_lock);
        msCarry = _msCarry;
        packets = _packetCount;
        linear = _linearPosition;
        lastUpdate = _lastUpdateTime;
        packetSize = _bufferSize / _notificationCount;
    }
    const auto packet = static_cast<ULONG>(packets - 1);
    if (packet == _lastReadPacket)
        return STATUS_DEVICE_NOT_READY;
    const LONGLONG bps = _avgBytesPerSec ? _avgBytesPerSec : 1;
    const LONGLONG excess = msCarry * bps / 10'000'000 + static_cast<LONGLONG>(linear) -
                            static_cast<LONGLONG>(packets * packetSize);
    const LONGLONG frequency = _frequency ? _frequency : 10'000'000;
    *performanceCount = static_cast<ULONGLONG>((lastUpdate - excess * 10'000'000 / bps) * frequency / 10'000'000);
    *moreData = false;
    *packetNumber = packet;
    _lastReadPacket = packet;
    return STATUS_SUCCESS;
}

} // namespace vaudio
