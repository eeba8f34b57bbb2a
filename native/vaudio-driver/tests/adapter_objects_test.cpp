// The adapter's object model and what it registers with the port class: interface queries,
// subdevices and their limit, physical connections, device interfaces, power, trace events,
// content rights and the framework objects.
#include "driver_fixture.h"
#include "test_formats.h"

#include "audio_adapter.h"
#include "topology_miniport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vaudio::test {
namespace {

constexpr GUID_K kUnknownIid{0x01020304, 0x0506, 0x0708, {1, 2, 3, 4, 5, 6, 7, 8}};

class VaudioAdapterTest : public DriverFixture {
 protected:
    IAudioAdapter* adapter()
    {
        IAudioAdapter* a = nullptr;
        std::memcpy(&a, static_cast<uint8_t*>(VnKsAdapterDevice()->DeviceExtension) + 40, sizeof a);
        return a;
    }
    IMiniportWaveRTStream* stream(bool capture)
    {
        IMiniportWaveRT* wave = VnKsWaveSubdevice(capture ? u"PexaWaveMicArray1" : u"PexaWaveSpeaker");
        const auto format = PcmFormatBytes();
        IMiniportWaveRTStream* s = nullptr;
        EXPECT_EQ(wave->NewStream(&s, &port, capture ? 1 : 0, capture, format.data(), 104), STATUS_SUCCESS);
        return s;
    }
    // Whether `object` answers `iid`; a hit adds exactly one reference, given back here.
    template <typename T>
    static bool answers(T* object, REFIID iid)
    {
        void* out = reinterpret_cast<void*>(1);
        const NTSTATUS status = object->QueryInterface(iid, &out);
        if (!NT_SUCCESS(status)) {
            EXPECT_EQ(status, STATUS_INVALID_PARAMETER);
            EXPECT_EQ(out, nullptr) << "a miss leaves a null interface";
            return false;
        }
        static_cast<IUnknownK*>(out)->Release();
        return true;
    }
    VnKsPortStream port;
};

TEST_F(VaudioAdapterTest, ObjectsAnswerTheirInterfacesOnly)
{
    IAudioAdapter* a = adapter();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(answers(a, IID_IUnknown));
    EXPECT_TRUE(answers(a, IID_IAudioAdapter));
    EXPECT_TRUE(answers(a, IID_IAdapterPowerManagement));
    EXPECT_FALSE(answers(a, IID_IMiniportWaveRT));

    IMiniportWaveRT* wave = VnKsWaveSubdevice(u"PexaWaveSpeaker");
    for (REFIID iid : {IID_IUnknown, IID_IMiniport, IID_IMiniportWaveRT, IID_IMiniportAudioSignalProcessing})
        EXPECT_TRUE(answers(wave, iid));
    EXPECT_FALSE(answers(wave, IID_IMiniportTopology));
    EXPECT_FALSE(answers(wave, kUnknownIid));

    IMiniportTopology* topology = VnKsTopologySubdevice(u"PexaTopologyMicArray1");
    for (REFIID iid : {IID_IUnknown, IID_IMiniport, IID_IMiniportTopology})
        EXPECT_TRUE(answers(topology, iid));
    EXPECT_FALSE(answers(topology, IID_IMiniportWaveRT));
    EXPECT_EQ(topology->DataRangeIntersection(0, nullptr, nullptr, 0, nullptr, nullptr), STATUS_NOT_IMPLEMENTED);

    IMiniportWaveRTStream* render = stream(false);
    IMiniportWaveRTStream* capture = stream(true);
    for (REFIID iid : {IID_IUnknown, IID_IMiniportWaveRTStream, IID_IMiniportWaveRTStreamNotification,
                       IID_IMiniportWaveRTOutputStream, IID_IDrmAudioStream})
        EXPECT_TRUE(answers(render, iid) && answers(capture, iid));
    EXPECT_FALSE(answers(render, IID_IMiniportWaveRTInputStream)) << "only a capture stream reads packets";
    EXPECT_TRUE(answers(capture, IID_IMiniportWaveRTInputStream));
    EXPECT_EQ(render->SetFormat(nullptr), STATUS_NOT_SUPPORTED);
    KSRTAUDIO_HWLATENCY latency{1, 1, 1};
    render->GetHWLatency(&latency);
    EXPECT_EQ(latency.FifoSize + latency.ChipsetDelay + latency.CodecDelay, 0u);
    EXPECT_EQ(render->GetPositionRegister(nullptr), STATUS_NOT_IMPLEMENTED);
    EXPECT_EQ(render->GetClockRegister(nullptr), STATUS_NOT_IMPLEMENTED);
    // One reference each: the last release destroys the stream and frees the filter for another.
    EXPECT_EQ(render->Release(), 0u);
    EXPECT_EQ(capture->Release(), 0u);
    capture = stream(true);
    capture->Release();
}

TEST_F(VaudioAdapterTest, EndpointsRegisterFourSubdevicesAndTheirConnections)
{
    EXPECT_EQ(VnKsSubdeviceNames(), (std::vector<std::string>{"PexaTopologySpeaker", "PexaWaveSpeaker",
                                                               "PexaTopologyMicArray1", "PexaWaveMicArray1"}));
    // Interfaces stay registered across devices, as on the system; this start added the last four.
    const std::vector<std::string> interfaces = VnKsDeviceInterfaces();
    ASSERT_GE(interfaces.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(interfaces.end() - 4, interfaces.end()), VnKsSubdeviceNames())
        << "one audio interface per filter, named after it";
    EXPECT_EQ(VnKsPhysicalConnections(), (std::vector<std::string>{"PexaWaveSpeaker:1->PexaTopologySpeaker:0",
                                                                    "PexaTopologyMicArray1:1->PexaWaveMicArray1:0"}));
    EXPECT_EQ(VnKsWdfLiveObjects(), 2) << "the framework driver and the adapter's framework device";
    EXPECT_EQ(VnKsPortEventsGenerated(), 0u) << "the topology filters raise no event";

    // A second install of an endpoint reuses what is there.
    IUnknownK* topologyPort = nullptr;
    IUnknownK* waveMiniport = nullptr;
    ASSERT_EQ(adapter()->InstallEndpoint(nullptr, SpeakerPair(), nullptr, &topologyPort, nullptr, nullptr,
                                         &waveMiniport),
              STATUS_SUCCESS);
    ASSERT_NE(topologyPort, nullptr);
    ASSERT_NE(waveMiniport, nullptr);
    EXPECT_TRUE(answers(waveMiniport, IID_IMiniportWaveRT));
    topologyPort->Release();
    waveMiniport->Release();
    EXPECT_EQ(VnKsDeviceInterfaces().size(), interfaces.size());
    EXPECT_EQ(VnKsPhysicalConnections().size(), 3u) << "the links are registered again";
}

NTSTATUS failingCreate(IUnknownK** out, REFCLSID, IUnknownK*, POOL_FLAGS, IUnknownK*, void*, const EndpointPair*)
{
    *out = nullptr;
    return STATUS_INSUFFICIENT_RESOURCES;
}

TEST_F(VaudioAdapterTest, TheFifthSubdeviceIsRefusedAndAFailedEndpointLeavesNothing)
{
    IAudioAdapter* a = adapter();
    IUnknownK* portUnknown = nullptr;
    IUnknownK* miniportUnknown = nullptr;
    EXPECT_EQ(a->AddSubdevice(nullptr, u"PexaTopologyExtra", nullptr, CLSID_PortTopology, CLSID_PortTopology,
                              CreateTopologyMiniport, 0, nullptr, nullptr, &SpeakerPair(), nullptr,
                              IID_IPortTopology, nullptr, &portUnknown, &miniportUnknown),
              STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_EQ(portUnknown, nullptr);
    EXPECT_EQ(VnKsSubdeviceNames().size(), 4u);

    // With one place free, an endpoint whose wave filter cannot be made unregisters its topology.
    IUnknownK* speakerTopology = nullptr;
    ASSERT_EQ(a->InstallEndpoint(nullptr, SpeakerPair(), nullptr, &speakerTopology, nullptr, nullptr, nullptr),
              STATUS_SUCCESS);
    ASSERT_EQ(a->RemoveSubdevice(speakerTopology), STATUS_SUCCESS);
    speakerTopology->Release();
    EXPECT_EQ(a->RemoveSubdevice(nullptr), STATUS_SUCCESS);
    EndpointPair broken = MicrophonePair();
    broken.topologyName = u"PexaTopologyOther";
    broken.waveName = u"PexaWaveOther";
    broken.waveCreate = failingCreate;
    EXPECT_EQ(a->InstallEndpoint(nullptr, broken, nullptr, nullptr, nullptr, nullptr, nullptr),
              STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_EQ(VnKsSubdeviceNames(),
              (std::vector<std::string>{"PexaWaveSpeaker", "PexaTopologyMicArray1", "PexaWaveMicArray1"}));
}

TEST_F(VaudioAdapterTest, UnlinkingRemovesTheConnectionsOfAPair)
{
    IUnknownK *topologyPort = nullptr, *wavePort = nullptr;
    ASSERT_EQ(adapter()->InstallEndpoint(nullptr, MicrophonePair(), nullptr, &topologyPort, &wavePort, nullptr,
                                         nullptr),
              STATUS_SUCCESS);
    const PhysicalLink links[] = {{1, 0, 0}, {5, 5, 9}};
    // The install registered the link once more; each unlink takes one copy away.
    EXPECT_EQ(adapter()->UnlinkFilters(topologyPort, wavePort, links, 1), STATUS_SUCCESS);
    EXPECT_EQ(VnKsPhysicalConnections(), (std::vector<std::string>{"PexaWaveSpeaker:1->PexaTopologySpeaker:0",
                                                                    "PexaTopologyMicArray1:1->PexaWaveMicArray1:0"}));
    EXPECT_EQ(adapter()->UnlinkFilters(topologyPort, wavePort, links, 1), STATUS_SUCCESS);
    EXPECT_EQ(VnKsPhysicalConnections(), (std::vector<std::string>{"PexaWaveSpeaker:1->PexaTopologySpeaker:0"}));
    EXPECT_EQ(adapter()->UnlinkFilters(topologyPort, wavePort, links, 1), STATUS_NOT_FOUND) << "the last result";
    EXPECT_EQ(adapter()->UnlinkFilters(topologyPort, wavePort, links + 1, 1), STATUS_SUCCESS)
        << "an unknown direction is skipped";
    topologyPort->Release();
    wavePort->Release();
}

TEST_F(VaudioAdapterTest, PowerStatesAreRecordedWithinD0ToD3)
{
    auto* concrete = static_cast<AudioAdapter*>(adapter());
    EXPECT_EQ(concrete->powerState(), 1u);
    EXPECT_EQ(VnKsRequestPowerState(4), STATUS_SUCCESS);
    EXPECT_EQ(concrete->powerState(), 4u);
    EXPECT_EQ(VnKsRequestPowerState(7), STATUS_SUCCESS);
    EXPECT_EQ(concrete->powerState(), 4u) << "a state outside D0..D3 is not recorded";
    EXPECT_EQ(VnKsRequestPowerState(1), STATUS_SUCCESS);
    EXPECT_EQ(concrete->powerState(), 1u);
    EXPECT_EQ(concrete->QueryDeviceCapabilities(nullptr), STATUS_SUCCESS);
}

TEST_F(VaudioAdapterTest, StreamsTraceGlitchesAndWritePositions)
{
    VnKsUseSteppedClock(true);
    IMiniportWaveRTStream* render = stream(false);
    MDL* mdl = nullptr;
    ULONG actual = 0, offset = 0;
    int cache = 0;
    ASSERT_EQ(render->AllocateBufferWithNotification(2, 1920, &mdl, &actual, &offset, &cache), STATUS_SUCCESS);
    render->SetState(KSSTATE_RUN);
    const ULONGLONG glitches = VnKsEtwEventCount(kTraceGlitch);
    VnKsAdvanceClock(60'000);  // one 5 ms packet without an announced write
    EXPECT_EQ(VnKsEtwEventCount(kTraceGlitch), glitches + 1);
    ULONG packets = 0;
    ASSERT_EQ(output(render)->GetPacketCount(&packets), STATUS_SUCCESS);
    const ULONGLONG writes = VnKsEtwEventCount(kTraceBufferWritePosition);
    ASSERT_EQ(output(render)->SetWritePacket(packets + 1, 0, 0), STATUS_SUCCESS);
    EXPECT_EQ(VnKsEtwEventCount(kTraceBufferWritePosition), writes + 1);
    const VnKsEtwEvent written = VnKsLastEtwEvent(kTraceBufferWritePosition);
    EXPECT_EQ(written.data[1], 0u) << "the previous write position";
    EXPECT_EQ(written.data[2], 960u * ((packets + 1) % 2)) << "the packet's offset in the buffer";
    VnKsAdvanceClock(50'000);
    EXPECT_EQ(VnKsEtwEventCount(kTraceGlitch), glitches + 1) << "an announced packet is no glitch";
    render->SetState(KSSTATE_PAUSE);
    render->FreeBufferWithNotification(mdl, actual);
    render->Release();
}

TEST_F(VaudioAdapterTest, ContentRightsCombineTheRenderStreams)
{
    VnKsSetContentRights(5, {1, 0, 0});
    VnKsSetContentRights(6, {0, 0, 1});
    auto* wave = static_cast<WaveMiniport*>(VnKsWaveSubdevice(u"PexaWaveSpeaker"));
    IMiniportWaveRTStream* render = stream(false);
    auto* drm = VnKsQuery<IDrmAudioStream>(render, IID_IDrmAudioStream);
    ASSERT_NE(drm, nullptr);
    ASSERT_EQ(drm->SetContentId(5, nullptr), STATUS_SUCCESS);
    const ULONG first = wave->combinedContentId();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(wave->contentRights().CopyProtect, 1);
    ASSERT_EQ(drm->SetContentId(6, nullptr), STATUS_SUCCESS);
    EXPECT_NE(wave->combinedContentId(), first);
    EXPECT_EQ(wave->contentRights().DigitalOutputDisable, 1);
    EXPECT_EQ(wave->contentRights().CopyProtect, 0);
    EXPECT_EQ(VnKsLiveContentIds().size(), 1u) << "the previous combined id was destroyed";
    drm->Release();

    // The microphone has no content rights: the id is put back.
    IMiniportWaveRTStream* capture = stream(true);
    auto* captureDrm = VnKsQuery<IDrmAudioStream>(capture, IID_IDrmAudioStream);
    EXPECT_EQ(captureDrm->SetContentId(9, nullptr), STATUS_UNSUCCESSFUL);
    captureDrm->Release();
    capture->Release();
    render->Release();
    EXPECT_EQ(VnKsLiveContentIds().size(), 1u) << "kept while the filter lives";
}

TEST_F(VaudioAdapterTest, DeviceDescriptionAsksForBusMasterScatterGather)
{
    DEVICE_DESCRIPTION description;
    std::memset(&description, 0xFF, sizeof description);
    ASSERT_EQ(VnKsWaveSubdevice(u"PexaWaveMicArray1")->GetDeviceDescription(&description), STATUS_SUCCESS);
    EXPECT_TRUE(description.Master);
    EXPECT_TRUE(description.ScatterGather);
    EXPECT_TRUE(description.Dma32BitAddresses);
    EXPECT_FALSE(description.Dma64BitAddresses);
    EXPECT_FALSE(description.DemandMode);
    EXPECT_EQ(description.InterfaceType, PCIBus);
    EXPECT_EQ(description.MaximumLength, 0xFFFFFFFFu);
    EXPECT_EQ(description.DmaChannel, 0u);
}

// A topology port that offers no event interface.
class PortWithoutEvents final : public IPortTopology {
 public:
    NTSTATUS QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return STATUS_INVALID_PARAMETER;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    NTSTATUS Init(DEVICE_OBJECT*, IRP*, IUnknownK*, IUnknownK*, void*) override { return STATUS_SUCCESS; }
};

TEST_F(VaudioAdapterTest, TopologyInitNeedsTheAdapterAndThePortEvents)
{
    IUnknownK* miniport = nullptr;
    ASSERT_EQ(CreateTopologyMiniport(&miniport, CLSID_PortTopology, nullptr, POOL_FLAG_NON_PAGED, adapter(), nullptr,
                                     &MicrophonePair()),
              STATUS_SUCCESS);
    auto* topology = VnKsQuery<IMiniportTopology>(miniport, IID_IMiniportTopology);
    PortWithoutEvents port;
    const ULONG before = adapter()->AddRef() - 1;
    adapter()->Release();
    EXPECT_EQ(topology->Init(adapter(), nullptr, &port), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(adapter()->AddRef() - 1, before) << "the adapter reference taken for the query went back";
    adapter()->Release();
    // Unbound, its handlers refuse rather than touch a missing adapter.
    const PCPROPERTY_ITEM item{KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, 0};
    ULONG channel = 0;
    int32_t value = 0;
    PCPROPERTY_REQUEST request;
    request.PropertyItem = &item;
    request.Verb = KSPROPERTY_TYPE_GET;
    request.Node = 0;
    request.Instance = &channel;
    request.InstanceSize = 4;
    request.Value = &value;
    request.ValueSize = 4;
    EXPECT_EQ(topology->NodePropertyHandler(&request), STATUS_INVALID_DEVICE_STATE);
    topology->Release();
    EXPECT_EQ(miniport->Release(), 0u);
    EXPECT_EQ(CreateTopologyMiniport(&miniport, CLSID_PortTopology, nullptr, POOL_FLAG_NON_PAGED, adapter(), nullptr,
                                     nullptr),
              STATUS_INVALID_PARAMETER);
}

TEST_F(VaudioAdapterTest, StopAndStartAgainReinstallsTheEndpoints)
{
    EXPECT_EQ(VnKsStartAdapter(), STATUS_DEVICE_BUSY) << "one adapter at a time";
    EXPECT_EQ(pnp(IRP_MN_STOP_DEVICE), STATUS_SUCCESS);
    EXPECT_TRUE(VnKsSubdeviceNames().empty());
    EXPECT_FALSE(AudioAdapter::Exists());
    EXPECT_EQ(VnKsWdfLiveObjects(), 1) << "the adapter's framework device went with it";
    ASSERT_EQ(VnKsStartAdapter(), STATUS_SUCCESS);
    EXPECT_EQ(VnKsSubdeviceNames().size(), 4u);
}

TEST_F(VaudioAdapterTest, ControlDeviceOutlivesARemovalWhileTheAdapterIsHeld)
{
    // The filters still hold the adapter while the driver handles the remove request, so
    // its presence check finds it and the control device stays until the driver unloads.
    ASSERT_EQ(pnp(IRP_MN_REMOVE_DEVICE), STATUS_SUCCESS);
    EXPECT_FALSE(AudioAdapter::Exists());
    EXPECT_NE(VnKsDeviceByLink(u"\\DosDevices\\VaudioDriverIpc"), nullptr);
    VnKsDeleteAdapterDevice();
    driver.DriverUnload(&driver);
    driver.DriverUnload = nullptr;
    EXPECT_EQ(VnKsDeviceByLink(u"\\DosDevices\\VaudioDriverIpc"), nullptr);
}

// Entry and add device only; each test starts the device itself.
class VaudioStartTest : public ::testing::Test {
 protected:
    void TearDown() override
    {
        if (VnKsAdapterDevice()) {
            IRP irp;
            irp.MajorFunction = IRP_MJ_PNP;
            irp.MinorFunction = IRP_MN_REMOVE_DEVICE;
            driver.MajorFunction[IRP_MJ_PNP](VnKsAdapterDevice(), &irp);
            VnKsDeleteAdapterDevice();
        }
        if (driver.DriverUnload)
            driver.DriverUnload(&driver);
        EXPECT_TRUE(VnKsPoolLeaks().empty());
        EXPECT_EQ(VnKsLivePorts(), 0);
        EXPECT_EQ(VnKsWdfLiveObjects(), 0);
        EXPECT_EQ(VnKsLiveDevices(), 0);
    }
    DRIVER_OBJECT driver;
    DEVICE_OBJECT physical;
};

TEST_F(VaudioStartTest, AFailedStartLeavesNoAdapterBehind)
{
    ASSERT_EQ(DriverEntry(&driver, u"\\Registry\\Machine\\vaudio-driver"), STATUS_SUCCESS);
    ASSERT_EQ(driver.AddDevice(&driver, &physical), STATUS_SUCCESS);
    VnKsWdfFailNextDeviceCreate(STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_EQ(VnKsStartAdapter(), STATUS_INSUFFICIENT_RESOURCES);
    EXPECT_FALSE(AudioAdapter::Exists());
    EXPECT_TRUE(VnKsSubdeviceNames().empty());
    VnKsFailAllocations(VnKsTag("MSAS"), 1);
    EXPECT_EQ(VnKsStartAdapter(), STATUS_INSUFFICIENT_RESOURCES);
    VnKsFailAllocations(VnKsTag("MNTR"), 1);
    EXPECT_EQ(VnKsStartAdapter(), STATUS_INSUFFICIENT_RESOURCES) << "the microphone's topology cannot be made";
    // The speaker's filters stay with the port class until the failed device is removed.
    EXPECT_EQ(VnKsSubdeviceNames(), (std::vector<std::string>{"PexaTopologySpeaker", "PexaWaveSpeaker"}));
    IRP remove;
    remove.MajorFunction = IRP_MJ_PNP;
    remove.MinorFunction = IRP_MN_REMOVE_DEVICE;
    driver.MajorFunction[IRP_MJ_PNP](VnKsAdapterDevice(), &remove);
    EXPECT_TRUE(VnKsSubdeviceNames().empty());
    EXPECT_FALSE(AudioAdapter::Exists());
    VnKsDeleteAdapterDevice();
    ASSERT_EQ(driver.AddDevice(&driver, &physical), STATUS_SUCCESS);
    EXPECT_EQ(VnKsStartAdapter(), STATUS_SUCCESS);
}

TEST_F(VaudioStartTest, ASecondAdapterDeviceIsBusyAndTheStateIsQueriedAgain)
{
    ASSERT_EQ(DriverEntry(&driver, u"\\Registry\\Machine\\vaudio-driver"), STATUS_SUCCESS);
    ASSERT_EQ(driver.AddDevice(&driver, &physical), STATUS_SUCCESS);
    const int before = VnKsDeviceStateInvalidations();
    DEVICE_OBJECT second;
    EXPECT_EQ(driver.AddDevice(&driver, &second), STATUS_DEVICE_BUSY);
    EXPECT_EQ(VnKsDeviceStateInvalidations(), before + 1);
}

TEST_F(VaudioStartTest, TheCallLogShowsTheFrameworkAndPortClassSequence)
{
    char pattern[] = "/tmp/vaudio-calls-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    setenv("VN_KS_CALL_LOG", pattern, 1);
    ASSERT_EQ(DriverEntry(&driver, u"\\Registry\\Machine\\vaudio-driver"), STATUS_SUCCESS);
    ASSERT_EQ(driver.AddDevice(&driver, &physical), STATUS_SUCCESS);
    ASSERT_EQ(VnKsStartAdapter(), STATUS_SUCCESS);
    unsetenv("VN_KS_CALL_LOG");
    std::stringstream text;
    text << std::ifstream(pattern).rdbuf();
    std::remove(pattern);
    const std::string log = text.str();
    const char* expected[] = {
        // No add-device or unload callback, no dispatch override, the adapter's pool tag.
        R"({"call":"WdfDriverCreate","args":{"version":"1.15","flags":2,"tag":1967225171,"deviceAdd":false,"unload":false}})",
        R"x("sddl":"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;GRGW;;;AU)","class":"8B4D9F2A-7C3E-4E1B-9A6D-2F5C1E8A4B70"})x",
        R"({"call":"PcAddAdapterDevice","args":{"maxSubdevices":4}})",
        R"({"call":"WdfDeviceMiniportCreate","args":{"device":true}})",
        R"({"call":"PcRegisterAdapterPowerManagement","args":{"answered":true}})",
        R"("reference":"PexaTopologySpeaker"})",
        R"({"call":"PortInit","args":{"kind":"wave","status":0}})",
        R"({"call":"PcRegisterSubdevice","args":{"name":"PexaWaveMicArray1","kind":"wave"}})",
        R"({"call":"PcRegisterPhysicalConnection","args":{"from":"PexaTopologyMicArray1","fromPin":1,"to":"PexaWaveMicArray1","toPin":0}})",
    };
    size_t at = 0;
    for (const char* line : expected) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
}

} // namespace
} // namespace vaudio::test
