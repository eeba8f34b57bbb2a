#pragma once
// One stream of the audio engine on a WaveRT filter: a buffer of eight 20 ms packets, refilled
// (render) or drained (capture) as the stream's notification reports each packet done.

#include "ks/portcls.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace vnks {

class EngineStream final {
 public:
    EngineStream() = default;
    ~EngineStream();
    EngineStream(const EngineStream&) = delete;
    EngineStream& operator=(const EngineStream&) = delete;

    // Render: loops `pcm` into the filter. Capture: appends what the filter delivers to `file`.
    bool start(IMiniportWaveRT* filter, bool capture, std::vector<uint8_t> pcm, FILE* file, std::string* error);
    void stop();
    uint64_t bytes() const { return _bytes.load(); }

 private:
    void run();
    void fill(ULONG slot);

    static constexpr ULONG kPackets = 8;
    static constexpr ULONG kBufferBytes = 30720;  // 160 ms at 192000 bytes a second
    VnKsPortStream _port;
    IMiniportWaveRTStream* _stream = nullptr;
    IMiniportWaveRTOutputStream* _output = nullptr;
    MDL* _mdl = nullptr;
    uint8_t* _buffer = nullptr;
    bool _capture = false;
    std::vector<uint8_t> _pcm;
    size_t _pcmOffset = 0;
    FILE* _file = nullptr;
    int _eventFd = -1;
    uint64_t _eventHandle = 0;
    PKEVENT _event = nullptr;
    std::atomic<bool> _running{false};
    std::atomic<uint64_t> _bytes{0};
    std::thread _thread;
};

// Reads the PCM bytes of a WAV file's data chunk; false for a file that is not RIFF/WAVE.
bool ReadWavData(const std::string& path, std::vector<uint8_t>* pcm);
// 44-byte header for 16-bit stereo 48000 Hz PCM of `dataBytes`.
void WriteWavHeader(FILE* file, uint32_t dataBytes);

} // namespace vnks
