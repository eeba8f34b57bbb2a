// The stream clock on a stepped performance counter, and what it moves through the rings.
#include "driver_fixture.h"
#include "test_formats.h"

#include <algorithm>
#include <numeric>

namespace vaudio::test {
namespace {

class VaudioStreamClockTest : public DriverFixture {
 protected:
    void SetUp() override
    {
        VnKsUseSteppedClock(true);
        DriverFixture::SetUp();
    }
    void TearDown() override
    {
        for (auto& [stream, mdl] : streams) {
            stream->SetState(KSSTATE_STOP);
            if (mdl)
                stream->FreeBufferWithNotification(mdl, 0);
            stream->Release();
        }
        DriverFixture::TearDown();
    }
    IMiniportWaveRTStream* newStream(bool capture)
    {
        IMiniportWaveRT* wave = VnKsWaveSubdevice(capture ? u"PexaWaveMicArray1" : u"PexaWaveSpeaker");
        const std::vector<uint8_t> format = PcmFormatBytes();
        IMiniportWaveRTStream* stream = nullptr;
        EXPECT_EQ(wave->NewStream(&stream, &port, capture ? 1 : 0, capture, format.data(), 104), STATUS_SUCCESS);
        streams.push_back({stream, nullptr});
        return stream;
    }
    uint8_t* allocate(IMiniportWaveRTStream* stream, ULONG count, ULONG size)
    {
        MDL* mdl = nullptr;
        ULONG actual = 0, offset = 0;
        int cache = 0;
        const NTSTATUS status = count ? stream->AllocateBufferWithNotification(count, size, &mdl, &actual, &offset, &cache)
                                      : stream->AllocateAudioBuffer(size, &mdl, &actual, &offset, &cache);
        EXPECT_EQ(status, STATUS_SUCCESS);
        for (auto& entry : streams)
            if (entry.first == stream)
                entry.second = mdl;
        return mdl ? static_cast<uint8_t*>(mdl->pages) : nullptr;
    }
    void openClient(uint32_t enableMask)
    {
        ASSERT_EQ(create(), STATUS_SUCCESS);
        ASSERT_EQ(simple(VAUDIO_IOCTL_OPEN), STATUS_SUCCESS);
        ASSERT_EQ(enable(enableMask, ~enableMask & 3), STATUS_SUCCESS);
    }
    std::vector<uint8_t> drain()
    {
        std::vector<uint8_t> out(65536);
        const IoResult r = ioctl(VAUDIO_IOCTL_SPEAK_READ, nullptr, 0, out.data(), static_cast<ULONG>(out.size()));
        out.resize(NT_SUCCESS(r.status) ? r.information : 0);
        return out;
    }

