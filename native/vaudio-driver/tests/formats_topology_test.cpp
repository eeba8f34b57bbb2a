// Stream admission and formats of the wave filters, and the topology filters' properties.
#include "driver_fixture.h"
#include "test_formats.h"

#include "topology_miniport.h"

namespace vaudio::test {
namespace {

using VaudioFormatsTest = DriverFixture;

TEST_F(VaudioFormatsTest, AdmitsOnlyTheSupportedFormatOnTheHostPin)
{
    IMiniportWaveRT* speaker = VnKsWaveSubdevice(u"PexaWaveSpeaker");
    VnKsPortStream port;
    struct Case {
        std::vector<uint8_t> format;
        ULONG pin;
        NTSTATUS expected;
    };
    const std::vector<Case> cases = {
        {PcmFormatBytes(WAVE_FORMAT_PCM), 0, STATUS_SUCCESS},
        {PcmFormatBytes(WAVE_FORMAT_PCM, 44100), 0, STATUS_NO_MATCH},
        {PcmFormatBytes(WAVE_FORMAT_EXTENSIBLE, 48000, 1), 0, STATUS_NO_MATCH},
        {PcmFormatBytes(), 1, STATUS_NOT_SUPPORTED},
        {WithAttributes(PcmFormatBytes(), ModeAttributeList(KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE, 40)), 0,
         STATUS_SUCCESS},
        // An attribute other than the signal-processing mode.
        {WithAttributes(PcmFormatBytes(), ModeAttributeList(AUDIO_SIGNALPROCESSINGMODE_RAW, 40)), 0,
         STATUS_NOT_SUPPORTED},
        {WithAttributes(PcmFormatBytes(), ModeAttributeList(KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE, 48)), 0,
         STATUS_INVALID_PARAMETER},
        // A list claiming more bytes than were received is refused, not walked.
        {WithAttributes(PcmFormatBytes(), ModeAttributeList(KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE, 40, 4096)), 0,
         STATUS_INVALID_PARAMETER},
    };
    const std::vector<Case>& all = cases;
    for (size_t i = 0; i < all.size(); ++i) {
        IMiniportWaveRTStream* stream = nullptr;
        EXPECT_EQ(speaker->NewStream(&stream, &port, all[i].pin, false, all[i].format.data(),
                                     static_cast<ULONG>(all[i].format.size())),
                  all[i].expected)
            << "case " << i;
        if (stream)
            stream->Release();
    }
}

TEST_F(VaudioFormatsTest, OneStreamPerFilter)
{
    IMiniportWaveRT* mic = VnKsWaveSubdevice(u"PexaWaveMicArray1");
    VnKsPortStream port;
    const auto format = PcmFormatBytes();
    IMiniportWaveRTStream* first = nullptr;
    IMiniportWaveRTStream* second = nullptr;
    ASSERT_EQ(mic->NewStream(&first, &port, 1, true, format.data(), 104), STATUS_SUCCESS);
    EXPECT_EQ(mic->NewStream(&second, &port, 1, true, format.data(), 104), STATUS_INSUFFICIENT_RESOURCES);
    first->Release();
    ASSERT_EQ(mic->NewStream(&second, &port, 1, true, format.data(), 104), STATUS_SUCCESS);
    second->Release();
}

TEST_F(VaudioFormatsTest, NegotiationOfTheMicrophoneFilter)
{
    IMiniportWaveRT* mic = VnKsWaveSubdevice(u"PexaWaveMicArray1");
    IMiniportWaveRT* speaker = VnKsWaveSubdevice(u"PexaWaveSpeaker");
    // The microphone answers its one format whatever the client range asks.
    std::vector<uint8_t> range = PcmFormatBytes(WAVE_FORMAT_PCM, 8000, 1);
    uint8_t result[104] = {};
    ULONG length = 0;
    EXPECT_EQ(mic->DataRangeIntersection(1, range.data(), range.data(), 0, result, &length), STATUS_BUFFER_OVERFLOW);
    EXPECT_EQ(length, 104u);
    ASSERT_EQ(mic->DataRangeIntersection(1, range.data(), range.data(), 104, result, &length), STATUS_SUCCESS);
    EXPECT_EQ(std::memcmp(result, PcmFormatBytes().data(), 104), 0);
    EXPECT_EQ(speaker->DataRangeIntersection(0, range.data(), range.data(), 0, result, &length), STATUS_BUFFER_OVERFLOW);
    EXPECT_EQ(length, 82u);

    auto* modeSource = VnKsQuery<IMiniportAudioSignalProcessing>(mic, IID_IMiniportAudioSignalProcessing);
    ASSERT_NE(modeSource, nullptr);
    GUID_K modes[1];
    ULONG count = 1;
    ASSERT_EQ(modeSource->GetModes(1, modes, &count), STATUS_SUCCESS);
    EXPECT_TRUE(modes[0] == AUDIO_SIGNALPROCESSINGMODE_RAW);
    EXPECT_EQ(modeSource->GetModes(0, modes, &count), STATUS_NOT_SUPPORTED);
    EXPECT_EQ(modeSource->GetModes(2, modes, &count), STATUS_INVALID_PARAMETER);
    modeSource->Release();

    const PCPROPERTY_ITEM item{{0x8C134960, 0x51AD, 0x11CF, {0x87, 0x8A, 0x94, 0xF8, 0x01, 0xC1, 0x00, 0x00}}, 21, 0};
    const std::vector<uint8_t> raw = ModeAttributeList(KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE, 40);
    std::vector<uint8_t> instance(8, 0);
    instance[0] = 1;
    instance.insert(instance.end(), raw.begin(), raw.end());
    std::vector<uint8_t> value(256);
    PCPROPERTY_REQUEST request;
    request.PropertyItem = &item;
    request.Verb = KSPROPERTY_TYPE_GET;
    request.Instance = instance.data();
    request.InstanceSize = static_cast<ULONG>(instance.size());
    request.Value = value.data();
    request.ValueSize = static_cast<ULONG>(value.size());
    ASSERT_EQ(mic->FilterPropertyHandler(&request), STATUS_SUCCESS);
    EXPECT_EQ(request.ValueSize, 104u + raw.size());
    EXPECT_EQ(std::memcmp(value.data() + 104, raw.data(), raw.size()), 0);
    // The default mode is not the microphone's.
    std::memcpy(instance.data() + 8 + 24, &AUDIO_SIGNALPROCESSINGMODE_DEFAULT, 16);
    request.ValueSize = static_cast<ULONG>(value.size());
    EXPECT_EQ(mic->FilterPropertyHandler(&request), STATUS_NOT_SUPPORTED);
    const PCPROPERTY_ITEM component{{0x1464EDA5, 0x6A8F, 0x11D1, {0x9A, 0xA7, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}}, 2, 0};
    request.PropertyItem = &component;
    EXPECT_EQ(mic->FilterPropertyHandler(&request), STATUS_INVALID_DEVICE_REQUEST);
}

TEST_F(VaudioFormatsTest, ProposedFormatProperty)
{
    IMiniportWaveRT* speaker = VnKsWaveSubdevice(u"PexaWaveSpeaker");
    const PCPROPERTY_ITEM item{{0x8C134960, 0x51AD, 0x11CF, {0x87, 0x8A, 0x94, 0xF8, 0x01, 0xC1, 0x00, 0x00}}, 19, 0x202};
    struct Case {
        ULONG pin;
        std::vector<uint8_t> format;
        NTSTATUS expected;
    };
    for (const Case& c : {Case{0, PcmFormatBytes(WAVE_FORMAT_PCM), STATUS_BUFFER_TOO_SMALL},
                          Case{0, PcmFormatBytes(), STATUS_SUCCESS}, Case{0, PcmFormatBytes(WAVE_FORMAT_EXTENSIBLE, 44100), STATUS_NO_MATCH},
                          Case{1, PcmFormatBytes(), STATUS_NOT_SUPPORTED}, Case{5, PcmFormatBytes(), STATUS_INVALID_PARAMETER}}) {
        ULONG instance[2] = {c.pin, 0};
        std::vector<uint8_t> value = c.format;
        PCPROPERTY_REQUEST request;
        request.PropertyItem = &item;
        request.Verb = KSPROPERTY_TYPE_SET;
        request.Instance = instance;
        request.InstanceSize = 8;
        request.Value = value.data();
        request.ValueSize = static_cast<ULONG>(value.size());
        EXPECT_EQ(speaker->FilterPropertyHandler(&request), c.expected) << c.pin << " " << value.size();
    }
}

class VaudioTopologyTest : public DriverFixture {
 protected:
    NTSTATUS node(IMiniportTopology* filter, ULONG id, ULONG verb, ULONG nodeId, ULONG channel, int32_t* value,
                  ULONG valueSize = 4)
    {
        const PCPROPERTY_ITEM item{KSPROPSETID_Audio, id, 0};
        PCPROPERTY_REQUEST request;
        request.PropertyItem = &item;
        request.Node = nodeId;
        request.Verb = verb;
        request.Instance = &channel;
        request.InstanceSize = 4;
        request.Value = value;
        request.ValueSize = valueSize;
        return filter->NodePropertyHandler(&request);
    }
    IMiniportTopology* speaker() { return VnKsTopologySubdevice(u"PexaTopologySpeaker"); }
    IMiniportTopology* mic() { return VnKsTopologySubdevice(u"PexaTopologyMicArray1"); }
};

TEST_F(VaudioTopologyTest, VolumeRoundsToHalfDecibelStepsAndIsShared)
{
    struct Case {
        int32_t set;
        int32_t read;
    };
    for (const Case& c : {Case{-675021, -688128}, Case{3 * 65536, 0}, Case{-120 * 65536, -6291456},
                          Case{-16384, -32768}, Case{-16383, 0}}) {
        int32_t value = c.set;
        ASSERT_EQ(node(speaker(), KSPROPERTY_AUDIO_VOLUMELEVEL, KSPROPERTY_TYPE_SET, 0, 1, &value), STATUS_SUCCESS);
        int32_t read = 1;
        ASSERT_EQ(node(mic(), KSPROPERTY_AUDIO_VOLUMELEVEL, KSPROPERTY_TYPE_GET, 0, 0, &read), STATUS_SUCCESS);
        EXPECT_EQ(read, c.read) << c.set;
    }
    int32_t value = 0;
    EXPECT_EQ(node(speaker(), KSPROPERTY_AUDIO_VOLUMELEVEL, KSPROPERTY_TYPE_SET, 0, 2, &value), STATUS_INVALID_PARAMETER);
    int32_t mute = 1;
    ASSERT_EQ(node(mic(), KSPROPERTY_AUDIO_MUTE, KSPROPERTY_TYPE_SET, 1, 0xFFFFFFFF, &mute), STATUS_SUCCESS);
    int32_t read = 0;
    ASSERT_EQ(node(speaker(), KSPROPERTY_AUDIO_MUTE, KSPROPERTY_TYPE_GET, 1, 0, &read), STATUS_SUCCESS);
    EXPECT_EQ(read, 1);
}

TEST_F(VaudioTopologyTest, VolumeBasicSupportSizes)
{
    std::vector<int32_t> buffer(32);
    EXPECT_EQ(node(speaker(), KSPROPERTY_AUDIO_VOLUMELEVEL, KSPROPERTY_TYPE_BASICSUPPORT, 0, 0, buffer.data(), 40),
              STATUS_SUCCESS);
    EXPECT_EQ(buffer[1], 88) << "DescriptionSize";
    const PCPROPERTY_ITEM item{KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0};
    ULONG channel = 0;
    PCPROPERTY_REQUEST request;
    request.PropertyItem = &item;
    request.Verb = KSPROPERTY_TYPE_BASICSUPPORT;
    request.Instance = &channel;
    request.InstanceSize = 4;
    request.Value = buffer.data();
    request.ValueSize = 88;
    ASSERT_EQ(speaker()->NodePropertyHandler(&request), STATUS_SUCCESS);
    EXPECT_EQ(request.ValueSize, 88u);
    EXPECT_EQ(buffer[14], 0x8000) << "stepping of the first range";
    EXPECT_EQ(buffer[16], -6291456);
}

TEST_F(VaudioTopologyTest, JackAndGeometryReplies)
{
    uint8_t value[64] = {};
    ULONG pin = 0;
    PCPROPERTY_ITEM item{KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, 0};
    PCPROPERTY_REQUEST request;
    request.PropertyItem = &item;
    request.Verb = KSPROPERTY_TYPE_GET;
    request.Instance = &pin;
    request.InstanceSize = 4;
    request.Value = value;
    request.ValueSize = sizeof value;
    EXPECT_EQ(speaker()->FilterPropertyHandler(&request), STATUS_INVALID_DEVICE_REQUEST);
    pin = 1;
    ASSERT_EQ(speaker()->FilterPropertyHandler(&request), STATUS_SUCCESS);
    EXPECT_EQ(request.ValueSize, 36u);
    uint32_t color;
    std::memcpy(&color, value + 12, 4);
    EXPECT_EQ(color, 0x008CC9B3u);

    pin = 0;
    item = {KSPROPSETID_Audio, KSPROPERTY_AUDIO_MIC_ARRAY_GEOMETRY, 0};
    request.ValueSize = 41;
    EXPECT_EQ(mic()->FilterPropertyHandler(&request), STATUS_BUFFER_TOO_SMALL);
    request.ValueSize = 0;
    EXPECT_EQ(mic()->FilterPropertyHandler(&request), STATUS_BUFFER_OVERFLOW);
    EXPECT_EQ(request.ValueSize, 42u);
    item.Id = KSPROPERTY_AUDIO_MIC_SENSITIVITY2;
    request.ValueSize = 4;
    ASSERT_EQ(mic()->FilterPropertyHandler(&request), STATUS_SUCCESS);
    uint32_t sensitivity;
    std::memcpy(&sensitivity, value, 4);
    EXPECT_EQ(sensitivity, 0xFFE88000u);
}

} // namespace
} // namespace vaudio::test
