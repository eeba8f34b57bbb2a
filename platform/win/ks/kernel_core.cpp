// Pool, locks, events, devices and the call log of the kernel stand-in.
#include "ks/io.h"
#include "ks/unknown.h"
#include "standin_secrets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

// Backs the driver-facing kernel calls with heap memory, file descriptors and process-wide tables,
// each table guarded by its own mutex. Pool blocks are entered by address on allocation and leave
// the table on free, so what remains is the leak list. Events are reference counted: the handle
// table holds the first reference, and the descriptor closes when the last one goes. Named devices
// must exist before a symbolic link can point at them, and deleting a device also removes its
// links. Several of the calls write a JSON line to the call log before they do their work.
struct KEVENT {
    std::atomic<int> references{1};
    int fd = -1;
};

namespace {

struct PoolEntry {
    ULONG tag;
    size_t size;
};

// Guards the pool table and the two failure settings below, so a simulated failure is counted
// exactly once across threads.
std::mutex g_poolMutex;
// Callers hold g_poolMutex. The map is built on first use, so it also works for calls made during
// static initialisation elsewhere.
std::map<void*, PoolEntry>& poolEntries()
{
    static std::map<void*, PoolEntry> entries;
    return entries;
}
ULONG g_failTag = 0;
int g_failCount = 0;

std::mutex g_handleMutex;
std::map<HANDLE_K, PKEVENT>& handleTable()
{
    static std::map<HANDLE_K, PKEVENT> table;
    return table;
}
// Handles go up by 4 (0x100, 0x104, ...) and are not reused, so a closed handle stays unknown
// instead of naming a later event.
HANDLE_K g_nextHandle = 0x100;
std::atomic<int> g_liveEvents{0};

std::mutex g_deviceMutex;
std::map<std::u16string, DEVICE_OBJECT*>& linkTable()
{
    static std::map<std::u16string, DEVICE_OBJECT*> links;
    return links;
}
std::map<std::u16string, DEVICE_OBJECT*>& deviceTable()
{
    static std::map<std::u16string, DEVICE_OBJECT*> devices;
    return devices;
}
std::atomic<int> g_liveDevices{0};
std::mutex g_logMutex;

// Undoes VnKsTag, which puts the first character in the lowest byte: for "APIC", i = 0 yields 'A'
// and i = 3 yields 'C'.
std::string tagText(ULONG tag)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[i] = static_cast<char>((tag >> (8 * i)) & 0xFF);
    return text;
}

// Null gives an empty string. Each UTF-16 unit from 0x80 up becomes '?', so a surrogate pair turns
// into two.
std::string narrow(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

} // namespace

void* ExAllocatePool2(POOL_FLAGS, size_t size, ULONG tag)
{
    std::lock_guard guard(g_poolMutex);
    // An allocation with another tag passes through without using up the count.
    if (g_failCount > 0 && (g_failTag == 0 || g_failTag == tag)) {
        --g_failCount;
        return nullptr;
    }
    // A size of 0 still allocates one byte, so the caller gets a distinct pointer that can be
    // tracked and freed.
    void* p = std::calloc(1, size ? size : 1);
    if (p)
        poolEntries()[p] = {tag, size};
    return p;
}

void ExFreePoolWithTag(void* p, ULONG)
{
    if (!p)
        return;
    {
        // The entry goes before the memory does. After free, another thread could be given the
        // same address and record it, and a late erase would drop that new entry.
        std::lock_guard guard(g_poolMutex);
        poolEntries().erase(p);
    }
    std::free(p);
}

std::vector<std::string> VnKsPoolLeaks()
{
    std::lock_guard guard(g_poolMutex);
    std::vector<std::string> leaks;
    // Map order is by address, not by time of allocation.
    for (const auto& [p, entry] : poolEntries())
        leaks.push_back(tagText(entry.tag));
    return leaks;
}

// Replaces any earlier setting; a count of 0 turns simulated failures off.
void VnKsFailAllocations(ULONG tag, int count)
{
    std::lock_guard guard(g_poolMutex);
    g_failTag = tag;
    g_failCount = count;
}

void KeInitializeSpinLock(KSPIN_LOCK*) {}
// The mutex is not recursive, so a thread must not acquire a lock it already holds. The IRQL
// handed back is a constant 0 that the release ignores.
void KeAcquireSpinLock(KSPIN_LOCK* lock, KIRQL* oldIrql)
{
    lock->mutex.lock();
    if (oldIrql)
        *oldIrql = 0;
}
void KeReleaseSpinLock(KSPIN_LOCK* lock, KIRQL) { lock->mutex.unlock(); }
void ExInitializeFastMutex(FAST_MUTEX*) {}
void ExAcquireFastMutex(FAST_MUTEX* m) { m->mutex.lock(); }
void ExReleaseFastMutex(FAST_MUTEX* m) { m->mutex.unlock(); }

