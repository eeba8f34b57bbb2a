#pragma once
// The port class side an audio miniport meets, as reference-counted interfaces: the WaveRT and
// topology ports that a miniport is bound to (Init), their event, unregistration, trace and
// content-rights interfaces; adapter registration, device subdevices (at most as many as the
// adapter asked for), physical connections and adapter power management, all recorded so a
// host or test finds them; and the WaveRT port stream with its buffer pages as plain memory.
// The interface identifiers are this stand-in's own.

#include "ks/io.h"
#include "ks/unknown.h"

#include <string>
#include <vector>

// Interface and class identifiers.
constexpr GUID_K IID_IMiniport{0x799FCBF4, 0x9F5F, 0x4AF1, {0x81, 0x76, 0x5C, 0xFC, 0x3E, 0x3C, 0x48, 0x85}};
constexpr GUID_K IID_IMiniportWaveRT{0x34C668BD, 0x01E5, 0x4A76, {0x87, 0xEC, 0xCA, 0x60, 0xC9, 0x68, 0x72, 0x3B}};
constexpr GUID_K IID_IMiniportTopology{0xC9C2E1EA, 0xBA0E, 0x4C8D, {0x8D, 0xD0, 0x0A, 0x38, 0x8E, 0x90, 0x17, 0x35}};
constexpr GUID_K IID_IMiniportAudioSignalProcessing{0x95851AEB, 0x2426, 0x4540, {0xB4, 0xC0, 0x50, 0x68, 0x0E, 0x4A, 0xE5, 0x9F}};
constexpr GUID_K IID_IMiniportWaveRTStream{0x84825FB3, 0xF8D2, 0x4160, {0xB9, 0x3D, 0x3A, 0x45, 0x27, 0x9F, 0xED, 0xD4}};
constexpr GUID_K IID_IMiniportWaveRTStreamNotification{0x28422E1E, 0x20C4, 0x4017, {0xBE, 0x40, 0xE8, 0xA0, 0xDC, 0xD5, 0x0B, 0xF4}};
constexpr GUID_K IID_IMiniportWaveRTInputStream{0x8794B39C, 0x6941, 0x4F35, {0x84, 0x7A, 0xB8, 0x4A, 0x07, 0x0C, 0x43, 0x15}};
constexpr GUID_K IID_IMiniportWaveRTOutputStream{0xAA64E4F2, 0x3BB4, 0x4FA6, {0xBA, 0x86, 0x49, 0x87, 0x3A, 0xFB, 0xB0, 0x37}};
constexpr GUID_K IID_IDrmAudioStream{0x8ED098AA, 0xF736, 0x418A, {0xA7, 0x16, 0xB0, 0x6A, 0x7B, 0x2B, 0x03, 0x00}};
constexpr GUID_K IID_IPort{0xA2A6DA33, 0x6A0F, 0x440B, {0x87, 0xB0, 0xEE, 0x6F, 0x54, 0x4B, 0x3A, 0x89}};
constexpr GUID_K IID_IPortWaveRT{0xD33ECEE1, 0x01B7, 0x462D, {0xB2, 0x8D, 0x9A, 0xC5, 0x90, 0x6D, 0x4A, 0x50}};
constexpr GUID_K IID_IPortTopology{0x045B3AD9, 0x0183, 0x4B44, {0xA9, 0x87, 0x02, 0x29, 0x76, 0xC6, 0x65, 0x62}};
constexpr GUID_K IID_IPortEvents{0x489B5ECA, 0xDD5E, 0x484D, {0x83, 0x77, 0x0C, 0x66, 0x9D, 0xC1, 0x0C, 0xC1}};
constexpr GUID_K IID_IUnregisterSubdevice{0x0FD3CB22, 0x26E1, 0x4BE0, {0x98, 0xFF, 0x62, 0x46, 0xB2, 0xAF, 0x2C, 0xF0}};
constexpr GUID_K IID_IUnregisterPhysicalConnection{0x56ABF1EE, 0x549F, 0x4148, {0x8F, 0x67, 0x32, 0x5A, 0xCA, 0xC0, 0xC3, 0x53}};
constexpr GUID_K IID_IPortClsEtwHelper{0x1C3AB41B, 0x1231, 0x4272, {0x8A, 0xC2, 0xD0, 0x44, 0x5E, 0x43, 0x8F, 0xFC}};
constexpr GUID_K IID_IDrmPort2{0x83A0F88C, 0xD897, 0x4CCB, {0xB8, 0xC7, 0x95, 0x24, 0x03, 0x0E, 0x1C, 0x54}};
constexpr GUID_K IID_IAdapterPowerManagement{0x35352F39, 0xF76C, 0x4B1B, {0xA1, 0x00, 0xD0, 0x6C, 0xAA, 0x86, 0xC5, 0x05}};
constexpr GUID_K CLSID_PortWaveRT{0x95CB9DE4, 0x9B69, 0x472C, {0x8B, 0xB4, 0x29, 0xDB, 0x56, 0x42, 0xCC, 0xD4}};
constexpr GUID_K CLSID_PortTopology{0x098D13F6, 0x1F94, 0x497D, {0xBA, 0x75, 0x42, 0xD8, 0xE0, 0x35, 0x12, 0x57}};
constexpr GUID_K KSCATEGORY_AUDIO{0x1616BADE, 0x851E, 0x41B2, {0x85, 0xB8, 0xDA, 0x04, 0x2A, 0xA7, 0x68, 0x2A}};

