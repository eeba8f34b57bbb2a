#pragma once
// The port class side an audio miniport meets: adapter registration, subdevices and physical
// connections (recorded, so a host or test finds a filter by name), the WaveRT port stream with
// its buffer pages as plain memory, and the miniport and stream interfaces the port calls.

#include "ks/io.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

struct GUID_K {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
inline bool operator==(const GUID_K& a, const GUID_K& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::equal(std::begin(a.Data4), std::end(a.Data4), std::begin(b.Data4));
}

enum KSSTATE : ULONG { KSSTATE_STOP = 0, KSSTATE_ACQUIRE = 1, KSSTATE_PAUSE = 2, KSSTATE_RUN = 3 };

struct KSAUDIO_POSITION {
    ULONGLONG PlayOffset;
    ULONGLONG WriteOffset;
};
struct KSAUDIO_PRESENTATION_POSITION {
    ULONGLONG u64PositionInBlocks;
    ULONGLONG u64QPCPosition;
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

class IMiniportWaveRTStream {
 public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual NTSTATUS SetState(KSSTATE state) = 0;
    virtual NTSTATUS GetPosition(KSAUDIO_POSITION* position) = 0;
    virtual NTSTATUS AllocateAudioBuffer(ULONG requestedSize, MDL** mdl, ULONG* actualSize, ULONG* offset,
                                         int* cacheType) = 0;
    virtual void FreeAudioBuffer(MDL* mdl, ULONG size) = 0;
    virtual NTSTATUS AllocateBufferWithNotification(ULONG notificationCount, ULONG requestedSize, MDL** mdl,
                                                    ULONG* actualSize, ULONG* offset, int* cacheType) = 0;
    virtual void FreeBufferWithNotification(MDL* mdl, ULONG size) = 0;
    virtual NTSTATUS RegisterNotificationEvent(PKEVENT event) = 0;
    virtual NTSTATUS UnregisterNotificationEvent(PKEVENT event) = 0;
    virtual NTSTATUS SetWritePacket(ULONG packetNumber, ULONG flags, ULONG eosPacketLength) = 0;
    virtual NTSTATUS GetPacketCount(ULONG* count) = 0;
    virtual NTSTATUS GetOutputStreamPresentationPosition(KSAUDIO_PRESENTATION_POSITION* position) = 0;
    virtual NTSTATUS GetReadPacket(ULONG* packetNumber, ULONG* flags, ULONGLONG* performanceCount,
                                   bool* moreData) = 0;

 protected:
    ~IMiniportWaveRTStream() = default;
};

struct PCPROPERTY_REQUEST;

class IMiniportWaveRT {
 public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual NTSTATUS NewStream(IMiniportWaveRTStream** stream, IPortWaveRTStream* portStream, ULONG pin,
                               bool capture, const void* dataFormat, ULONG dataFormatBytes) = 0;
    virtual NTSTATUS DataRangeIntersection(ULONG pin, const void* clientRange, const void* driverRange,
                                           ULONG outputLength, void* result, ULONG* resultLength) = 0;
    // Signal-processing modes of a pin; `count` in: room in `modes`, out: the pin's mode count.
    virtual NTSTATUS GetModes(ULONG pin, GUID_K* modes, ULONG* count) = 0;
    // The filter property handler its descriptor names.
    virtual NTSTATUS FilterPropertyHandler(PCPROPERTY_REQUEST* request) = 0;

 protected:
    ~IMiniportWaveRT() = default;
};

// The property handlers a topology filter's descriptor names.
class IMiniportTopology {
 public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual NTSTATUS NodePropertyHandler(PCPROPERTY_REQUEST* request) = 0;
    virtual NTSTATUS FilterPropertyHandler(PCPROPERTY_REQUEST* request) = 0;

 protected:
    ~IMiniportTopology() = default;
};

// A property request as the port class hands it to a miniport's handler.
struct PCPROPERTY_ITEM {
    GUID_K Set;
    ULONG Id;
    ULONG Flags;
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
constexpr ULONG KSPROPERTY_TYPE_GET = 0x1;
constexpr ULONG KSPROPERTY_TYPE_SET = 0x2;
constexpr ULONG KSPROPERTY_TYPE_BASICSUPPORT = 0x200;

using PC_START_DEVICE = NTSTATUS (*)(DEVICE_OBJECT* device, IRP* irp, void* resources);

VNKS_API NTSTATUS PcInitializeAdapterDriver(DRIVER_OBJECT* driver, const char16_t* registryPath,
                                            PDRIVER_ADD_DEVICE addDevice);
VNKS_API NTSTATUS PcAddAdapterDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice,
                                     PC_START_DEVICE start, ULONG maxSubdevices, ULONG extensionSize);
// Port class dispatch of requests the driver does not own: completes them with success.
VNKS_API NTSTATUS PcDispatchIrp(DEVICE_OBJECT* device, IRP* irp);
// Records a filter by name; the record holds a reference until unregistered.
VNKS_API NTSTATUS PcRegisterWaveSubdevice(DEVICE_OBJECT* device, const char16_t* name, IMiniportWaveRT* miniport);
VNKS_API NTSTATUS PcRegisterTopologySubdevice(DEVICE_OBJECT* device, const char16_t* name,
                                              IMiniportTopology* miniport);
VNKS_API NTSTATUS PcUnregisterSubdevice(const char16_t* name);
VNKS_API NTSTATUS PcRegisterPhysicalConnection(DEVICE_OBJECT* device, const char16_t* fromFilter, ULONG fromPin,
                                               const char16_t* toFilter, ULONG toPin);

// Host side: what the adapter driver registered.
VNKS_API DEVICE_OBJECT* VnKsAdapterDevice();
VNKS_API NTSTATUS VnKsStartAdapter();
VNKS_API IMiniportWaveRT* VnKsWaveSubdevice(const char16_t* name);
VNKS_API IMiniportTopology* VnKsTopologySubdevice(const char16_t* name);
VNKS_API std::vector<std::string> VnKsSubdeviceNames();
// Removes the adapter device after the driver has handled its remove request.
VNKS_API void VnKsDeleteAdapterDevice();
