#pragma once
// WaveRT stream of a host pin. Its position advances with the performance counter at the
// format's byte rate, and what the position passes over moves between the cyclic buffer and
// the control device's rings. In notification mode a 2 ms timer drives it.

#include "ks_formats.h"

#include <atomic>
#include <vector>

namespace vaudio {

class WaveMiniport;

class WaveStream final : public IMiniportWaveRTStream,
                         public IMiniportWaveRTOutputStream,
                         public IMiniportWaveRTInputStream,
                         public IDrmAudioStream {
 public:
    static NTSTATUS Create(WaveStream** out);
    NTSTATUS Init(WaveMiniport* miniport, IPortWaveRTStream* portStream, ULONG pin, bool capture,
                  const KSDATAFORMAT* format, ULONG formatBytes, const GUID_K& mode);

    // The input stream interface is answered only by a capture stream.
    NTSTATUS QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    NTSTATUS SetFormat(const void* dataFormat) override;
    NTSTATUS SetState(KSSTATE state) override;
    void GetHWLatency(KSRTAUDIO_HWLATENCY* latency) override;
    NTSTATUS GetPositionRegister(void* reg) override;
    NTSTATUS GetClockRegister(void* reg) override;
    NTSTATUS GetPosition(KSAUDIO_POSITION* position) override;
    NTSTATUS AllocateAudioBuffer(ULONG requestedSize, MDL** mdl, ULONG* actualSize, ULONG* offset,
                                 int* cacheType) override;
    void FreeAudioBuffer(MDL* mdl, ULONG size) override;
    NTSTATUS AllocateBufferWithNotification(ULONG notificationCount, ULONG requestedSize, MDL** mdl,
                                            ULONG* actualSize, ULONG* offset, int* cacheType) override;
    void FreeBufferWithNotification(MDL* mdl, ULONG size) override;
    NTSTATUS RegisterNotificationEvent(PKEVENT event) override;
    NTSTATUS UnregisterNotificationEvent(PKEVENT event) override;
    NTSTATUS SetWritePacket(ULONG packetNumber, ULONG flags, ULONG eosPacketLength) override;
    NTSTATUS GetPacketCount(ULONG* count) override;
    NTSTATUS GetOutputStreamPresentationPosition(KSAUDIO_PRESENTATION_POSITION* position) override;
    NTSTATUS GetReadPacket(ULONG* packetNumber, ULONG* flags, ULONGLONG* performanceCount, bool* moreData) override;
    NTSTATUS SetContentId(ULONG contentId, const DRMRIGHTS* rights) override;

    ULONG contentId() const { return _contentId.load(); }

    ULONG notificationInterval() const { return _notificationInterval; }
    uint8_t* buffer() const { return _buffer; }
    ULONG bufferSize() const { return _bufferSize; }

 private:
    WaveStream() = default;
    ~WaveStream();
    static void timerRoutine(PEX_TIMER timer, void* context);
    void onTimer();
    NTSTATUS allocate(ULONG size, MDL** mdl, ULONG* actualSize, ULONG* offset, int* cacheType);
    void freeBuffer(MDL* mdl);
    // Both run with _lock held.
    void updatePosition(LONGLONG counter);
    void moveBytes(ULONGLONG bytes);
    NTSTATUS trace(ULONG type, ULONGLONG data1, ULONGLONG data2, ULONGLONG data3, ULONGLONG data4);

    std::atomic<ULONG> _references{1};
    IPortWaveRTStream* _portStream = nullptr;
    WaveMiniport* _miniport = nullptr;
    ULONG _pin = 0;
    bool _capture = false;
    bool _counted = false;
    MDL* _mdl = nullptr;
    uint8_t* _buffer = nullptr;
    ULONG _bufferSize = 0;
    ULONG _notificationCount = 0;
    ULONG _notificationInterval = 0;
    KSSTATE _state = KSSTATE_STOP;
    ULONGLONG _bufferOffset = 0;
    ULONGLONG _linearPosition = 0;
    ULONGLONG _presentationPosition = 0;
    ULONGLONG _packetCount = 0;
    ULONG _lastReadPacket = 0xFFFFFFFF;
    ULONG _lastWritePacket = 0xFFFFFFFF;
    ULONG _writePosition = 0;
    std::atomic<ULONG> _writePositionUpdated{0};
    LONGLONG _lastUpdateTime = 0;
    LONGLONG _frequency = 0;
    LONGLONG _msCarry = 0;
    ULONGLONG _byteCarry = 0;
    LONGLONG _lastNotificationTime = 0;
    int32_t _notificationCarry = 0;
    ULONG _avgBytesPerSec = 0;
    ULONG _samplesPerSec = 0;
    USHORT _blockAlign = 0;
    uint8_t* _format = nullptr;
    ULONG _formatBytes = 0;
    GUID_K _mode{};
    std::atomic<ULONG> _contentId{0};
    std::vector<PKEVENT> _events;
    PEX_TIMER _timer = nullptr;
    KSPIN_LOCK _lock;
};

// Counter value to 100 ns units without overflow.
LONGLONG CounterToHns(LONGLONG counter, LONGLONG frequency);

} // namespace vaudio