enum KSSTATE : ULONG { KSSTATE_STOP = 0, KSSTATE_ACQUIRE = 1, KSSTATE_PAUSE = 2, KSSTATE_RUN = 3 };

struct KSAUDIO_POSITION {
    ULONGLONG PlayOffset;
    ULONGLONG WriteOffset;
};
struct KSAUDIO_PRESENTATION_POSITION {
    ULONGLONG u64PositionInBlocks;
    ULONGLONG u64QPCPosition;
};
struct KSRTAUDIO_HWLATENCY {
    ULONG FifoSize;
    ULONG ChipsetDelay;
    ULONG CodecDelay;
};

enum INTERFACE_TYPE : int32_t { InterfaceTypeUndefined = -1, Internal = 0, PCIBus = 5 };
// What a WaveRT miniport tells the port about the DMA its buffers would need.
struct DEVICE_DESCRIPTION {
    ULONG Version;
    bool Master;
    bool ScatterGather;
    bool DemandMode;
    bool AutoInitialize;
    bool Dma32BitAddresses;
    bool IgnoreCount;
    bool Reserved1;
    bool Dma64BitAddresses;
    ULONG BusNumber;
    ULONG DmaChannel;
    INTERFACE_TYPE InterfaceType;
    ULONG DmaWidth;
    ULONG DmaSpeed;
    ULONG MaximumLength;
    ULONG DmaPort;
};

struct DRMRIGHTS {
    int32_t CopyProtect;
    ULONG Reserved;
    int32_t DigitalOutputDisable;
};

struct MDL {
    void* pages = nullptr;
    size_t size = 0;
    bool mapped = false;
};

// Buffer pages of a stream; the port class owns them.
class IPortWaveRTStream {
 public:
    virtual ~IPortWaveRTStream() = default;
    virtual MDL* AllocatePagesForMdl(ULONGLONG highestAddress, size_t size) = 0;
    virtual void* MapAllocatedPages(MDL* mdl, int cacheType) = 0;
    virtual void UnmapAllocatedPages(void* address, MDL* mdl) = 0;
    virtual void FreePagesFromMdl(MDL* mdl) = 0;
};

// The stand-in's port stream: pages from the heap. Pages still held at destruction are freed.
class VNKS_API VnKsPortStream final : public IPortWaveRTStream {
 public:
    ~VnKsPortStream() override;
    MDL* AllocatePagesForMdl(ULONGLONG highestAddress, size_t size) override;
    void* MapAllocatedPages(MDL* mdl, int cacheType) override;
    void UnmapAllocatedPages(void* address, MDL* mdl) override;
    void FreePagesFromMdl(MDL* mdl) override;
    bool failMapping = false;
    int livePages = 0;
};

// The stream a WaveRT miniport hands out. Its notification calls (the
// IID_IMiniportWaveRTStreamNotification identifier answers this same interface) sit here too,
// so the port drives one stream interface; the packet calls are on the input and output
// stream interfaces.
class IMiniportWaveRTStream : public IUnknownK {
 public:
    virtual NTSTATUS SetFormat(const void* dataFormat) = 0;
    virtual NTSTATUS SetState(KSSTATE state) = 0;
    virtual NTSTATUS GetPosition(KSAUDIO_POSITION* position) = 0;
    virtual NTSTATUS AllocateAudioBuffer(ULONG requestedSize, MDL** mdl, ULONG* actualSize, ULONG* offset,
                                         int* cacheType) = 0;
    virtual void FreeAudioBuffer(MDL* mdl, ULONG size) = 0;
    virtual void GetHWLatency(KSRTAUDIO_HWLATENCY* latency) = 0;
    virtual NTSTATUS GetPositionRegister(void* reg) = 0;
    virtual NTSTATUS GetClockRegister(void* reg) = 0;
    virtual NTSTATUS AllocateBufferWithNotification(ULONG notificationCount, ULONG requestedSize, MDL** mdl,
                                                    ULONG* actualSize, ULONG* offset, int* cacheType) = 0;
    virtual void FreeBufferWithNotification(MDL* mdl, ULONG size) = 0;
    virtual NTSTATUS RegisterNotificationEvent(PKEVENT event) = 0;
    virtual NTSTATUS UnregisterNotificationEvent(PKEVENT event) = 0;

