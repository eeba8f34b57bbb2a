// Process attach and detach of the hook: what load and unload of the library play.
#include "cmd_rpc_client.h"
#include "hook_state.h"

#include "plinth/logger/flogger.h"
#include "plinth/module_log.h"

namespace consolehook {

namespace {

DWORD InitThread(LPVOID)
{
    HookState& s = state();
    DebugLog("ConsoleHook: InitThread started\n");
    if (s.unloading.load())
        return 0;
    InitHooks();
    if (!s.unloading.load())
        ConnectPipe();
    if (s.unloading.load())
        return 0;
    s.pollThread = CreateThread(nullptr, 0, &PollThread, nullptr, 0, nullptr);
    return 0;
}

// Plain data: still valid after the static objects are gone, when the loader unloads us at exit.
bool g_detached = true;

void onProcessExit()
{
    Detach(true);
}

void toFileLogger(uint32_t level, const char* text)
{
    plinth::flogger_instance().write_log(level, "plinth/thread/base_thread", "CBaseThread::threadMain", 0, "%s", text);
}

void waitAndClose(HANDLE& thread)
{
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }
}

} // namespace

void Attach()
{
    HookState& s = state();
    g_detached = false;
    // The base library's own lines (thread start) go to the file logger, never to the program's output.
    plinth::set_log_sink(&toFileLogger);
    // The logger is the library's own; its log opens only when the configuration names a folder.
    plinth::flogger& log = plinth::flogger_instance();
    if (log.has_path())
        log.open_log("console-hook", 0);

    s.resetPending = false;
    s.cursorPending = false;
    s.enabled = true;
    s.sendLock = std::make_unique<plinth::CCrtSection>();
    s.sendLockReady = true;
    s.captureAllowed = true;
    s.wakeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    s.client = std::make_unique<CCmdRpcClient>();
    // After the state and the logger exist, so that at exit this runs before they are destroyed.
    VnWinSetExitCallback(&onProcessExit);
    s.initThread = CreateThread(nullptr, 0, &InitThread, nullptr, 0, nullptr);
    if (!s.initThread)
        DebugLog("ConsoleHook: CreateThread failed!\n");
}

void Detach(bool processEnding)
{
    if (g_detached)
        return;
    g_detached = true;
    if (!processEnding)
        VnWinSetExitCallback(nullptr);
    HookState& s = state();
    s.unloading = true;
    s.stop = true;
    if (s.wakeEvent)
        SetEvent(s.wakeEvent);
    // On an unload the hooks go first: once no detour runs, no program thread is in our code.
    if (!processEnding)
        RemoveHooks();
    s.enabled = false;
    // Our own threads leave before the code they run is unmapped. The init
    // thread may still be starting the poll thread, so it is waited for first.
    waitAndClose(s.initThread);
    waitAndClose(s.pollThread);
    s.client.reset();
    if (HANDLE recorded = TakeConsoleHandle())
        CloseHandle(recorded);
    if (s.wakeEvent) {
        CloseHandle(s.wakeEvent);
        s.wakeEvent = nullptr;
    }
    s.sendLockReady = false;
    s.sendLock.reset();
    s.captureAllowed = false;
    s.cursorPending = false;
    s.resetPending = false;
    s.snapshot.clear();
    plinth::flogger_instance().close_log();
    plinth::set_log_sink(nullptr);
}

HookState& state()
{
    static HookState instance;
    return instance;
}

} // namespace consolehook
