// Clients opening, enabling and closing while both streams run on the real clock.
#include "driver_fixture.h"
#include "test_formats.h"

#include <atomic>
#include <thread>

namespace vaudio::test {
namespace {

using VaudioChurnTest = DriverFixture;

TEST_F(VaudioChurnTest, OpenEnableCloseWhileStreamsRun)
{
    VnKsPortStream port;
    const auto format = PcmFormatBytes();
    IMiniportWaveRTStream* render = nullptr;
    IMiniportWaveRTStream* capture = nullptr;
    ASSERT_EQ(VnKsWaveSubdevice(u"PexaWaveSpeaker")->NewStream(&render, &port, 0, false, format.data(), 104),
              STATUS_SUCCESS);
    ASSERT_EQ(VnKsWaveSubdevice(u"PexaWaveMicArray1")->NewStream(&capture, &port, 1, true, format.data(), 104),
              STATUS_SUCCESS);
    MDL* mdls[2] = {};
    ULONG actual, offset;
    int cache;
    ASSERT_EQ(render->AllocateBufferWithNotification(2, 1920, &mdls[0], &actual, &offset, &cache), STATUS_SUCCESS);
    ASSERT_EQ(capture->AllocateBufferWithNotification(2, 1920, &mdls[1], &actual, &offset, &cache), STATUS_SUCCESS);
    render->SetState(KSSTATE_RUN);
    capture->SetState(KSSTATE_RUN);
    std::atomic<bool> done{false};
    std::thread positions([&] {
        KSAUDIO_POSITION position;
        while (!done) {
            render->GetPosition(&position);
            capture->GetPosition(&position);
        }
    });
    std::vector<uint8_t> pcm(4096, 0x5A);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(create(), STATUS_SUCCESS);
        ASSERT_EQ(simple(VAUDIO_IOCTL_OPEN), STATUS_SUCCESS);
        const TestEvent speak = newEvent();
        const TestEvent mic = newEvent();
        ASSERT_EQ(registerData(VAUDIO_EVENT_SPEAK, speak.handle), STATUS_SUCCESS);
        ASSERT_EQ(registerData(VAUDIO_EVENT_MIC, mic.handle), STATUS_SUCCESS);
        ASSERT_EQ(enable(3, 0), STATUS_SUCCESS);
        ioctl(VAUDIO_IOCTL_MIC_WRITE, pcm.data(), 4096, nullptr, 0);
        ioctl(VAUDIO_IOCTL_SPEAK_READ, nullptr, 0, pcm.data(), 4096);
        if (i % 2)
            simple(VAUDIO_IOCTL_CLOSE);
        closeHandle();
        for (HANDLE_K handle : handles)
            VnKsCloseHandle(handle);
        handles.clear();
        for (int fd : watchFds)
            ::close(fd);
        watchFds.clear();
    }
    done = true;
    positions.join();
    render->SetState(KSSTATE_PAUSE);
    capture->SetState(KSSTATE_PAUSE);
    render->FreeBufferWithNotification(mdls[0], 1920);
    capture->FreeBufferWithNotification(mdls[1], 1920);
    render->Release();
    capture->Release();
    EXPECT_EQ(port.livePages, 0);
}

} // namespace
} // namespace vaudio::test
