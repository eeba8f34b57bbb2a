#pragma once
// Driver and device objects, IRPs and the I/O manager calls of a driver, as plain records.

#include "ks/kernel.h"

#include <string>
#include <vector>

constexpr UCHAR IRP_MJ_CREATE = 0x00;
constexpr UCHAR IRP_MJ_CLOSE = 0x02;
constexpr UCHAR IRP_MJ_DEVICE_CONTROL = 0x0e;
constexpr UCHAR IRP_MJ_CLEANUP = 0x12;
constexpr UCHAR IRP_MJ_PNP = 0x1b;
constexpr UCHAR IRP_MJ_MAXIMUM_FUNCTION = 0x1b;
constexpr UCHAR IRP_MN_START_DEVICE = 0x00;
constexpr UCHAR IRP_MN_REMOVE_DEVICE = 0x02;
constexpr UCHAR IRP_MN_STOP_DEVICE = 0x04;
constexpr UCHAR IRP_MN_SURPRISE_REMOVAL = 0x17;

constexpr ULONG FILE_DEVICE_UNKNOWN = 0x22;
constexpr ULONG FILE_DEVICE_SECURE_OPEN = 0x100;
constexpr ULONG DO_BUFFERED_IO = 0x4;
constexpr ULONG DO_DEVICE_INITIALIZING = 0x80;
constexpr UCHAR IO_NO_INCREMENT = 0;

struct DRIVER_OBJECT;
struct DEVICE_OBJECT;
struct IRP;

using PDRIVER_DISPATCH = NTSTATUS (*)(DEVICE_OBJECT* device, IRP* irp);
using PDRIVER_UNLOAD = void (*)(DRIVER_OBJECT* driver);
using PDRIVER_ADD_DEVICE = NTSTATUS (*)(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice);
using PDRIVER_INITIALIZE = NTSTATUS (*)(DRIVER_OBJECT* driver, const char16_t* registryPath);

struct DRIVER_OBJECT {
    PDRIVER_DISPATCH MajorFunction[IRP_MJ_MAXIMUM_FUNCTION + 1] = {};
    PDRIVER_UNLOAD DriverUnload = nullptr;
    PDRIVER_ADD_DEVICE AddDevice = nullptr;
    DEVICE_OBJECT* DeviceObject = nullptr;
};

struct DEVICE_OBJECT {
    DRIVER_OBJECT* DriverObject = nullptr;
    ULONG Flags = 0;
    ULONG DeviceType = 0;
    ULONG Characteristics = 0;
    void* DeviceExtension = nullptr;
    std::u16string name;
    std::u16string sddl;
};

struct IO_STATUS_BLOCK {
    NTSTATUS Status = 0;
    ULONG_PTR_K Information = 0;
};

// One request with its current stack location folded in. Buffered requests carry one system
// buffer of max(input, output) bytes; method-neither requests carry the caller's two buffers.
struct IRP {
    UCHAR MajorFunction = 0;
    UCHAR MinorFunction = 0;
    ULONG IoControlCode = 0;
    void* SystemBuffer = nullptr;
    ULONG InputBufferLength = 0;
    ULONG OutputBufferLength = 0;
    void* Type3InputBuffer = nullptr;
    void* UserBuffer = nullptr;
    KPROCESSOR_MODE RequestorMode = UserMode;
    IO_STATUS_BLOCK IoStatus;
    bool completed = false;
};

VNKS_API void IoCompleteRequest(IRP* irp, UCHAR priorityBoost);
// The SDDL and class are recorded in the call log; the security itself is the socket folder's.
VNKS_API NTSTATUS IoCreateDeviceSecure(DRIVER_OBJECT* driver, ULONG extensionSize, const char16_t* name,
                                       ULONG type, ULONG characteristics, bool exclusive, const char16_t* sddl,
                                       const char* classGuid, DEVICE_OBJECT** device);
VNKS_API void IoDeleteDevice(DEVICE_OBJECT* device);
VNKS_API NTSTATUS IoCreateSymbolicLink(const char16_t* link, const char16_t* target);
VNKS_API NTSTATUS IoDeleteSymbolicLink(const char16_t* link);
// Device interfaces: registering one on a physical device returns its link name, which the
// caller frees. The stand-in records each registration (class and reference string).
struct UNICODE_STRING {
    USHORT Length = 0;
    USHORT MaximumLength = 0;
    char16_t* Buffer = nullptr;
};
struct GUID_K;
VNKS_API NTSTATUS IoRegisterDeviceInterface(DEVICE_OBJECT* physicalDevice, const GUID_K* interfaceClass,
                                            const char16_t* referenceString, UNICODE_STRING* symbolicLinkName);
VNKS_API void RtlFreeUnicodeString(UNICODE_STRING* text);
// "reference" of every registered interface, in order.
VNKS_API std::vector<std::string> VnKsDeviceInterfaces();
// Asks the PnP manager to query the device's state again; recorded.
VNKS_API void IoInvalidateDeviceState(DEVICE_OBJECT* physicalDevice);
VNKS_API int VnKsDeviceStateInvalidations();

// The device a symbolic link names, or null.
VNKS_API DEVICE_OBJECT* VnKsDeviceByLink(const char16_t* link);
// The number of device objects alive.
VNKS_API int VnKsLiveDevices();

// One JSON line per call into $VN_KS_CALL_LOG, when set.
VNKS_API void VnKsCallLog(const char* call, const std::string& fieldsJson);
VNKS_API std::string VnKsJsonText(const std::string& text);