 protected:
    ~IMiniportWaveRTStream() = default;
};

class IMiniportWaveRTOutputStream : public IUnknownK {
 public:
    virtual NTSTATUS SetWritePacket(ULONG packetNumber, ULONG flags, ULONG eosPacketLength) = 0;
    virtual NTSTATUS GetOutputStreamPresentationPosition(KSAUDIO_PRESENTATION_POSITION* position) = 0;
    virtual NTSTATUS GetPacketCount(ULONG* count) = 0;

 protected:
    ~IMiniportWaveRTOutputStream() = default;
};

class IMiniportWaveRTInputStream : public IUnknownK {
 public:
    virtual NTSTATUS GetReadPacket(ULONG* packetNumber, ULONG* flags, ULONGLONG* performanceCount,
                                   bool* moreData) = 0;

 protected:
    ~IMiniportWaveRTInputStream() = default;
};

class IDrmAudioStream : public IUnknownK {
 public:
    virtual NTSTATUS SetContentId(ULONG contentId, const DRMRIGHTS* rights) = 0;

 protected:
    ~IDrmAudioStream() = default;
};

struct PCPROPERTY_REQUEST;
struct PCFILTER_DESCRIPTOR;
class IPortWaveRT;
class IPortTopology;

class IMiniport : public IUnknownK {
 public:
    // The filter the miniport describes; it stays valid as long as the miniport.
    virtual NTSTATUS GetDescription(const PCFILTER_DESCRIPTOR** description) = 0;
    virtual NTSTATUS DataRangeIntersection(ULONG pin, const void* clientRange, const void* driverRange,
                                           ULONG outputLength, void* result, ULONG* resultLength) = 0;

 protected:
    ~IMiniport() = default;
};

class IMiniportWaveRT : public IMiniport {
 public:
    virtual NTSTATUS Init(IUnknownK* unknownAdapter, void* resources, IPortWaveRT* port) = 0;
    virtual NTSTATUS NewStream(IMiniportWaveRTStream** stream, IPortWaveRTStream* portStream, ULONG pin,
                               bool capture, const void* dataFormat, ULONG dataFormatBytes) = 0;
    virtual NTSTATUS GetDeviceDescription(DEVICE_DESCRIPTION* description) = 0;
    // The filter property handler its descriptor names.
    virtual NTSTATUS FilterPropertyHandler(PCPROPERTY_REQUEST* request) = 0;

 protected:
    ~IMiniportWaveRT() = default;
};

class IMiniportAudioSignalProcessing : public IUnknownK {
 public:
    // Signal-processing modes of a pin; `count` in: room in `modes`, out: the pin's mode count.
    virtual NTSTATUS GetModes(ULONG pin, GUID_K* modes, ULONG* count) = 0;

 protected:
    ~IMiniportAudioSignalProcessing() = default;
};

// The property handlers a topology filter's descriptor names.
class IMiniportTopology : public IMiniport {
 public:
    virtual NTSTATUS Init(IUnknownK* unknownAdapter, void* resources, IPortTopology* port) = 0;
    virtual NTSTATUS NodePropertyHandler(PCPROPERTY_REQUEST* request) = 0;
    virtual NTSTATUS FilterPropertyHandler(PCPROPERTY_REQUEST* request) = 0;

 protected:
    ~IMiniportTopology() = default;
};

// Ports. Init binds the miniport: it calls the miniport's Init with the adapter and itself.
class IPort : public IUnknownK {
 public:
    virtual NTSTATUS Init(DEVICE_OBJECT* device, IRP* irp, IUnknownK* miniport, IUnknownK* unknownAdapter,
                          void* resources) = 0;

 protected:
    ~IPort() = default;
};
class IPortWaveRT : public IPort {
 protected:
    ~IPortWaveRT() = default;
};
class IPortTopology : public IPort {
 protected:
    ~IPortTopology() = default;
};

