// The console output exports of "kernel32.dll", their function table, and the
// hooking kit that redirects table slots to detours.
#include "console_real.h"
#include "win/hook_kit.h"

#include <atomic>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <thread>

namespace vnwin {

namespace {

enum Slot {
#define VN_SLOT(name, params, args) slot_##name,
    VN_CONSOLE_HOOKABLE(VN_SLOT)
#undef VN_SLOT
        slotCount
};

void* const g_real[slotCount] = {
#define VN_REAL(name, params, args) reinterpret_cast<void*>(&real_##name),
    VN_CONSOLE_HOOKABLE(VN_REAL)
#undef VN_REAL
};

std::atomic<void*> g_slots[slotCount] = {
#define VN_REAL(name, params, args) reinterpret_cast<void*>(&real_##name),
    VN_CONSOLE_HOOKABLE(VN_REAL)
#undef VN_REAL
};

// Calls in flight through a slot; disabling waits for them to leave.
std::atomic<int> g_inflight{0};

struct InflightGuard {
    InflightGuard() { g_inflight.fetch_add(1); }
    ~InflightGuard() { g_inflight.fetch_sub(1); }
};

std::mutex g_hookMutex;
bool g_initialised = false;
void* g_detours[slotCount] = {};

int slotOfTarget(void* target);

} // namespace

} // namespace vnwin

using namespace vnwin;

#define VN_EXPORT(name, params, args)                                                         \
    BOOL name params                                                                          \
    {                                                                                         \
        InflightGuard guard;                                                                  \
        return reinterpret_cast<decltype(&real_##name)>(g_slots[slot_##name].load()) args;   \
    }
VN_CONSOLE_HOOKABLE(VN_EXPORT)
#undef VN_EXPORT

namespace vnwin {
namespace {

struct Export {
    const char* name;
    void* address;
};

const Export g_exports[] = {
#define VN_ENTRY(name, params, args) {#name, reinterpret_cast<void*>(&::name)},
    VN_CONSOLE_HOOKABLE(VN_ENTRY)
#undef VN_ENTRY
    {"GetNamedPipeClientProcessId", reinterpret_cast<void*>(&::GetNamedPipeClientProcessId)},
    {"QueryFullProcessImageNameW", reinterpret_cast<void*>(&::QueryFullProcessImageNameW)},
    {"GetConsoleScreenBufferInfo", reinterpret_cast<void*>(&::GetConsoleScreenBufferInfo)},
};

int slotOfTarget(void* target)
{
    for (int i = 0; i < slotCount; ++i)
        if (g_exports[i].address == target)
            return i;
    return -1;
}

char g_kernel32Marker;

} // namespace
} // namespace vnwin

MH_STATUS MH_Initialize()
{
    std::lock_guard guard(g_hookMutex);
    if (g_initialised)
        return MH_ERROR_ALREADY_INITIALIZED;
    g_initialised = true;
    VnWinCallLog("MH_Initialize", "{}");
    return MH_OK;
}

MH_STATUS MH_Uninitialize()
{
    {
        std::lock_guard guard(g_hookMutex);
        if (!g_initialised)
            return MH_ERROR_NOT_INITIALIZED;
    }
    MH_DisableHook(MH_ALL_HOOKS);
    std::lock_guard guard(g_hookMutex);
    for (auto& detour : g_detours)
        detour = nullptr;
    g_initialised = false;
    VnWinCallLog("MH_Uninitialize", "{}");
    return MH_OK;
}

MH_STATUS MH_CreateHook(void* target, void* detour, void** original)
{
    std::lock_guard guard(g_hookMutex);
    if (!g_initialised)
        return MH_ERROR_NOT_INITIALIZED;
    const int slot = slotOfTarget(target);
    if (slot < 0)
        return MH_ERROR_NOT_EXECUTABLE;
    if (g_detours[slot])
        return MH_ERROR_ALREADY_CREATED;
    g_detours[slot] = detour;
    if (original)
        *original = g_real[slot];
    VnWinCallLog("MH_CreateHook", ("{\"target\":" + VnWinJsonText(g_exports[slot].name) + "}").c_str());
    return MH_OK;
}

MH_STATUS MH_EnableHook(void* target)
{
    std::lock_guard guard(g_hookMutex);
    if (!g_initialised)
        return MH_ERROR_NOT_INITIALIZED;
    for (int i = 0; i < slotCount; ++i)
        if (g_detours[i] && (target == MH_ALL_HOOKS || g_exports[i].address == target))
            g_slots[i].store(g_detours[i]);
    VnWinCallLog("MH_EnableHook", "{}");
    return MH_OK;
}

MH_STATUS MH_DisableHook(void* target)
{
    {
        std::lock_guard guard(g_hookMutex);
        if (!g_initialised)
            return MH_ERROR_NOT_INITIALIZED;
        for (int i = 0; i < slotCount; ++i)
            if (target == MH_ALL_HOOKS || g_exports[i].address == target)
                g_slots[i].store(g_real[i]);
    }
    // A call that loaded a detour before the swap may still be running in it.
    while (g_inflight.load() != 0)
        std::this_thread::yield();
    VnWinCallLog("MH_DisableHook", "{}");
    return MH_OK;
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    // The four functions both modules export forward to the same table, so
    // "kernelbase.dll" is left out: a hook of it is skipped, as on a system without those exports.
    if (name && strcasecmp(name, "kernel32.dll") == 0)
        return &g_kernel32Marker;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

HMODULE LoadLibraryA(LPCSTR name)
{
    return GetModuleHandleA(name);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (module != &g_kernel32Marker || !name)
        return nullptr;
    for (const auto& entry : g_exports)
        if (std::strcmp(entry.name, name) == 0)
            return reinterpret_cast<FARPROC>(entry.address);
    return nullptr;
}

BOOL FreeLibrary(HMODULE)
{
    return TRUE;
}
