// The control device as its one client sees it: opens, records, rings and events.
#include "driver_fixture.h"
#include "test_formats.h"

#include <algorithm>

namespace vaudio::test {
namespace {

using VaudioControlDeviceTest = DriverFixture;

TEST_F(VaudioControlDeviceTest, AdmitsOneHandleAndOneExchange)
{
    ASSERT_EQ(create(), STATUS_SUCCESS);
    IRP second;
    second.MajorFunction = IRP_MJ_CREATE;
    EXPECT_EQ(driver.MajorFunction[IRP_MJ_CREATE](control, &second), STATUS_ACCESS_DENIED);
    EXPECT_EQ(simple(VAUDIO_IOCTL_OPEN), STATUS_SUCCESS);
    EXPECT_EQ(simple(VAUDIO_IOCTL_OPEN), STATUS_DEVICE_BUSY);
    EXPECT_EQ(simple(VAUDIO_IOCTL_CLOSE), STATUS_SUCCESS);
    EXPECT_EQ(simple(VAUDIO_IOCTL_OPEN), STATUS_SUCCESS);
    closeHandle();
    EXPECT_EQ(create(), STATUS_SUCCESS) << "a closed handle frees the device for the next client";
}

TEST_F(VaudioControlDeviceTest, RefusesRequestsBeforeOpenAndBadRecords)
{
    ASSERT_EQ(create(), STATUS_SUCCESS);
    const TestEvent event = newEvent();
    EXPECT_EQ(enable(1, 0), STATUS_DEVICE_NOT_READY);
    EXPECT_EQ(registerData(VAUDIO_EVENT_SPEAK, event.handle), STATUS_DEVICE_NOT_READY);
    const VAUDIO_INUSE_EVENT inUse{event.handle};
    EXPECT_EQ(ioctl(VAUDIO_IOCTL_SET_INUSE_EVENT, &inUse, sizeof inUse, nullptr, 0).status, STATUS_SUCCESS)
        << "the in-use event needs no exchange";
    ASSERT_EQ(simple(VAUDIO_IOCTL_OPEN), STATUS_SUCCESS);
    EXPECT_EQ(registerData(2, event.handle), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(registerData(VAUDIO_EVENT_MIC, 0), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(registerData(VAUDIO_EVENT_MIC, 0x7777), STATUS_INVALID_HANDLE);

    struct Case {
        ULONG code;
        ULONG in;
        ULONG out;
        NTSTATUS expected;
    };
    uint8_t buffer[16] = {};
    for (const Case& c : {Case{VAUDIO_IOCTL_SET_DATA_EVENT, 15, 0, STATUS_BUFFER_TOO_SMALL},
                          Case{VAUDIO_IOCTL_SET_ENABLE, 7, 0, STATUS_BUFFER_TOO_SMALL},
                          Case{VAUDIO_IOCTL_SET_INUSE_EVENT, 4, 0, STATUS_BUFFER_TOO_SMALL},
                          Case{VAUDIO_IOCTL_GET_INUSE, 0, 7, STATUS_BUFFER_TOO_SMALL},
                          Case{VAUDIO_IOCTL_SPEAK_READ, 0, 0, STATUS_INVALID_PARAMETER},
                          Case{VAUDIO_IOCTL_MIC_WRITE, 0, 0, STATUS_INVALID_PARAMETER},
                          Case{0x0022A020, 0, 0, STATUS_INVALID_DEVICE_REQUEST}}) {
        const IoResult result = ioctl(c.code, buffer, c.in, buffer, c.out);
        EXPECT_EQ(result.status, c.expected) << std::hex << c.code;
        EXPECT_EQ(result.information, 0u);
    }
}

TEST_F(VaudioControlDeviceTest, EnableMasksClearWins)
{
    ASSERT_EQ(create(), STATUS_SUCCESS);
    ASSERT_EQ(simple(VAUDIO_IOCTL_OPEN), STATUS_SUCCESS);
    ASSERT_EQ(enable(3, 1), STATUS_SUCCESS);
    uint8_t pcm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ioctl(VAUDIO_IOCTL_MIC_WRITE, pcm, 8, nullptr, 0).information, 8u) << "microphone on";
    uint8_t out[8];
    std::memset(out, 0xAA, sizeof out);
    const IoResult read = ioctl(VAUDIO_IOCTL_SPEAK_READ, nullptr, 0, out, sizeof out);
    EXPECT_EQ(read.status, STATUS_SUCCESS);
    EXPECT_EQ(read.information, 0u) << "speaker off";
    EXPECT_EQ(std::count(out, out + 8, 0), 8) << "a disabled read zeroes the buffer";
}

TEST_F(VaudioControlDeviceTest, MicrophoneRingKeepsWholeFramesAndOneByteFree)
{
    ASSERT_EQ(create(), STATUS_SUCCESS);
    ASSERT_EQ(simple(VAUDIO_IOCTL_OPEN), STATUS_SUCCESS);
    ASSERT_EQ(enable(VAUDIO_STREAM_MIC, 0), STATUS_SUCCESS);
    std::vector<uint8_t> pcm(131072, 0x11);
    EXPECT_EQ(ioctl(VAUDIO_IOCTL_MIC_WRITE, pcm.data(), 131072, nullptr, 0).information, 131068u);
    EXPECT_EQ(ioctl(VAUDIO_IOCTL_MIC_WRITE, pcm.data(), 4, nullptr, 0).information, 0u) << "full ring, no error";
}

TEST_F(VaudioControlDeviceTest, InUseFollowsStreamsCreatedBeforeOpen)
{
    IMiniportWaveRT* speaker = VnKsWaveSubdevice(u"PexaWaveSpeaker");
    ASSERT_NE(speaker, nullptr);
    const std::vector<uint8_t> format = PcmFormatBytes();
    VnKsPortStream port;
    IMiniportWaveRTStream* stream = nullptr;
    ASSERT_EQ(speaker->NewStream(&stream, &port, 0, false, format.data(), 104), STATUS_SUCCESS);
    ASSERT_EQ(create(), STATUS_SUCCESS);
    const TestEvent inUseEvent = newEvent();
    const VAUDIO_INUSE_EVENT inUse{inUseEvent.handle};
    ASSERT_EQ(ioctl(VAUDIO_IOCTL_SET_INUSE_EVENT, &inUse, sizeof inUse, nullptr, 0).status, STATUS_SUCCESS);
    VAUDIO_INUSE state{9, 9};
    const IoResult result = ioctl(VAUDIO_IOCTL_GET_INUSE, nullptr, 0, &state, sizeof state);
    EXPECT_EQ(result.information, 8u);
    EXPECT_EQ(state.speak, 1u);
    EXPECT_EQ(state.mic, 0u);
    stream->Release();
    EXPECT_TRUE(consumed(inUseEvent.fd)) << "the end of use is signalled";
    ioctl(VAUDIO_IOCTL_GET_INUSE, nullptr, 0, &state, sizeof state);
    EXPECT_EQ(state.speak, 0u);
}

TEST_F(VaudioControlDeviceTest, HandleCloseReleasesExchangeAndEvents)
{
    ASSERT_EQ(create(), STATUS_SUCCESS);
    ASSERT_EQ(simple(VAUDIO_IOCTL_OPEN), STATUS_SUCCESS);
    const TestEvent speak = newEvent();
    const TestEvent mic = newEvent();
    const TestEvent inUse = newEvent();
    ASSERT_EQ(registerData(VAUDIO_EVENT_SPEAK, speak.handle), STATUS_SUCCESS);
    ASSERT_EQ(registerData(VAUDIO_EVENT_MIC, mic.handle), STATUS_SUCCESS);
    const VAUDIO_INUSE_EVENT record{inUse.handle};
    ASSERT_EQ(ioctl(VAUDIO_IOCTL_SET_INUSE_EVENT, &record, sizeof record, nullptr, 0).status, STATUS_SUCCESS);
    closeHandle();
    for (HANDLE_K handle : handles)
        VnKsCloseHandle(handle);
    handles.clear();
    EXPECT_EQ(VnKsLiveEvents(), 0) << "the driver kept no reference";
    const auto left = VnKsPoolLeaks();
    EXPECT_EQ(std::count(left.begin(), left.end(), "APIC"), 0) << "the exchange is freed";
}

} // namespace
} // namespace vaudio::test
