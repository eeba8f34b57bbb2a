#pragma once
// The kernel calls an audio miniport driver makes, answered in user space: tagged pool with a
// leak list, spin locks and fast mutexes as mutexes, events as eventfds, a performance counter
// and high-resolution timers on a clock seam (real or stepped), devices and IRPs as plain records.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#define VNKS_API __attribute__((visibility("default")))

using NTSTATUS = int32_t;
using ULONG = uint32_t;
using USHORT = uint16_t;
using UCHAR = uint8_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using KIRQL = UCHAR;
using KPROCESSOR_MODE = UCHAR;
using POOL_FLAGS = ULONGLONG;
using ULONG_PTR_K = uintptr_t;

constexpr bool NT_SUCCESS(NTSTATUS s) { return s >= 0; }

constexpr NTSTATUS STATUS_SUCCESS = 0;
constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001u);
constexpr NTSTATUS STATUS_NOT_IMPLEMENTED = static_cast<NTSTATUS>(0xC0000002u);
constexpr NTSTATUS STATUS_INVALID_HANDLE = static_cast<NTSTATUS>(0xC0000008u);
constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000Du);
constexpr NTSTATUS STATUS_INVALID_DEVICE_REQUEST = static_cast<NTSTATUS>(0xC0000010u);
constexpr NTSTATUS STATUS_ACCESS_DENIED = static_cast<NTSTATUS>(0xC0000022u);
constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023u);
constexpr NTSTATUS STATUS_OBJECT_TYPE_MISMATCH = static_cast<NTSTATUS>(0xC0000024u);
constexpr NTSTATUS STATUS_OBJECT_NAME_COLLISION = static_cast<NTSTATUS>(0xC0000035u);
constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = static_cast<NTSTATUS>(0xC0000034u);
constexpr NTSTATUS STATUS_DATA_OVERRUN = static_cast<NTSTATUS>(0xC000003Cu);
constexpr NTSTATUS STATUS_DATA_LATE_ERROR = static_cast<NTSTATUS>(0xC000003Du);
constexpr NTSTATUS STATUS_INSUFFICIENT_RESOURCES = static_cast<NTSTATUS>(0xC000009Au);
constexpr NTSTATUS STATUS_DEVICE_NOT_READY = static_cast<NTSTATUS>(0xC00000A3u);
constexpr NTSTATUS STATUS_NOT_SUPPORTED = static_cast<NTSTATUS>(0xC00000BBu);
constexpr NTSTATUS STATUS_INVALID_DEVICE_STATE = static_cast<NTSTATUS>(0xC0000184u);
constexpr NTSTATUS STATUS_DEVICE_BUSY = static_cast<NTSTATUS>(0x80000011u);
constexpr NTSTATUS STATUS_BUFFER_OVERFLOW = static_cast<NTSTATUS>(0x80000005u);
constexpr NTSTATUS STATUS_NO_MATCH = static_cast<NTSTATUS>(0xC0000272u);
constexpr NTSTATUS STATUS_NOT_FOUND = static_cast<NTSTATUS>(0xC0000225u);

constexpr POOL_FLAGS POOL_FLAG_NON_PAGED = 0x40;
constexpr KPROCESSOR_MODE KernelMode = 0;
constexpr KPROCESSOR_MODE UserMode = 1;

// Pool: zero-filled, tag recorded; what is left at unload is listed by VnKsPoolLeaks.
VNKS_API void* ExAllocatePool2(POOL_FLAGS flags, size_t size, ULONG tag);
VNKS_API void ExFreePoolWithTag(void* p, ULONG tag);
// Tag as the four characters it is written with ("SyAu"), for allocations and reports.
constexpr ULONG VnKsTag(const char (&t)[5])
{
    return static_cast<ULONG>(static_cast<UCHAR>(t[0])) | static_cast<ULONG>(static_cast<UCHAR>(t[1])) << 8 |
           static_cast<ULONG>(static_cast<UCHAR>(t[2])) << 16 | static_cast<ULONG>(static_cast<UCHAR>(t[3])) << 24;
}
// The tags of every allocation not freed, one entry each, as text ("APIC").
VNKS_API std::vector<std::string> VnKsPoolLeaks();
// Simulated allocation failure: the next `count` allocations of `tag` fail (0 tag: any).
VNKS_API void VnKsFailAllocations(ULONG tag, int count);

// Locks. A spin lock raises to dispatch level; here it is a mutex and the IRQL a token.
struct KSPIN_LOCK {
    std::mutex mutex;
};
VNKS_API void KeInitializeSpinLock(KSPIN_LOCK* lock);
VNKS_API void KeAcquireSpinLock(KSPIN_LOCK* lock, KIRQL* oldIrql);
VNKS_API void KeReleaseSpinLock(KSPIN_LOCK* lock, KIRQL oldIrql);
struct FAST_MUTEX {
    std::mutex mutex;
};
VNKS_API void ExInitializeFastMutex(FAST_MUTEX* m);
VNKS_API void ExAcquireFastMutex(FAST_MUTEX* m);
VNKS_API void ExReleaseFastMutex(FAST_MUTEX* m);

// Events referenced by handle. A user-mode event reaches the kernel as an eventfd; the
// handle a request carries names it in the kernel's handle table.
struct KEVENT;
using PKEVENT = KEVENT*;
using HANDLE_K = uint64_t;
// Takes ownership of the descriptor and returns the handle naming it.
VNKS_API HANDLE_K VnKsHandleFromEventFd(int fd);
VNKS_API void VnKsCloseHandle(HANDLE_K handle);
// Adds a reference; STATUS_INVALID_HANDLE for an unknown handle.
VNKS_API NTSTATUS ObReferenceObjectByHandle(HANDLE_K handle, ULONG access, KPROCESSOR_MODE mode, PKEVENT* object);
VNKS_API void ObDereferenceObject(PKEVENT object);
VNKS_API long KeSetEvent(PKEVENT event, long increment, bool wait);
// Live event objects, so tests see that every reference was dropped.
VNKS_API int VnKsLiveEvents();
constexpr ULONG EVENT_MODIFY_STATE = 2;

// Performance counter at 10 MHz on a seam: real time, or stepped by VnKsAdvanceClock.
VNKS_API LONGLONG KeQueryPerformanceCounter(LONGLONG* frequency);
VNKS_API void VnKsUseSteppedClock(bool stepped);
// Moves the stepped clock forward in steps of at most 1 ms, running due timers on this thread.
VNKS_API void VnKsAdvanceClock(LONGLONG hundredNs);

// High-resolution timers; the callback runs as a DPC, one at a time.
struct EX_TIMER;
using PEX_TIMER = EX_TIMER*;
using PEXT_CALLBACK = void (*)(PEX_TIMER timer, void* context);
constexpr ULONG EX_TIMER_HIGH_RESOLUTION = 4;
VNKS_API PEX_TIMER ExAllocateTimer(PEXT_CALLBACK callback, void* context, ULONG attributes);
// Negative due time: relative, in 100 ns. Period in 100 ns, 0 for one shot.
VNKS_API bool ExSetTimer(PEX_TIMER timer, LONGLONG dueTime, LONGLONG period, void* parameters);
VNKS_API bool ExCancelTimer(PEX_TIMER timer, void* parameters);
VNKS_API bool ExDeleteTimer(PEX_TIMER timer, bool cancel, bool wait, void* parameters);
// Returns once no timer callback is running.
VNKS_API void KeFlushQueuedDpcs();
