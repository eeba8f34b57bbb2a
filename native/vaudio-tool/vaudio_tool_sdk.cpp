/*
 * Talks to the driver's control device through a client that holds one device handle and three
 * events. VaudioToolCreate opens the device, sends the open request, then creates the events and
 * registers them with the driver. After that, reads, writes and state queries pass through send,
 * the wait calls block on the events, and VaudioToolDestroy undoes it all. Logging and cleanup can
 * change the last error, so the create and in-use paths save it first and set it again before
 * returning. The log callback and its context are globals shared by all clients.
 */
#include "vaudio_tool_sdk.h"

#include "vaudio_ioctl.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace sdk_detail {

constexpr const char* kSource = "VaudioToolSdk";
constexpr char16_t kDevicePath[] = u"\\\\.\\VaudioDriverIpc";
// Block size 4 is 2 channels * 16 bits / 8, and 192000 is 48000 * 4; change these fields together.
constexpr PCMWAVEFORMAT kSupportedFormat{1, 2, 48000, 192000, 4, 16};

VaudioToolLogCallback g_logCallback = nullptr;
uint64_t g_logContext = 0;

// The single way to the driver after the open. On failure *returned is set to 0, so a caller never
// sees a stale count.
BOOL send(VaudioToolClient* client, DWORD code, void* in, DWORD inLength, void* out, DWORD outLength,
          DWORD* returned = nullptr)
{
    DWORD bytes = 0;
    // With no OVERLAPPED the call is synchronous and needs a place for the byte count, even when
    // the caller does not want it.
    const BOOL ok = DeviceIoControl(client->device, code, in, inLength, out, outLength, &bytes, nullptr);
    if (returned)
        *returned = ok ? bytes : 0;
    return ok;
}

HANDLE openDevice()
{
    // Share mode 0 asks for exclusive use, so a second open can fail while another handle is held.
    HANDLE device = CreateFileW(kDevicePath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Denied and sharing errors both mean that the device exists but is taken, so callers get
        // the one code ERROR_BUSY. Other errors pass unchanged.
        SetLastError(error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? ERROR_BUSY : error);
    }
    return device;
}

// A missing event, a timeout and a failed wait all give FALSE. The events reset themselves, so a
// successful wait uses up the signal.
BOOL waitEvent(HANDLE event, DWORD timeoutMs)
{
    return event && WaitForSingleObject(event, timeoutMs) == WAIT_OBJECT_0;
}

} // namespace sdk_detail
using namespace sdk_detail;

// Returns what the callback returns, or 0 without one. With a callback installed, nothing goes to
// stderr.
int VaudioToolLog(const char* source, const char* function, int line, int level, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);  // a longer text is cut to 1023 characters
    va_end(args);
    if (g_logCallback)
        return g_logCallback(source, function, line, level, text, g_logContext);
    // Room for the 15-character prefix, up to 1023 characters of text, the newline and the final
    // zero: 1040 bytes at most.
    char line2[1048];
    std::snprintf(line2, sizeof line2, "vaudio-driver: %s\n", text);
    // Only the variable's presence counts, so an empty value also turns the output on. It is
    // looked up for each message.
    if (std::getenv("VN_VAUDIO_DEBUG_OUTPUT"))
        std::fputs(line2, stderr);
    return 0;
}

void VaudioToolSetLogCallback(VaudioToolLogCallback callback, uint64_t context)
{
    // Two plain globals set without a lock, so install the callback before other threads start to
    // log. Null brings back the stderr path.
    g_logCallback = callback;
    g_logContext = context;
}

