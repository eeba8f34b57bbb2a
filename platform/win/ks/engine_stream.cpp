#include "engine_stream.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace vnks {
namespace {

// Extensible PCM, 2 channels, 48000 Hz, 16 bits, as the engine proposes it.
std::vector<uint8_t> engineFormat()
{
    std::vector<uint8_t> f(104, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(f.data() + at, &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(f.data() + at, &v, 2); };
    const GUID_K audio{0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    const GUID_K pcm{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    const GUID_K wave{0x05589f81, 0xc356, 0x11ce, {0xbf, 0x01, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};
    put32(0, 104);
    std::memcpy(f.data() + 16, &audio, 16);
    std::memcpy(f.data() + 32, &pcm, 16);
    std::memcpy(f.data() + 48, &wave, 16);
    put16(64, 0xFFFE);
    put16(66, 2);
    put32(68, 48000);
    put32(72, 192000);
    put16(76, 4);
    put16(78, 16);
    put16(80, 22);
    put16(82, 16);
    put32(84, 3);
    std::memcpy(f.data() + 88, &pcm, 16);
    return f;
}

} // namespace

EngineStream::~EngineStream() { stop(); }

bool EngineStream::start(IMiniportWaveRT* filter, bool capture, std::vector<uint8_t> pcm, FILE* file,
                         std::string* error)
{
    _capture = capture;
    _pcm = std::move(pcm);
    _file = file;
    if (!capture && _pcm.size() < 4) {
        *error = "nothing to play";
        return false;
    }
    const auto format = engineFormat();
    NTSTATUS status = filter->NewStream(&_stream, &_port, capture ? 1 : 0, capture, format.data(), 104);
    if (!NT_SUCCESS(status)) {
        *error = "NewStream failed " + std::to_string(static_cast<uint32_t>(status));
        return false;
    }
    _output = VnKsQuery<IMiniportWaveRTOutputStream>(_stream, IID_IMiniportWaveRTOutputStream);
    ULONG actual = 0, offset = 0;
    int cache = 0;
    status = _stream->AllocateBufferWithNotification(kPackets, kBufferBytes, &_mdl, &actual, &offset, &cache);
    if (!NT_SUCCESS(status)) {
        *error = "buffer allocation failed";
        return false;
    }
    _buffer = static_cast<uint8_t*>(_mdl->pages);
    _eventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    _eventHandle = VnKsHandleFromEventFd(::dup(_eventFd));
    ObReferenceObjectByHandle(_eventHandle, 2, KernelMode, &_event);
    _stream->RegisterNotificationEvent(_event);
    if (!capture)
        for (ULONG slot = 0; slot < kPackets; ++slot)
            fill(slot);
    _stream->SetState(KSSTATE_ACQUIRE);
    _stream->SetState(KSSTATE_PAUSE);
    _stream->SetState(KSSTATE_RUN);
    _running = true;
    _thread = std::thread([this] { run(); });
    return true;
}

void EngineStream::fill(ULONG slot)
{
    const ULONG packet = kBufferBytes / kPackets;
    uint8_t* at = _buffer + slot * packet;
    for (ULONG done = 0; done < packet;) {
        const size_t piece = std::min<size_t>(packet - done, _pcm.size() - _pcmOffset);
        std::memcpy(at + done, _pcm.data() + _pcmOffset, piece);
        done += static_cast<ULONG>(piece);
        _pcmOffset = (_pcmOffset + piece) % _pcm.size();
    }
    _bytes += packet;
}

void EngineStream::run()
{
    const ULONG packet = kBufferBytes / kPackets;
    ULONG handled = 0;
    while (_running) {
        pollfd entry{_eventFd, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0)
            continue;
        uint64_t value;
        [[maybe_unused]] auto got = ::read(_eventFd, &value, sizeof value);
        ULONG done = 0;
        if (!_output || !NT_SUCCESS(_output->GetPacketCount(&done)))
            continue;
        for (; handled < done; ++handled) {
            const ULONG slot = handled % kPackets;
            if (_capture) {
                if (_file)
                    std::fwrite(_buffer + slot * packet, 1, packet, _file);
                _bytes += packet;
            } else {
                fill(slot);
            }
        }
        // The engine announces what it wrote; a late announcement is only a missed packet.
        if (!_capture)
            _output->SetWritePacket(done + 1, 0, 0);
    }
}

void EngineStream::stop()
{
    if (!_stream)
        return;
    _running = false;
    if (_thread.joinable())
        _thread.join();
    _stream->SetState(KSSTATE_PAUSE);
    _stream->SetState(KSSTATE_ACQUIRE);
    _stream->SetState(KSSTATE_STOP);
    if (_event) {
        _stream->UnregisterNotificationEvent(_event);
        ObDereferenceObject(_event);
        _event = nullptr;
    }
    if (_mdl)
        _stream->FreeBufferWithNotification(_mdl, kBufferBytes);
    _mdl = nullptr;
    VnKsRelease(_output);
    _stream->Release();
    _stream = nullptr;
    if (_eventHandle)
        VnKsCloseHandle(_eventHandle);
    _eventHandle = 0;
    if (_eventFd >= 0)
        ::close(_eventFd);
    _eventFd = -1;
}

bool ReadWavData(const std::string& path, std::vector<uint8_t>* pcm)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char riff[12];
    bool ok = std::fread(riff, 1, 12, file) == 12 && std::memcmp(riff, "RIFF", 4) == 0 &&
              std::memcmp(riff + 8, "WAVE", 4) == 0;
    bool found = false;
    while (ok && !found) {
        char id[4];
        uint32_t size;
        if (std::fread(id, 1, 4, file) != 4 || std::fread(&size, 4, 1, file) != 1)
            break;
        if (std::memcmp(id, "data", 4) == 0) {
            pcm->resize(size);
            pcm->resize(std::fread(pcm->data(), 1, size, file));
            found = true;
        } else if (std::fseek(file, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) {
            break;
        }
    }
    std::fclose(file);
    return found;
}

void WriteWavHeader(FILE* file, uint32_t dataBytes)
{
    uint8_t header[44];
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(header + at, &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(header + at, &v, 2); };
    std::memcpy(header, "RIFF", 4);
    put32(4, dataBytes + 36);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 48000);
    put32(28, 192000);
    put16(32, 4);
    put16(34, 16);
    std::memcpy(header + 36, "data", 4);
    put32(40, dataBytes);
    std::fwrite(header, 1, sizeof header, file);
}

} // namespace vnks
