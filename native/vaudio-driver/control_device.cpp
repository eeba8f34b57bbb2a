#include "control_device.h"

#include "pcm_ring.h"
#include "vaudio_ioctl.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vaudio {
namespace {

constexpr ULONG kTagExchange = VnKsTag("APIC");
constexpr const char16_t* kDeviceName = u"\\Device\\VaudioDriverIpc";
constexpr const char16_t* kLinkName = u"\\DosDevices\\VaudioDriverIpc";
constexpr const char16_t* kSddl = u"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;GRGW;;;AU)";
constexpr const char* kDeviceClass = "8B4D9F2A-7C3E-4E1B-9A6D-2F5C1E8A4B70";

struct Channel {
    PcmRing ring;
    std::atomic<ULONG> enabled{0};
    std::atomic<ULONG> active{0};
};

struct AudioExchange {
    Channel speaker;
    Channel mic;
};

struct ControlState {
    DEVICE_OBJECT* device = nullptr;
    std::atomic<int> openCount{0};
    FAST_MUTEX controlLock;
    bool lockReady = false;
    // The exchange and the events are published under this lock and used by the stream paths
    // inside it, so a close never frees what a clock update or signal is still touching.
    KSPIN_LOCK publishLock;
    AudioExchange* exchange = nullptr;
    std::atomic<bool> speakerActive{false};
    std::atomic<bool> micActive{false};
    PKEVENT speakEvent = nullptr;
    PKEVENT micEvent = nullptr;
    PKEVENT inUseEvent = nullptr;
    PDRIVER_DISPATCH savedCreate = nullptr;
    PDRIVER_DISPATCH savedClose = nullptr;
    PDRIVER_DISPATCH savedControl = nullptr;
};

ControlState& state()
{
    static ControlState s;
    return s;
}

class PublishGuard {
 public:
    PublishGuard() { KeAcquireSpinLock(&state().publishLock, &_irql); }
    ~PublishGuard() { KeReleaseSpinLock(&state().publishLock, _irql); }
    PublishGuard(const PublishGuard&) = delete;
    PublishGuard& operator=(const PublishGuard&) = delete;