    VnKsPortStream port;
    std::vector<std::pair<IMiniportWaveRTStream*, MDL*>> streams;
};

TEST_F(VaudioStreamClockTest, EnabledSpeakerDeliversTheByteRateInBufferOrder)
{
    openClient(VAUDIO_STREAM_SPEAK);
    IMiniportWaveRTStream* stream = newStream(false);
    uint8_t* buffer = allocate(stream, 2, 1920);
    for (int i = 0; i < 1920; ++i)
        buffer[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(stream->SetState(KSSTATE_RUN), STATUS_SUCCESS);
    std::vector<uint8_t> got;
    for (int step = 0; step < 100; ++step) {
        VnKsAdvanceClock(100'000);  // 10 ms
        const auto piece = drain();
        got.insert(got.end(), piece.begin(), piece.end());
    }
    KSAUDIO_POSITION position;
    stream->GetPosition(&position);
    const auto tail = drain();
    got.insert(got.end(), tail.begin(), tail.end());
    ASSERT_EQ(got.size(), 192000u);
    for (size_t i = 0; i < got.size(); i += 997)
        ASSERT_EQ(got[i], static_cast<uint8_t>((i % 1920) * 7)) << i;
}

TEST_F(VaudioStreamClockTest, DisabledSpeakerAdvancesButDeliversNothing)
{
    openClient(0);
    IMiniportWaveRTStream* stream = newStream(false);
    allocate(stream, 2, 1920);
    stream->SetState(KSSTATE_RUN);
    VnKsAdvanceClock(10'000'000);  // 1 s: 200 packets of 5 ms, the 2 ms timer's lag carried over
    ULONG packets = 0;
    ASSERT_EQ(output(stream)->GetPacketCount(&packets), STATUS_SUCCESS);
    EXPECT_GE(packets, 199u);
    EXPECT_LE(packets, 200u);
    EXPECT_TRUE(drain().empty());
}

TEST_F(VaudioStreamClockTest, SpeakerReadReturnsWholeFrames)
{
    openClient(VAUDIO_STREAM_SPEAK);
    IMiniportWaveRTStream* stream = newStream(false);
    allocate(stream, 0, 8);  // a position update moves at most one buffer: 8 bytes
    stream->SetState(KSSTATE_RUN);
    VnKsAdvanceClock(10'000);
    KSAUDIO_POSITION position;
    stream->GetPosition(&position);
    uint8_t out[6];
    EXPECT_EQ(ioctl(VAUDIO_IOCTL_SPEAK_READ, nullptr, 0, out, 6).information, 4u);
}

TEST_F(VaudioStreamClockTest, BufferAllocationRules)
{
    IMiniportWaveRTStream* stream = newStream(false);
    MDL* mdl = nullptr;
    ULONG actual = 0, offset = 0;
    int cache = 0;
    EXPECT_EQ(stream->AllocateBufferWithNotification(2, 1921, &mdl, &actual, &offset, &cache), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(stream->AllocateBufferWithNotification(0, 1920, &mdl, &actual, &offset, &cache), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(stream->AllocateBufferWithNotification(2, 2, &mdl, &actual, &offset, &cache), STATUS_UNSUCCESSFUL);
    ASSERT_EQ(stream->AllocateBufferWithNotification(2, 1922, &mdl, &actual, &offset, &cache), STATUS_SUCCESS);
    EXPECT_EQ(actual, 1920u);
    stream->FreeBufferWithNotification(mdl, actual);
    allocate(stream, 2, 1920);
    ULONG packets = 0;
    EXPECT_EQ(output(stream)->GetPacketCount(&packets), STATUS_SUCCESS);
    EXPECT_EQ(output(stream)->SetWritePacket(1, 0, 0), STATUS_DATA_OVERRUN);
    EXPECT_EQ(output(stream)->SetWritePacket(0, 0x200, 0), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(output(stream)->SetWritePacket(0, 0, 0), STATUS_SUCCESS);
    EXPECT_EQ(port.livePages, 1);
}

TEST_F(VaudioStreamClockTest, NotificationIntervalFollowsBufferAndPackets)
{
    IMiniportWaveRTStream* stream = newStream(false);
    const TestEvent engine = newEvent();
    allocate(stream, 2, 1920);
    PKEVENT event = nullptr;
    ASSERT_EQ(ObReferenceObjectByHandle(engine.handle, 0, KernelMode, &event), STATUS_SUCCESS);
    ASSERT_EQ(stream->RegisterNotificationEvent(event), STATUS_SUCCESS);
    EXPECT_EQ(stream->RegisterNotificationEvent(event), STATUS_UNSUCCESSFUL);
    stream->SetState(KSSTATE_RUN);
    VnKsAdvanceClock(40'000);
    EXPECT_FALSE(consumed(engine.fd)) << "no packet before 5 ms";
    VnKsAdvanceClock(20'000);
    EXPECT_TRUE(consumed(engine.fd));
    stream->SetState(KSSTATE_PAUSE);
    EXPECT_EQ(stream->UnregisterNotificationEvent(event), STATUS_SUCCESS);
    EXPECT_EQ(stream->UnregisterNotificationEvent(event), STATUS_NOT_FOUND);
    ObDereferenceObject(event);
}

TEST_F(VaudioStreamClockTest, CaptureTakesMicrophoneRingThenSilence)
{
    openClient(VAUDIO_STREAM_MIC);
    IMiniportWaveRTStream* stream = newStream(true);
    uint8_t* buffer = allocate(stream, 2, 1920);
    std::fill(buffer, buffer + 1920, 0xEE);
    std::vector<uint8_t> pcm(192);
    std::iota(pcm.begin(), pcm.end(), 1);
    ASSERT_EQ(ioctl(VAUDIO_IOCTL_MIC_WRITE, pcm.data(), 192, nullptr, 0).information, 192u);
    stream->SetState(KSSTATE_RUN);
    VnKsAdvanceClock(60'000);  // one notification: 6 ms = 1152 bytes, of which 192 came from the ring
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), buffer));
    EXPECT_EQ(std::count(buffer + 192, buffer + 1152, 0), 960);
    ULONG packet = 0, flags = 0;
    ULONGLONG counter = 0;
    bool more = true;
    ASSERT_EQ(input(stream)->GetReadPacket(&packet, &flags, &counter, &more), STATUS_SUCCESS);
    EXPECT_EQ(packet, 0u);
    EXPECT_EQ(input(stream)->GetReadPacket(&packet, &flags, &counter, &more), STATUS_DEVICE_NOT_READY);
}

TEST_F(VaudioStreamClockTest, DisabledMicrophoneFillsZeros)
{
    openClient(0);
    IMiniportWaveRTStream* stream = newStream(true);
    uint8_t* buffer = allocate(stream, 2, 1920);
    std::fill(buffer, buffer + 1920, 0xEE);
    stream->SetState(KSSTATE_RUN);
    VnKsAdvanceClock(100'000);
    EXPECT_EQ(std::count(buffer, buffer + 1920, 0), 1920);
}

} // namespace
} // namespace vaudio::test
