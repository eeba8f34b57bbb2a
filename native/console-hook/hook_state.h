#pragma once
// The state one loaded copy of the console hook keeps, shared by its
// hooks, its capture thread and its pipe client.

#include "plinth/crt_section.h"
#include "win/console_api.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace consolehook {

class CCmdRpcClient;

enum ConsolePacketType : uint8_t { ScreenCells = 1, Cursor = 2, ScreenInfo = 3, ScreenReset = 4 };

struct HookState {
    bool enabled = false;
    bool captureAllowed = false;
    std::atomic<bool> unloading{false};
    std::atomic<bool> stop{false};
    std::unique_ptr<plinth::CCrtSection> sendLock;
    bool sendLockReady = false;
    std::mutex captureLock;
    HANDLE wakeEvent = nullptr;
    std::atomic<HANDLE> recordedHandle{nullptr};
    std::atomic<bool> resetPending{false};
    std::atomic<uint32_t> lastFullSend{0};
    std::atomic<bool> cursorPending{false};
    COORD lastCursor{-1, -1};
    SMALL_RECT lastWindow{-1, -1, -1, -1};
    std::vector<CHAR_INFO> snapshot;
    std::unique_ptr<CCmdRpcClient> client;
    // Kept, not closed at once, so that an unload can wait for the threads to leave.
    HANDLE initThread = nullptr;
    HANDLE pollThread = nullptr;
};

HookState& state();

void Attach();
// processEnding: the process exits (hooks stay); otherwise the library is unloaded while it runs.
void Detach(bool processEnding);

// Bounded printf-style text to the debugger output.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

void InitHooks();
void RemoveHooks();
void MarkScreenReset(const char* api);
void RecordConsoleHandle(HANDLE handle);
HANDLE TakeConsoleHandle();
bool IsConsoleHandle(HANDLE handle);
void WakeCapture();

DWORD PollThread(LPVOID);
bool CaptureScreen(HANDLE console, const char* trigger);
bool SendPacket(uint8_t type, const void* payload, uint32_t length);

bool ConnectPipe();
bool EnsureConnected();

} // namespace consolehook