HANDLE_K VnKsHandleFromEventFd(int fd)
{
    // The event starts with one reference, which belongs to the handle table until VnKsCloseHandle
    // drops it.
    auto* event = new KEVENT;
    event->fd = fd;
    ++g_liveEvents;
    std::lock_guard guard(g_handleMutex);
    const HANDLE_K handle = g_nextHandle;
    g_nextHandle += 4;
    handleTable()[handle] = event;
    return handle;
}

// Closing an unknown or already closed handle does nothing. An event that is still referenced
// elsewhere outlives its handle.
void VnKsCloseHandle(HANDLE_K handle)
{
    PKEVENT event = nullptr;
    {
        std::lock_guard guard(g_handleMutex);
        auto it = handleTable().find(handle);
        if (it == handleTable().end())
            return;
        event = it->second;
        handleTable().erase(it);
    }
    ObDereferenceObject(event);
}

NTSTATUS ObReferenceObjectByHandle(HANDLE_K handle, ULONG access, KPROCESSOR_MODE mode, PKEVENT* object)
{
    VnKsCallLog("ObReferenceObjectByHandle", "{\"handle\":" + std::to_string(handle) + ",\"access\":" +
                                                 std::to_string(access) + ",\"mode\":" + std::to_string(mode) + "}");
    std::lock_guard guard(g_handleMutex);
    auto it = handleTable().find(handle);
    if (it == handleTable().end())
        return STATUS_INVALID_HANDLE;
    // Counted while the table is still locked; otherwise a concurrent VnKsCloseHandle could delete
    // the event between the lookup and the increment.
    it->second->references.fetch_add(1);
    *object = it->second;
    return STATUS_SUCCESS;
}

void ObDereferenceObject(PKEVENT object)
{
    // fetch_sub returns the value before the subtraction, so 1 means this was the last reference.
    if (object && object->references.fetch_sub(1) == 1) {
        ::close(object->fd);
        delete object;
        --g_liveEvents;
    }
}

long KeSetEvent(PKEVENT event, long, bool)
{
    if (!event)
        return 0;
    // An eventfd takes 8-byte writes and adds the value to its counter, which wakes a reader
    // waiting on it.
    const uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(event->fd, &one, sizeof one);
    return 0;
}

int VnKsLiveEvents() { return g_liveEvents.load(); }

void IoCompleteRequest(IRP* irp, UCHAR)
{
    irp->completed = true;
}

NTSTATUS IoCreateDeviceSecure(DRIVER_OBJECT* driver, ULONG extensionSize, const char16_t* name, ULONG type,
                              ULONG characteristics, bool exclusive, const char16_t* sddl, const char* classGuid,
                              DEVICE_OBJECT** device)
{
    // Logged first, so an attempt that ends in a name collision appears too.
    VnKsCallLog("IoCreateDeviceSecure",
                "{\"name\":" + VnKsJsonText(narrow(name)) + ",\"type\":" + std::to_string(type) +
                    ",\"characteristics\":" + std::to_string(characteristics) +
                    ",\"exclusive\":" + (exclusive ? "true" : "false") + ",\"sddl\":" + VnKsJsonText(narrow(sddl)) +
                    ",\"class\":" + VnKsJsonText(classGuid ? classGuid : "") + "}");
    auto* object = new DEVICE_OBJECT;
    object->DriverObject = driver;
    object->DeviceType = type;
    object->Characteristics = characteristics;
    object->Flags = DO_DEVICE_INITIALIZING;
    object->name = name ? name : u"";
    object->sddl = sddl ? sddl : u"";
    if (extensionSize)
        object->DeviceExtension = std::calloc(1, extensionSize);
    {
        std::lock_guard guard(g_deviceMutex);
        // Check and insert share one lock, so two threads cannot both claim a name. Unnamed
        // devices skip the table and never collide. On a collision the live count and `*device`
        // stay untouched.
        if (!object->name.empty() && deviceTable().count(object->name)) {
            std::free(object->DeviceExtension);
            delete object;
            return STATUS_OBJECT_NAME_COLLISION;
        }
        if (!object->name.empty())
            deviceTable()[object->name] = object;
    }
    ++g_liveDevices;
    *device = object;
    return STATUS_SUCCESS;
}

void IoDeleteDevice(DEVICE_OBJECT* device)
{
    if (!device)
        return;
    {
        std::lock_guard guard(g_deviceMutex);
        // Links store the device pointer, so they must go before the delete or VnKsDeviceByLink
        // would return freed memory. Erase yields the next iterator, which keeps the loop valid.
        for (auto it = linkTable().begin(); it != linkTable().end();)
            it = it->second == device ? linkTable().erase(it) : std::next(it);
        deviceTable().erase(device->name);
    }
    std::free(device->DeviceExtension);
    delete device;
    --g_liveDevices;
}

NTSTATUS IoCreateSymbolicLink(const char16_t* link, const char16_t* target)
{
    VnKsCallLog("IoCreateSymbolicLink", "{\"link\":" + VnKsJsonText(narrow(link)) + ",\"target\":" +
                                            VnKsJsonText(narrow(target)) + "}");
    std::lock_guard guard(g_deviceMutex);
    if (linkTable().count(link))
        return STATUS_OBJECT_NAME_COLLISION;
    // The target is resolved now, not at lookup: the link keeps the device itself, not its name.
    auto target_ = deviceTable().find(target ? target : u"");
    if (target_ == deviceTable().end())
        return STATUS_OBJECT_NAME_NOT_FOUND;
    linkTable()[link] = target_->second;
    return STATUS_SUCCESS;
}