VaudioToolClient* VaudioToolCreate()
{
    auto* client = new (std::nothrow) VaudioToolClient;
    if (!client) {
        VAUDIO_LOG(kSource, 3, "VaudioToolCreate: out of memory");
        // Set after the log call, because a callback may change the last error.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Holds the first failure; 0 means all steps so far worked. Later steps are skipped once it is
    // set, and one cleanup at the end serves every case.
    DWORD error = 0;
    client->device = openDevice();
    if (client->device == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        VAUDIO_LOG(kSource, 3, "VaudioToolCreate: open %s failed (error %lu)", "\\\\.\\VaudioDriverIpc",
                   static_cast<unsigned long>(error));
    } else if (!send(client, VAUDIO_IOCTL_OPEN, nullptr, 0, nullptr, 0)) {
        error = GetLastError();
        VAUDIO_LOG(kSource, 3, "VaudioToolCreate: allocate buffer failed (error %lu)", static_cast<unsigned long>(error));
    } else {
        // Auto-reset and initially unsignalled: each signal releases one wait, and no wait
        // succeeds before the driver has signalled.
        client->speakEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        client->micEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        client->inUseEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!client->speakEvent || !client->micEvent || !client->inUseEvent) {
            // Falls back to a non-zero code, since 0 in `error` would pass for success.
            error = GetLastError() ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY;
            VAUDIO_LOG(kSource, 3, "VaudioToolCreate: create event failed (error %lu)", static_cast<unsigned long>(error));
        }
    }
    // Built even after a failure, when the events may be null; the loop then stops before using an
    // entry.
    const struct {
        HANDLE event;
        DWORD code;
        uint32_t kind;
        const char* text;
    } registrations[] = {
        {client->speakEvent, VAUDIO_IOCTL_SET_DATA_EVENT, VAUDIO_EVENT_SPEAK, "VaudioToolCreate: register speak event failed (error %lu)"},
        {client->micEvent, VAUDIO_IOCTL_SET_DATA_EVENT, VAUDIO_EVENT_MIC, "VaudioToolCreate: register mic event failed (error %lu)"},
        {client->inUseEvent, VAUDIO_IOCTL_SET_INUSE_EVENT, 0, "VaudioToolCreate: register in-use event failed (error %lu)"},
    };
    for (const auto& r : registrations) {
        if (error)
            break;
        // The handle travels to the driver as a 64-bit number, whatever the pointer size of this
        // program.
        const auto handle = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(r.event));
        BOOL ok;
        if (r.code == VAUDIO_IOCTL_SET_DATA_EVENT) {
            VAUDIO_DATA_EVENT record{r.kind, 0, handle};
            ok = send(client, r.code, &record, sizeof record, nullptr, 0);
        } else {
            VAUDIO_INUSE_EVENT record{handle};
            ok = send(client, r.code, &record, sizeof record, nullptr, 0);
        }
        if (!ok) {
            error = GetLastError();
            // r.text is used as the format, so each table entry needs exactly one %lu.
            VAUDIO_LOG(kSource, 3, r.text, static_cast<unsigned long>(error));
        }
    }
    if (error) {
        // Destroy copes with a half-built client. The error is set again afterwards because its
        // calls can overwrite it.
        VaudioToolDestroy(client);
        SetLastError(error);
        return nullptr;
    }
    VAUDIO_LOG(kSource, 0, "VaudioToolCreate: client created (device=%p)", client->device);
    SetLastError(0);
    return client;
}

// Accepts null and clients whose creation stopped midway: an invalid device handle and null events
// are skipped. The client pointer is dead afterwards.
void VaudioToolDestroy(VaudioToolClient* client)
{
    if (!client)
        return;
    VAUDIO_LOG(kSource, 0, "VaudioToolDestroy: device=%p", client->device);
    // Sent while the event handles are still open, as the driver was given those handles, and
    // before the device handle it travels on is closed.
    if (client->device != INVALID_HANDLE_VALUE)
        send(client, VAUDIO_IOCTL_CLOSE, nullptr, 0, nullptr, 0);
    for (HANDLE event : {client->speakEvent, client->micEvent, client->inUseEvent})
        if (event)
            CloseHandle(event);
    if (client->device != INVALID_HANDLE_VALUE)
        CloseHandle(client->device);
    delete client;
}

BOOL VaudioToolSetEnable(VaudioToolClient* client, BOOL speakOn, BOOL micOn)
{
    if (!client) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Each stream's bit lands in exactly one mask: speak on and mic off gives enableMask = SPEAK
    // and disableMask = MIC. A call therefore always sets both streams and cannot leave one as it
    // was.
    VAUDIO_ENABLE record{};
    (speakOn ? record.enableMask : record.disableMask) |= VAUDIO_STREAM_SPEAK;
    (micOn ? record.enableMask : record.disableMask) |= VAUDIO_STREAM_MIC;
    const BOOL ok = send(client, VAUDIO_IOCTL_SET_ENABLE, &record, sizeof record, nullptr, 0);
    VAUDIO_LOG(kSource, 0, "VaudioToolSetEnable speak=%d mic=%d -> %d", speakOn ? 1 : 0, micOn ? 1 : 0, ok ? 1 : 0);
    return ok;
}

