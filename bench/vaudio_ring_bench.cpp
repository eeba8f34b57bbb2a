// PCM through both rings of the virtual audio driver for 10 minutes of stream time (stepped clock,
// a client draining and filling every 10 ms), counting the bytes the speaker ring dropped and the
// bytes the microphone delivered as silence; beside it, the same PCM copied through a pipe.
#include "ks/portcls.h"
#include "vaudio_ioctl.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" NTSTATUS DriverEntry(DRIVER_OBJECT* driver, const char16_t* registryPath);

namespace {

constexpr int kSeconds = 600;
constexpr ULONG kChunk = 1920;  // 10 ms

std::vector<uint8_t> pcmFormat()
{
    std::vector<uint8_t> f(104, 0);
    const uint32_t size = 104;
    std::memcpy(f.data(), &size, 4);
    const GUID_K audio{0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    const GUID_K pcm{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    const GUID_K wave{0x05589f81, 0xc356, 0x11ce, {0xbf, 0x01, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};
    std::memcpy(f.data() + 16, &audio, 16);
    std::memcpy(f.data() + 32, &pcm, 16);
    std::memcpy(f.data() + 48, &wave, 16);
    const uint16_t words[] = {0xFFFE, 2};
    std::memcpy(f.data() + 64, words, 4);
    const uint32_t rates[] = {48000, 192000};
    std::memcpy(f.data() + 68, rates, 8);
    const uint16_t tail[] = {4, 16, 22, 16};
    std::memcpy(f.data() + 76, tail, 8);
    const uint32_t mask = 3;
    std::memcpy(f.data() + 84, &mask, 4);
    std::memcpy(f.data() + 88, &pcm, 16);
    return f;
}

struct Rig {
    DRIVER_OBJECT driver;
    DEVICE_OBJECT physical;
    DEVICE_OBJECT* control = nullptr;

    Rig()
    {
        VnKsUseSteppedClock(true);
        DriverEntry(&driver, u"\\Registry\\bench");
        driver.AddDevice(&driver, &physical);
        VnKsStartAdapter();
        control = VnKsDeviceByLink(u"\\DosDevices\\VaudioDriverIpc");
        IRP create;
        create.MajorFunction = IRP_MJ_CREATE;
        driver.MajorFunction[IRP_MJ_CREATE](control, &create);
    }
    ~Rig()
    {
        IRP close;
        close.MajorFunction = IRP_MJ_CLOSE;
        driver.MajorFunction[IRP_MJ_CLOSE](control, &close);
        IRP remove;
        remove.MajorFunction = IRP_MJ_PNP;
        remove.MinorFunction = IRP_MN_REMOVE_DEVICE;
        driver.MajorFunction[IRP_MJ_PNP](VnKsAdapterDevice(), &remove);
        VnKsDeleteAdapterDevice();
        driver.DriverUnload(&driver);
        VnKsUseSteppedClock(false);
    }
    ULONG_PTR_K ioctl(ULONG code, void* in, ULONG inLength, void* out, ULONG outLength)
    {
        IRP irp;
        irp.MajorFunction = IRP_MJ_DEVICE_CONTROL;
        irp.IoControlCode = code;
        irp.InputBufferLength = inLength;
        irp.OutputBufferLength = outLength;
        uint8_t system[16] = {};
        if ((code & 3) == 3) {
            irp.Type3InputBuffer = in;
            irp.UserBuffer = out;
        } else {
            if (in)
                std::memcpy(system, in, std::min<ULONG>(inLength, sizeof system));
            irp.SystemBuffer = system;
        }
        driver.MajorFunction[IRP_MJ_DEVICE_CONTROL](control, &irp);
        return irp.IoStatus.Information;
    }
};

void BM_RingsTenMinutes(benchmark::State& state)
{
    uint64_t dropped = 0, zeroFilled = 0, moved = 0;
    for (auto _ : state) {
        Rig rig;
        rig.ioctl(VAUDIO_IOCTL_OPEN, nullptr, 0, nullptr, 0);
        VAUDIO_ENABLE enable{3, 0};
        rig.ioctl(VAUDIO_IOCTL_SET_ENABLE, &enable, sizeof enable, nullptr, 0);
        VnKsPortStream port;
        const auto format = pcmFormat();
        IMiniportWaveRTStream* render = nullptr;
        IMiniportWaveRTStream* capture = nullptr;
        VnKsWaveSubdevice(u"PexaWaveSpeaker")->NewStream(&render, &port, 0, false, format.data(), 104);
        VnKsWaveSubdevice(u"PexaWaveMicArray1")->NewStream(&capture, &port, 1, true, format.data(), 104);
        MDL* mdls[2];
        ULONG actual, offset;
        int cache;
        render->AllocateBufferWithNotification(2, 3840, &mdls[0], &actual, &offset, &cache);
        capture->AllocateBufferWithNotification(2, 3840, &mdls[1], &actual, &offset, &cache);
        render->SetState(KSSTATE_RUN);
        capture->SetState(KSSTATE_RUN);
        std::vector<uint8_t> out(kChunk * 2), in(kChunk, 0x11);
        uint64_t drained = 0, written = 0;
        for (int tick = 0; tick < kSeconds * 100; ++tick) {
            VnKsAdvanceClock(100'000);
            drained += rig.ioctl(VAUDIO_IOCTL_SPEAK_READ, nullptr, 0, out.data(), static_cast<ULONG>(out.size()));
            written += rig.ioctl(VAUDIO_IOCTL_MIC_WRITE, in.data(), kChunk, nullptr, 0);
        }
        const uint64_t streamBytes = static_cast<uint64_t>(kSeconds) * 192000;
        dropped += streamBytes > drained ? streamBytes - drained : 0;
        zeroFilled += streamBytes > written ? streamBytes - written : 0;
        moved += drained + written;
        for (auto* stream : {render, capture})
            stream->SetState(KSSTATE_STOP);
        render->FreeBufferWithNotification(mdls[0], 3840);
        capture->FreeBufferWithNotification(mdls[1], 3840);
        render->Release();
        capture->Release();
    }
    state.counters["dropped_bytes"] = static_cast<double>(dropped) / state.iterations();
    state.counters["zero_filled_bytes"] = static_cast<double>(zeroFilled) / state.iterations();
    state.SetBytesProcessed(static_cast<int64_t>(moved));
}
BENCHMARK(BM_RingsTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PipeCopyTenMinutes(benchmark::State& state)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        state.SkipWithError("pipe");
        return;
    }
    std::vector<uint8_t> in(kChunk, 0x11), out(kChunk);
    uint64_t moved = 0;
    for (auto _ : state) {
        for (int tick = 0; tick < kSeconds * 100 * 2; ++tick) {
            if (::write(fds[1], in.data(), kChunk) != static_cast<ssize_t>(kChunk) ||
                ::read(fds[0], out.data(), kChunk) != static_cast<ssize_t>(kChunk)) {
                state.SkipWithError("short pipe transfer");
                break;
            }
            moved += kChunk;
        }
    }
    ::close(fds[0]);
    ::close(fds[1]);
    state.SetBytesProcessed(static_cast<int64_t>(moved));
}
BENCHMARK(BM_PipeCopyTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
BENCHMARK_MAIN();