NTSTATUS IoDeleteSymbolicLink(const char16_t* link)
{
    std::lock_guard guard(g_deviceMutex);
    return linkTable().erase(link) ? STATUS_SUCCESS : STATUS_OBJECT_NAME_NOT_FOUND;
}

// No reference is taken; the pointer is good until IoDeleteDevice.
DEVICE_OBJECT* VnKsDeviceByLink(const char16_t* link)
{
    std::lock_guard guard(g_deviceMutex);
    auto it = linkTable().find(link);
    return it == linkTable().end() ? nullptr : it->second;
}

int VnKsLiveDevices() { return g_liveDevices.load(); }

std::string VnKsJsonText(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, so bytes from 0x80 up are not negative and pass through unchanged instead of being
    // escaped as control characters.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// `fieldsJson` must already be valid JSON, since it is written unquoted; only the call name is
// quoted here. The environment is read on each call, so logging can be switched while running.
void VnKsCallLog(const char* call, const std::string& fieldsJson)
{
    const char* path = std::getenv("VN_KS_CALL_LOG");
    if (!path || !*path)
        return;
    const std::string fields = vn::standin_secrets::maskJsonText(fieldsJson);
    vn::standin_secrets::reportLeaks(path, fields);
    std::lock_guard guard(g_logMutex);
    // Opened in append mode and closed per call, so each line has left the process's buffer by the
    // time the call returns.
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "{\"call\":%s,\"args\":%s}\n", VnKsJsonText(call).c_str(), fields.c_str());
        std::fclose(log);
    }
}

namespace {

std::mutex g_interfaceMutex;
std::vector<std::string>& deviceInterfaces()
{
    static std::vector<std::string> interfaces;
    return interfaces;
}
std::atomic<int> g_stateInvalidations{0};

std::string guidText(const GUID_K& g)
{
    // 32 hex digits, 4 dashes and the terminator need 37 characters.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

} // namespace

NTSTATUS IoRegisterDeviceInterface(DEVICE_OBJECT* physicalDevice, const GUID_K* interfaceClass,
                                   const char16_t* referenceString, UNICODE_STRING* symbolicLinkName)
{
    if (!physicalDevice || !interfaceClass || !symbolicLinkName)
        return STATUS_INVALID_PARAMETER;
    const std::string reference = narrow(referenceString);
    const std::string classText = guidText(*interfaceClass);
    VnKsCallLog("IoRegisterDeviceInterface",
                "{\"class\":" + VnKsJsonText(classText) + ",\"reference\":" + VnKsJsonText(reference) + "}");
    const std::string link = "\\??\\ROOT#vaudio-driver#0000#{" + classText + "}\\" + reference;
    // Pool memory, so a link name the caller forgets to free shows up in VnKsPoolLeaks as "UniS".
    // It is zero-filled, which supplies the terminator that the copy loop leaves out.
    void* buffer = ExAllocatePool2(POOL_FLAG_NON_PAGED, (link.size() + 1) * sizeof(char16_t), VnKsTag("UniS"));
    if (!buffer)
        return STATUS_INSUFFICIENT_RESOURCES;
    auto* text = static_cast<char16_t*>(buffer);
    for (size_t i = 0; i < link.size(); ++i)
        text[i] = static_cast<unsigned char>(link[i]);
    symbolicLinkName->Buffer = text;
    // Lengths are in bytes, and Length excludes the terminator: 10 characters give Length 20 and
    // MaximumLength 22.
    symbolicLinkName->Length = static_cast<USHORT>(link.size() * sizeof(char16_t));
    symbolicLinkName->MaximumLength = static_cast<USHORT>((link.size() + 1) * sizeof(char16_t));
    std::lock_guard guard(g_interfaceMutex);
    // Reached only once the buffer exists, so a failed registration is logged but not listed.
    // Repeated references are kept as separate entries.
    deviceInterfaces().push_back(reference);
    return STATUS_SUCCESS;
}

// Clears the record after freeing, so a second call on the same string returns early.
void RtlFreeUnicodeString(UNICODE_STRING* text)
{
    if (!text || !text->Buffer)
        return;
    ExFreePoolWithTag(text->Buffer, VnKsTag("UniS"));
    *text = UNICODE_STRING{};
}

std::vector<std::string> VnKsDeviceInterfaces()
{
    std::lock_guard guard(g_interfaceMutex);
    return deviceInterfaces();
}

void IoInvalidateDeviceState(DEVICE_OBJECT*)
{
    VnKsCallLog("IoInvalidateDeviceState", "{}");
    ++g_stateInvalidations;
}

int VnKsDeviceStateInvalidations() { return g_stateInvalidations.load(); }