BOOL VaudioToolGetInUseState(VaudioToolClient* client, DWORD* speakInUse, DWORD* micInUse)
{
    if (!client) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Either output pointer may be null, and on failure neither target is written.
    VAUDIO_INUSE record{};
    if (!send(client, VAUDIO_IOCTL_GET_INUSE, nullptr, 0, &record, sizeof record)) {
        VAUDIO_LOG(kSource, 3, "VaudioToolGetInUseState failed (error %lu)", static_cast<unsigned long>(GetLastError()));
        return FALSE;
    }
    if (speakInUse)
        *speakInUse = record.speak;
    if (micInUse)
        *micInUse = record.mic;
    VAUDIO_LOG(kSource, 0, "VaudioToolGetInUseState speak=%lu mic=%lu", static_cast<unsigned long>(record.speak),
               static_cast<unsigned long>(record.mic));
    return TRUE;
}

DWORD VaudioToolSpeakRead(VaudioToolClient* client, void* buffer, DWORD size)
{
    // A return of 0 can mean a failure or simply no bytes delivered; only the failure is logged.
    DWORD bytes = 0;
    if (!client || !send(client, VAUDIO_IOCTL_SPEAK_READ, nullptr, 0, buffer, size, &bytes)) {
        VAUDIO_LOG(kSource, 3, "VaudioToolSpeakRead failed (error %lu)", static_cast<unsigned long>(GetLastError()));
        return 0;
    }
    return bytes;
}

DWORD VaudioToolMicWrite(VaudioToolClient* client, const void* data, DWORD size)
{
    DWORD bytes = 0;
    // The data goes out as the input buffer, and the count accepted comes back as the request's
    // byte count, with no output buffer. The cast only fits send's parameter type.
    if (!client || !send(client, VAUDIO_IOCTL_MIC_WRITE, const_cast<void*>(data), size, nullptr, 0, &bytes)) {
        VAUDIO_LOG(kSource, 3, "VaudioToolMicWrite failed (error %lu)", static_cast<unsigned long>(GetLastError()));
        return 0;
    }
    return bytes;
}

BOOL VaudioToolGetSupportedFormat(PCMWAVEFORMAT* format)
{
    if (!format) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *format = kSupportedFormat;
    // The numbers are literals and have to be kept in step with kSupportedFormat.
    VAUDIO_LOG(kSource, 0, "VaudioToolGetSupportedFormat=%luHz %u-bit %u-ch", 48000ul, 16u, 2u);
    return TRUE;
}

BOOL VaudioToolWaitSpeakEvent(VaudioToolClient* client, DWORD timeoutMs)
{
    return client && waitEvent(client->speakEvent, timeoutMs);
}
BOOL VaudioToolWaitMicEvent(VaudioToolClient* client, DWORD timeoutMs)
{
    return client && waitEvent(client->micEvent, timeoutMs);
}
BOOL VaudioToolWaitInUseEvent(VaudioToolClient* client, DWORD timeoutMs)
{
    return client && waitEvent(client->inUseEvent, timeoutMs);
}

BOOL VaudioToolIsInUse(BOOL* inUse)
{
    // Uses a short-lived client of its own, so it can fail with ERROR_BUSY while another client
    // holds the device.
    VaudioToolClient* client = VaudioToolCreate();
    if (!client) {
        const DWORD error = GetLastError();
        VAUDIO_LOG(kSource, 3, "VaudioToolIsInUse: create client failed (error %lu)", static_cast<unsigned long>(error));
        SetLastError(error);
        return FALSE;
    }
    DWORD speak = 0, mic = 0;
    const BOOL ok = VaudioToolGetInUseState(client, &speak, &mic);
    // Read before Destroy, whose calls can replace it.
    const DWORD error = GetLastError();
    VaudioToolDestroy(client);
    if (!ok) {
        VAUDIO_LOG(kSource, 3, "VaudioToolIsInUse: get in-use state failed (error %lu)", static_cast<unsigned long>(error));
        SetLastError(error);
        return FALSE;
    }
    if (inUse)
        *inUse = speak || mic;
    VAUDIO_LOG(kSource, 0, "VaudioToolIsInUse=%d", speak || mic ? 1 : 0);
    return TRUE;
}

// Probes by opening the device and closing it at once, without sending a request.
BOOL VaudioToolIsInstalled()
{
    HANDLE device = openDevice();
    const DWORD error = device == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (device != INVALID_HANDLE_VALUE)
        CloseHandle(device);
    // A device that is busy or denies access must exist, so those errors count as installed; other
    // errors count as not installed.
    const BOOL installed = device != INVALID_HANDLE_VALUE || error == ERROR_ACCESS_DENIED ||
                           error == ERROR_SHARING_VIOLATION || error == ERROR_BUSY;
    VAUDIO_LOG(kSource, 0, "VaudioToolIsInstalled=%d, err=%d", installed ? 1 : 0, static_cast<int>(error));
    return installed;
}