class IPortEvents : public IUnknownK {
 public:
    virtual void AddEventToEventList(void* eventEntry) = 0;
    virtual void GenerateEventList(const GUID_K* set, ULONG eventId, bool pinEvent, ULONG pinId, bool nodeEvent,
                                   ULONG nodeId) = 0;

 protected:
    ~IPortEvents() = default;
};

class IUnregisterSubdevice : public IUnknownK {
 public:
    virtual NTSTATUS UnregisterSubdevice(DEVICE_OBJECT* device, IUnknownK* port) = 0;

 protected:
    ~IUnregisterSubdevice() = default;
};

class IUnregisterPhysicalConnection : public IUnknownK {
 public:
    virtual NTSTATUS UnregisterPhysicalConnection(DEVICE_OBJECT* device, IUnknownK* fromPort, ULONG fromPin,
                                                  IUnknownK* toPort, ULONG toPin) = 0;

 protected:
    ~IUnregisterPhysicalConnection() = default;
};

class IPortClsEtwHelper : public IUnknownK {
 public:
    virtual NTSTATUS MiniportWriteEtwEvent(ULONG eventType, ULONGLONG data1, ULONGLONG data2, ULONGLONG data3,
                                           ULONGLONG data4) = 0;

 protected:
    ~IPortClsEtwHelper() = default;
};

class IDrmPort2 : public IUnknownK {
 public:
    virtual NTSTATUS CreateContentMixed(const ULONG* contentIds, ULONG count, ULONG* mixedId) = 0;
    virtual NTSTATUS DestroyContent(ULONG contentId) = 0;
    virtual NTSTATUS GetContentRights(ULONG contentId, DRMRIGHTS* rights) = 0;

 protected:
    ~IDrmPort2() = default;
};

class IAdapterPowerManagement : public IUnknownK {
 public:
    virtual void PowerChangeState(ULONG newState) = 0;
    virtual NTSTATUS QueryPowerChangeState(ULONG newState) = 0;
    virtual NTSTATUS QueryDeviceCapabilities(void* capabilities) = 0;

 protected:
    ~IAdapterPowerManagement() = default;
};

// A property request as the port class hands it to a miniport's handler. The item is the one
// the filter's tables list; MajorTarget is the miniport the request reached.
using PCPFNPROPERTY_HANDLER = NTSTATUS (*)(PCPROPERTY_REQUEST* request);
struct PCPROPERTY_ITEM {
    GUID_K Set;
    ULONG Id;
    ULONG Flags;
    PCPFNPROPERTY_HANDLER Handler = nullptr;
};
struct PCPROPERTY_REQUEST {
    void* MajorTarget = nullptr;
    void* MinorTarget = nullptr;
    ULONG Node = 0xFFFFFFFF;
    const PCPROPERTY_ITEM* PropertyItem = nullptr;
    ULONG Verb = 0;
    ULONG InstanceSize = 0;
    void* Instance = nullptr;
    ULONG ValueSize = 0;
    void* Value = nullptr;
};

// A filter's description: pins with their data ranges, nodes, connections and the property
// items answered on the filter and on each node.
struct PCAUTOMATION_TABLE {
    ULONG PropertyCount;
    const PCPROPERTY_ITEM* Properties;
};
constexpr ULONG KSPIN_DATAFLOW_IN = 1;
constexpr ULONG KSPIN_DATAFLOW_OUT = 2;
constexpr ULONG KSPIN_COMMUNICATION_NONE = 0;
constexpr ULONG KSPIN_COMMUNICATION_SINK = 1;
struct PCPIN_DESCRIPTOR {
    ULONG MaxGlobalInstanceCount;
    ULONG MaxFilterInstanceCount;
    ULONG MinFilterInstanceCount;
    const PCAUTOMATION_TABLE* AutomationTable;
    ULONG DataRangesCount;
    const void* const* DataRanges;
    ULONG DataFlow;
    ULONG Communication;
    const GUID_K* Category;
    const GUID_K* Name;
};
struct PCNODE_DESCRIPTOR {
    ULONG Flags;
    const PCAUTOMATION_TABLE* AutomationTable;
    const GUID_K* Type;
    const GUID_K* Name;
};
constexpr ULONG PCFILTER_NODE = 0xFFFFFFFF;
struct PCCONNECTION_DESCRIPTOR {
    ULONG FromNode;
    ULONG FromNodePin;
    ULONG ToNode;
    ULONG ToNodePin;
};
struct PCFILTER_DESCRIPTOR {
    ULONG Version;
    const PCAUTOMATION_TABLE* AutomationTable;
    ULONG PinCount;
    const PCPIN_DESCRIPTOR* Pins;
    ULONG NodeCount;
    const PCNODE_DESCRIPTOR* Nodes;
    ULONG ConnectionCount;
    const PCCONNECTION_DESCRIPTOR* Connections;
    ULONG CategoryCount;
    const GUID_K* Categories;
};
constexpr ULONG KSPROPERTY_TYPE_GET = 0x1;
constexpr ULONG KSPROPERTY_TYPE_SET = 0x2;
constexpr ULONG KSPROPERTY_TYPE_BASICSUPPORT = 0x200;