 private:
    KIRQL _irql = 0;
};

AudioExchange* newExchange()
{
    void* memory = ExAllocatePool2(POOL_FLAG_NON_PAGED, sizeof(AudioExchange), kTagExchange);
    return memory ? new (memory) AudioExchange : nullptr;
}

void freeExchange(AudioExchange* exchange)
{
    if (!exchange)
        return;
    exchange->~AudioExchange();
    ExFreePoolWithTag(exchange, kTagExchange);
}

NTSTATUS complete(IRP* irp, NTSTATUS status, ULONG_PTR_K information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = NT_SUCCESS(status) ? information : 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

NTSTATUS openExchange()
{
    AudioExchange* fresh = newExchange();
    if (!fresh)
        return STATUS_INSUFFICIENT_RESOURCES;
    auto& s = state();
    ExAcquireFastMutex(&s.controlLock);
    if (s.exchange) {
        ExReleaseFastMutex(&s.controlLock);
        freeExchange(fresh);
        return STATUS_DEVICE_BUSY;
    }
    fresh->speaker.ring.reset();
    fresh->mic.ring.reset();
    fresh->speaker.active = s.speakerActive ? 1 : 0;
    fresh->mic.active = s.micActive ? 1 : 0;
    {
        PublishGuard guard;
        s.exchange = fresh;
    }
    ExReleaseFastMutex(&s.controlLock);
    return STATUS_SUCCESS;
}

NTSTATUS registerDataEvent(uint32_t kind, uint64_t handle, KPROCESSOR_MODE mode)
{
    if (!handle)
        return STATUS_INVALID_PARAMETER;
    PKEVENT event = nullptr;
    const NTSTATUS status = ObReferenceObjectByHandle(handle, EVENT_MODIFY_STATE, mode, &event);
    if (!NT_SUCCESS(status))
        return status;
    auto& s = state();
    PKEVENT previous = nullptr;
    NTSTATUS result = STATUS_SUCCESS;
    ExAcquireFastMutex(&s.controlLock);
    if (!s.exchange) {
        result = STATUS_DEVICE_NOT_READY;
        previous = event;
    } else if (kind == VAUDIO_EVENT_SPEAK || kind == VAUDIO_EVENT_MIC) {
        PublishGuard guard;
        PKEVENT& slot = kind == VAUDIO_EVENT_SPEAK ? s.speakEvent : s.micEvent;
        previous = slot;
        slot = event;
    } else {
        result = STATUS_INVALID_PARAMETER;
        previous = event;
    }
    ExReleaseFastMutex(&s.controlLock);
    if (previous)
        ObDereferenceObject(previous);
    return result;
}

NTSTATUS registerInUseEvent(uint64_t handle, KPROCESSOR_MODE mode)
{
    if (!handle)
        return STATUS_INVALID_PARAMETER;
    PKEVENT event = nullptr;
    const NTSTATUS status = ObReferenceObjectByHandle(handle, EVENT_MODIFY_STATE, mode, &event);
    if (!NT_SUCCESS(status))
        return status;
    auto& s = state();
    PKEVENT previous;
    ExAcquireFastMutex(&s.controlLock);
    {
        PublishGuard guard;
        previous = s.inUseEvent;
        s.inUseEvent = event;
    }
    ExReleaseFastMutex(&s.controlLock);
    if (previous)
        ObDereferenceObject(previous);
    return STATUS_SUCCESS;
}

NTSTATUS setEnable(const VAUDIO_ENABLE& masks)
{
    auto& s = state();
    ExAcquireFastMutex(&s.controlLock);
    if (!s.exchange) {
        ExReleaseFastMutex(&s.controlLock);
        return STATUS_DEVICE_NOT_READY;
    }
    if (masks.enableMask & VAUDIO_STREAM_SPEAK)
        s.exchange->speaker.enabled = 1;
    if (masks.enableMask & VAUDIO_STREAM_MIC)
        s.exchange->mic.enabled = 1;
    if (masks.disableMask & VAUDIO_STREAM_SPEAK)
        s.exchange->speaker.enabled = 0;
    if (masks.disableMask & VAUDIO_STREAM_MIC)
        s.exchange->mic.enabled = 0;
    ExReleaseFastMutex(&s.controlLock);
    return STATUS_SUCCESS;
}

// The caller's bytes pass through a staging copy, so the ring lock is never held while the
// caller's buffer is touched.
NTSTATUS speakerRead(void* buffer, ULONG length, ULONG* count)
{
    *count = 0;
    std::memset(buffer, 0, length);
    auto* staging = static_cast<uint8_t*>(ExAllocatePool2(POOL_FLAG_NON_PAGED, length, kTagExchange));
    if (!staging)
        return STATUS_INSUFFICIENT_RESOURCES;
    ULONG got = 0;
    {
        PublishGuard guard;
        AudioExchange* exchange = state().exchange;
        if (exchange && exchange->speaker.enabled) {
            const ULONG want = std::min(exchange->speaker.ring.available(), length) & ~3u;
            got = exchange->speaker.ring.take(staging, want);
        }
    }
    std::memcpy(buffer, staging, got);
    ExFreePoolWithTag(staging, kTagExchange);
    *count = got;
    return STATUS_SUCCESS;
}

NTSTATUS micWrite(const void* buffer, ULONG length, ULONG* count)
{
    *count = 0;
    {
        PublishGuard guard;
        AudioExchange* exchange = state().exchange;
        if (!exchange || !exchange->mic.enabled)
            return STATUS_SUCCESS;
    }
    auto* staging = static_cast<uint8_t*>(ExAllocatePool2(POOL_FLAG_NON_PAGED, length, kTagExchange));
    if (!staging)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memcpy(staging, buffer, length);
    ULONG put = 0;
    {
        PublishGuard guard;
        AudioExchange* exchange = state().exchange;
        if (exchange && exchange->mic.enabled) {
            const ULONG want = std::min(exchange->mic.ring.space(), length) & ~3u;
            put = exchange->mic.ring.put(staging, want);
        }
    }
    ExFreePoolWithTag(staging, kTagExchange);
    *count = put;
    return STATUS_SUCCESS;
}

NTSTATUS dispatchCreateClose(DEVICE_OBJECT* device, IRP* irp)
{
    auto& s = state();
    if (device != s.device) {
        PDRIVER_DISPATCH saved = irp->MajorFunction == IRP_MJ_CREATE ? s.savedCreate : s.savedClose;
        if (saved)
            return saved(device, irp);
        return complete(irp, STATUS_SUCCESS, 0);
    }
    if (irp->MajorFunction == IRP_MJ_CREATE) {
        if (s.openCount.fetch_add(1) + 1 > 1) {
            s.openCount.fetch_sub(1);
            return complete(irp, STATUS_ACCESS_DENIED, 0);
        }
        return complete(irp, STATUS_SUCCESS, 0);
    }
    CloseExchange();
    s.openCount.fetch_sub(1);
    return complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS dispatchControl(DEVICE_OBJECT* device, IRP* irp)
{
    auto& s = state();
    if (device != s.device) {
        if (s.savedControl)
            return s.savedControl(device, irp);
        return complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
    }
    const ULONG in = irp->InputBufferLength;
    const ULONG out = irp->OutputBufferLength;
    void* system = irp->SystemBuffer;
    ULONG count = 0;
    switch (irp->IoControlCode) {
    case VAUDIO_IOCTL_OPEN:
        return complete(irp, openExchange(), 0);
    case VAUDIO_IOCTL_CLOSE:
        CloseExchange();
        return complete(irp, STATUS_SUCCESS, 0);
    case VAUDIO_IOCTL_SET_DATA_EVENT: {
        if (in < sizeof(VAUDIO_DATA_EVENT) || !system)
            return complete(irp, STATUS_BUFFER_TOO_SMALL, 0);
        VAUDIO_DATA_EVENT record;
        std::memcpy(&record, system, sizeof record);
        return complete(irp, registerDataEvent(record.kind, record.event, irp->RequestorMode), 0);
    }
    case VAUDIO_IOCTL_SET_ENABLE: {
        if (in < sizeof(VAUDIO_ENABLE) || !system)
            return complete(irp, STATUS_BUFFER_TOO_SMALL, 0);
        VAUDIO_ENABLE record;
        std::memcpy(&record, system, sizeof record);
        return complete(irp, setEnable(record), 0);
    }
    case VAUDIO_IOCTL_SPEAK_READ: {
        if (!irp->UserBuffer || out == 0)
            return complete(irp, STATUS_INVALID_PARAMETER, 0);
        const NTSTATUS status = speakerRead(irp->UserBuffer, out, &count);
        return complete(irp, status, count);
    }
    case VAUDIO_IOCTL_MIC_WRITE: {
        if (!irp->Type3InputBuffer || in == 0)
            return complete(irp, STATUS_INVALID_PARAMETER, 0);
        const NTSTATUS status = micWrite(irp->Type3InputBuffer, in, &count);
        return complete(irp, status, count);
    }
    case VAUDIO_IOCTL_SET_INUSE_EVENT: {
        if (in < sizeof(VAUDIO_INUSE_EVENT) || !system)
            return complete(irp, STATUS_BUFFER_TOO_SMALL, 0);
        VAUDIO_INUSE_EVENT record;
        std::memcpy(&record, system, sizeof record);
        return complete(irp, registerInUseEvent(record.event, irp->RequestorMode), 0);
    }
    case VAUDIO_IOCTL_GET_INUSE: {
        if (out < sizeof(VAUDIO_INUSE) || !system)
            return complete(irp, STATUS_BUFFER_TOO_SMALL, 0);
        const VAUDIO_INUSE record{s.speakerActive ? 1u : 0u, s.micActive ? 1u : 0u};
        std::memcpy(system, &record, sizeof record);
        return complete(irp, STATUS_SUCCESS, sizeof record);
    }
    default:
        return complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
    }
}

void setActive(bool speaker, bool active)
{
    auto& s = state();
    PublishGuard guard;
    (speaker ? s.speakerActive : s.micActive) = active;
    if (AudioExchange* exchange = s.exchange) {
        Channel& channel = speaker ? exchange->speaker : exchange->mic;
        channel.active = active ? 1 : 0;
        channel.ring.reset();
    }
    if (s.inUseEvent)
        KeSetEvent(s.inUseEvent, 0, false);
}

} // namespace

NTSTATUS CreateControlDevice(DRIVER_OBJECT* driver)
{
    auto& s = state();
    if (s.device)
        return STATUS_DEVICE_BUSY;
    DEVICE_OBJECT* device = nullptr;
    NTSTATUS status = IoCreateDeviceSecure(driver, 0, kDeviceName, FILE_DEVICE_UNKNOWN, FILE_DEVICE_SECURE_OPEN,
                                           false, kSddl, kDeviceClass, &device);
    if (!NT_SUCCESS(status))
        return status;
    IoDeleteSymbolicLink(kLinkName);
    status = IoCreateSymbolicLink(kLinkName, kDeviceName);
    if (!NT_SUCCESS(status)) {
        IoDeleteDevice(device);
        return status;
    }
    s.device = device;
    s.savedCreate = driver->MajorFunction[IRP_MJ_CREATE];
    s.savedClose = driver->MajorFunction[IRP_MJ_CLOSE];
    s.savedControl = driver->MajorFunction[IRP_MJ_DEVICE_CONTROL];
    driver->MajorFunction[IRP_MJ_CREATE] = dispatchCreateClose;
    driver->MajorFunction[IRP_MJ_CLOSE] = dispatchCreateClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = dispatchControl;
    device->Flags |= DO_BUFFERED_IO;
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

void RemoveControlDevice(DRIVER_OBJECT* driver)
{
    auto& s = state();
    if (!s.device)
        return;
    driver->MajorFunction[IRP_MJ_CREATE] = s.savedCreate;
    driver->MajorFunction[IRP_MJ_CLOSE] = s.savedClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = s.savedControl;
    s.savedCreate = s.savedClose = s.savedControl = nullptr;
    IoDeleteSymbolicLink(kLinkName);
    IoDeleteDevice(s.device);
    s.device = nullptr;
    s.openCount = 0;
}

bool IsControlDevice(const DEVICE_OBJECT* device) { return device && device == state().device; }

void InitializeControlLock()
{
    ExInitializeFastMutex(&state().controlLock);
    KeInitializeSpinLock(&state().publishLock);
    state().lockReady = true;
}

void MarkControlLockUninitialized() { state().lockReady = false; }

void CloseExchange()
{
    auto& s = state();
    AudioExchange* exchange;
    PKEVENT events[3];
    ExAcquireFastMutex(&s.controlLock);
    {
        PublishGuard guard;
        exchange = s.exchange;
        if (exchange) {
            exchange->speaker.enabled = 0;
            exchange->mic.enabled = 0;
        }
        events[0] = s.speakEvent;
        events[1] = s.micEvent;
        events[2] = s.inUseEvent;
        s.speakEvent = s.micEvent = s.inUseEvent = nullptr;
        s.exchange = nullptr;
    }
    ExReleaseFastMutex(&s.controlLock);
    for (PKEVENT event : events)
        if (event)
            ObDereferenceObject(event);
    freeExchange(exchange);
}

void SpeakerActive(bool active) { setActive(true, active); }
void MicrophoneActive(bool active) { setActive(false, active); }

bool SpeakerEnabled()
{
    PublishGuard guard;
    return state().exchange && state().exchange->speaker.enabled;
}

bool MicrophoneEnabled()
{
    PublishGuard guard;
    return state().exchange && state().exchange->mic.enabled;
}

ULONG MicrophoneRingCapacity()
{
    PublishGuard guard;
    return state().exchange ? state().exchange->mic.ring.capacity : 0;
}

ULONG SpeakerWrite(const uint8_t* bytes, ULONG length)
{
    PublishGuard guard;
    AudioExchange* exchange = state().exchange;
    if (!exchange || !exchange->speaker.enabled || length == 0)
        return 0;
    // Whole frames only, as far as the ring has room; the rest is lost.
    const ULONG count = std::min(length, exchange->speaker.ring.space()) & ~3u;
    return exchange->speaker.ring.put(bytes, count);
}

ULONG MicrophoneRead(uint8_t* buffer, ULONG length)
{
    PublishGuard guard;
    AudioExchange* exchange = state().exchange;
    if (!exchange || !exchange->mic.enabled || length == 0) {
        std::memset(buffer, 0, length);
        return 0;
    }
    return exchange->mic.ring.take(buffer, length & ~3u);
}

void SignalSpeakerDataEvent()
{
    PublishGuard guard;
    if (state().speakEvent)
        KeSetEvent(state().speakEvent, 0, false);
}

void SignalMicrophoneDataEvent()
{
    PublishGuard guard;
    if (state().micEvent)
        KeSetEvent(state().micEvent, 0, false);
}

} // namespace vaudio
