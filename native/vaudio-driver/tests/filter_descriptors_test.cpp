// The filters' descriptions as the port reads them, and property requests routed through them.
#include "driver_fixture.h"
#include "test_formats.h"

#include "filter_descriptors.h"
#include "topology_miniport.h"

#include <cstring>

namespace vaudio::test {
namespace {

using VaudioDescriptorTest = DriverFixture;

std::string pinText(const PCPIN_DESCRIPTOR& p)
{
    return std::to_string(p.MaxGlobalInstanceCount) + "/" + std::to_string(p.MaxFilterInstanceCount) + "/" +
           std::to_string(p.MinFilterInstanceCount) + (p.DataFlow == KSPIN_DATAFLOW_IN ? " in" : " out") +
           (p.Communication == KSPIN_COMMUNICATION_SINK ? " sink" : " none") + " ranges " +
           std::to_string(p.DataRangesCount);
}

std::string connectionsText(const PCFILTER_DESCRIPTOR& d)
{
    std::string text;
    const auto node = [](ULONG n) { return n == PCFILTER_NODE ? std::string("F") : std::to_string(n); };
    for (ULONG i = 0; i < d.ConnectionCount; ++i) {
        const PCCONNECTION_DESCRIPTOR& c = d.Connections[i];
        text += node(c.FromNode) + ":" + std::to_string(c.FromNodePin) + ">" + node(c.ToNode) + ":" +
                std::to_string(c.ToNodePin) + " ";
    }
    return text;
}

TEST_F(VaudioDescriptorTest, PortsHoldTheDescriptionsOfTheFourFilters)
{
    const PCFILTER_DESCRIPTOR* speaker = VnKsFilterDescriptor(u"PexaWaveSpeaker");
    const PCFILTER_DESCRIPTOR* mic = VnKsFilterDescriptor(u"PexaWaveMicArray1");
    const PCFILTER_DESCRIPTOR* speakerTopology = VnKsFilterDescriptor(u"PexaTopologySpeaker");
    const PCFILTER_DESCRIPTOR* micTopology = VnKsFilterDescriptor(u"PexaTopologyMicArray1");
    ASSERT_TRUE(speaker && mic && speakerTopology && micTopology);

    ASSERT_EQ(speaker->PinCount, 2u);
    EXPECT_EQ(pinText(speaker->Pins[0]), "1/1/0 in sink ranges 2");
    EXPECT_EQ(pinText(speaker->Pins[1]), "0/0/0 out none ranges 1");
    EXPECT_EQ(speaker->NodeCount, 0u);
    EXPECT_EQ(connectionsText(*speaker), "F:0>F:1 ");
    EXPECT_EQ(speaker->AutomationTable->PropertyCount, 2u);

    ASSERT_EQ(mic->PinCount, 2u);
    EXPECT_EQ(pinText(mic->Pins[0]), "0/0/0 in none ranges 1");
    EXPECT_EQ(pinText(mic->Pins[1]), "1/1/0 out sink ranges 2");
    ASSERT_NE(mic->Pins[1].Name, nullptr);
    EXPECT_EQ(mic->Pins[1].Name->Data1, 0x185FEDFAu);
    ASSERT_EQ(mic->NodeCount, 1u);
    EXPECT_TRUE(*mic->Nodes[0].Type == KSNODETYPE_ADC);
    EXPECT_EQ(connectionsText(*mic), "F:0>0:1 0:0>F:1 ");
    EXPECT_EQ(mic->AutomationTable->PropertyCount, 3u);

    for (const PCFILTER_DESCRIPTOR* topology : {speakerTopology, micTopology}) {
        ASSERT_EQ(topology->NodeCount, 2u);
        EXPECT_TRUE(*topology->Nodes[0].Type == KSNODETYPE_VOLUME);
        EXPECT_TRUE(*topology->Nodes[1].Type == KSNODETYPE_MUTE);
        EXPECT_EQ(connectionsText(*topology), "F:0>0:1 0:0>1:1 1:0>F:1 ");
        EXPECT_EQ(pinText(topology->Pins[0]), "0/0/0 in none ranges 1");
        EXPECT_EQ(pinText(topology->Pins[1]), "0/0/0 out none ranges 1");
    }
    EXPECT_EQ(speakerTopology->Pins[1].Category->Data1, 0xDFF21CE1u) << "the speaker pin";
    EXPECT_EQ(micTopology->Pins[0].Category->Data1, 0xDFF21BE5u) << "the microphone array pin";
    EXPECT_EQ(speakerTopology->Nodes[0].Name->Data1, 0x185FEDE3u);
    EXPECT_EQ(micTopology->Nodes[1].Name->Data1, 0x185FEDEEu);
    EXPECT_EQ(speakerTopology->AutomationTable->PropertyCount, 2u);
    EXPECT_EQ(micTopology->AutomationTable->PropertyCount, 5u);
}

TEST_F(VaudioDescriptorTest, HostPinRangesCarryThePcmRangeAndItsModeAttribute)
{
    const PCPIN_DESCRIPTOR& host = VnKsFilterDescriptor(u"PexaWaveSpeaker")->Pins[0];
    KSDATARANGE_AUDIO range;
    std::memcpy(&range, host.DataRanges[0], sizeof range);
    EXPECT_EQ(range.DataRange.FormatSize, 88u);
    EXPECT_EQ(range.DataRange.Flags, KSDATAFORMAT_ATTRIBUTES);
    EXPECT_TRUE(range.DataRange.SubFormat == KSDATAFORMAT_SUBTYPE_PCM);
    EXPECT_EQ(range.MaximumChannels, 2u);
    EXPECT_EQ(range.MinimumBitsPerSample, 16u);
    EXPECT_EQ(range.MaximumSampleFrequency, 48000u);
    KSMULTIPLE_ITEM list;
    std::memcpy(&list, host.DataRanges[1], sizeof list);
    EXPECT_EQ(list.Count, 1u);
    KSATTRIBUTE attribute;
    std::memcpy(&attribute, static_cast<const uint8_t*>(host.DataRanges[1]) + sizeof list, sizeof attribute);
    EXPECT_EQ(attribute.Size, 24u);
    EXPECT_EQ(attribute.Flags, 0u) << "optional";
    EXPECT_TRUE(attribute.Attribute == KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE);
    const KSDATARANGE& analog = AnalogRange();
    EXPECT_EQ(analog.FormatSize, 64u);
    EXPECT_TRUE(analog.Specifier == KSDATAFORMAT_SPECIFIER_NONE);
    // The speaker's intersection compares the channel counts of the two ranges.
    uint8_t result[104];
    ULONG length = 0;
    EXPECT_EQ(VnKsWaveSubdevice(u"PexaWaveSpeaker")
                  ->DataRangeIntersection(0, &PcmRange(), &PcmRange(), sizeof result, result, &length),
              STATUS_NOT_IMPLEMENTED)
        << "equal channel counts leave the intersection to the port";
}

TEST_F(VaudioDescriptorTest, PropertyRequestsReachTheHandlersTheTablesName)
{
    // The microphone filter lists the component id, whose handler refuses it.
    PCPROPERTY_ITEM componentId{KSPROPSETID_General, KSPROPERTY_GENERAL_COMPONENTID, 0};
    uint8_t value[64] = {};
    PCPROPERTY_REQUEST request;
    request.PropertyItem = &componentId;
    request.Verb = KSPROPERTY_TYPE_GET;
    request.Value = value;
    request.ValueSize = sizeof value;
    EXPECT_EQ(VnKsFilterProperty(u"PexaWaveMicArray1", &request), STATUS_INVALID_DEVICE_REQUEST);
    EXPECT_EQ(request.MajorTarget, VnKsWaveSubdevice(u"PexaWaveMicArray1"));
    request.PropertyItem = &componentId;
    EXPECT_EQ(VnKsFilterProperty(u"PexaWaveSpeaker", &request), STATUS_NOT_FOUND) << "not in the speaker's table";

    // Volume on node 0 of the speaker topology, read back on the microphone's node 0.
    PCPROPERTY_ITEM volume{KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0};
    ULONG channel = 0xFFFFFFFF;
    int32_t level = -10 * 65536;
    PCPROPERTY_REQUEST set;
    set.PropertyItem = &volume;
    set.Node = 0;
    set.Verb = KSPROPERTY_TYPE_SET;
    set.Instance = &channel;
    set.InstanceSize = 4;
    set.Value = &level;
    set.ValueSize = 4;
    ASSERT_EQ(VnKsFilterProperty(u"PexaTopologySpeaker", &set), STATUS_SUCCESS);
    int32_t read = 0;
    PCPROPERTY_REQUEST get = set;
    get.PropertyItem = &volume;
    get.Verb = KSPROPERTY_TYPE_GET;
    get.Value = &read;
    ASSERT_EQ(VnKsFilterProperty(u"PexaTopologyMicArray1", &get), STATUS_SUCCESS);
    EXPECT_EQ(read, -10 * 65536);
    get.PropertyItem = &volume;
    get.Node = 1;
    EXPECT_EQ(VnKsFilterProperty(u"PexaTopologyMicArray1", &get), STATUS_NOT_FOUND) << "node 1 is the mute node";
    get.PropertyItem = &volume;
    get.Node = 7;
    EXPECT_EQ(VnKsFilterProperty(u"PexaTopologyMicArray1", &get), STATUS_NOT_FOUND);

    // The speaker's jack on pin 1, through the filter's table.
    PCPROPERTY_ITEM jack{KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, 0};
    ULONG pin = 1;
    uint8_t jackValue[36] = {};
    PCPROPERTY_REQUEST jackRequest;
    jackRequest.PropertyItem = &jack;
    jackRequest.Verb = KSPROPERTY_TYPE_GET;
    jackRequest.Instance = &pin;
    jackRequest.InstanceSize = 4;
    jackRequest.Value = jackValue;
    jackRequest.ValueSize = sizeof jackValue;
    ASSERT_EQ(VnKsFilterProperty(u"PexaTopologySpeaker", &jackRequest), STATUS_SUCCESS);
    EXPECT_EQ(jackRequest.ValueSize, 36u);
    EXPECT_EQ(VnKsFilterProperty(u"PexaNoSuchFilter", &jackRequest), STATUS_INVALID_DEVICE_REQUEST);
}

TEST_F(VaudioDescriptorTest, DescribedHandlersRefuseARequestWithoutATarget)
{
    const PCPROPERTY_ITEM& item = SpeakerWaveDescriptor().AutomationTable->Properties[0];
    PCPROPERTY_REQUEST request;
    request.PropertyItem = &item;
    EXPECT_EQ(item.Handler(&request), STATUS_INVALID_PARAMETER);
    const PCPROPERTY_ITEM& node = SpeakerTopologyDescriptor().Nodes[0].AutomationTable->Properties[0];
    EXPECT_EQ(node.Handler(&request), STATUS_INVALID_PARAMETER);
}

} // namespace
} // namespace vaudio::test