using PC_START_DEVICE = NTSTATUS (*)(DEVICE_OBJECT* device, IRP* irp, void* resources);

VNKS_API NTSTATUS PcInitializeAdapterDriver(DRIVER_OBJECT* driver, const char16_t* registryPath,
                                            PDRIVER_ADD_DEVICE addDevice);
// STATUS_DEVICE_BUSY while an adapter device exists (one root device in this stand-in).
VNKS_API NTSTATUS PcAddAdapterDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice,
                                     PC_START_DEVICE start, ULONG maxSubdevices, ULONG extensionSize);
// Port class dispatch of requests the driver does not own. A stop or remove of the adapter
// device drops its subdevices, connections and power registration, as the port class does.
VNKS_API NTSTATUS PcDispatchIrp(DEVICE_OBJECT* device, IRP* irp);
VNKS_API NTSTATUS PcGetPhysicalDeviceObject(DEVICE_OBJECT* device, DEVICE_OBJECT** physicalDevice);
VNKS_API NTSTATUS PcNewPort(IPort** port, REFCLSID classId);
// The stand-in has no built-in miniports: STATUS_INVALID_DEVICE_REQUEST.
VNKS_API NTSTATUS PcNewMiniport(IUnknownK** miniport, REFCLSID classId);
// Records a port under a name, with a reference; beyond the adapter's subdevice count,
// STATUS_INSUFFICIENT_RESOURCES.
VNKS_API NTSTATUS PcRegisterSubdevice(DEVICE_OBJECT* device, const char16_t* name, IUnknownK* port);
VNKS_API NTSTATUS PcRegisterPhysicalConnection(DEVICE_OBJECT* device, IUnknownK* fromPort, ULONG fromPin,
                                               IUnknownK* toPort, ULONG toPin);
// Queries the adapter for IAdapterPowerManagement and keeps it for power requests.
VNKS_API NTSTATUS PcRegisterAdapterPowerManagement(IUnknownK* adapter, DEVICE_OBJECT* device);

// Host side: what the adapter driver registered.
VNKS_API DEVICE_OBJECT* VnKsAdapterDevice();
VNKS_API NTSTATUS VnKsStartAdapter();
// The miniport bound to the named subdevice's port, or null.
VNKS_API IMiniportWaveRT* VnKsWaveSubdevice(const char16_t* name);
VNKS_API IMiniportTopology* VnKsTopologySubdevice(const char16_t* name);
VNKS_API std::vector<std::string> VnKsSubdeviceNames();
// The description the named filter's miniport gave when its port was bound, or null.
VNKS_API const PCFILTER_DESCRIPTOR* VnKsFilterDescriptor(const char16_t* name);
// A property request routed as the port routes it: the item of the request's set and id is
// looked up on the filter (Node 0xFFFFFFFF) or on the node, and its handler called with the
// miniport as major target. STATUS_NOT_FOUND when no item of the filter answers it.
VNKS_API NTSTATUS VnKsFilterProperty(const char16_t* name, PCPROPERTY_REQUEST* request);
// "from:pin->to:pin" by subdevice name, in registration order.
VNKS_API std::vector<std::string> VnKsPhysicalConnections();
// A power request through the registered power interface: query, then change when allowed.
VNKS_API NTSTATUS VnKsRequestPowerState(ULONG deviceState);
// Trace events the miniports wrote through a port's ETW helper, by event type.
VNKS_API ULONGLONG VnKsEtwEventCount(ULONG eventType);
struct VnKsEtwEvent {
    ULONG type;
    ULONGLONG data[4];
};
VNKS_API VnKsEtwEvent VnKsLastEtwEvent(ULONG eventType);
// Port events generated by miniports.
VNKS_API ULONG VnKsPortEventsGenerated();
// Content handed to a DRM port: the rights a mixed content id gets, and the live ids.
VNKS_API void VnKsSetContentRights(ULONG contentId, DRMRIGHTS rights);
VNKS_API std::vector<ULONG> VnKsLiveContentIds();
VNKS_API int VnKsLivePorts();
// Removes the adapter device after the driver has handled its remove request.
VNKS_API void VnKsDeleteAdapterDevice();
