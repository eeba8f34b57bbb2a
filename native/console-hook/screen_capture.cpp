// Reads the screen buffer, decides what changed since the last look, and
// sends it to the core as console packets.
#include "cmd_rpc_client.h"
#include "hook_state.h"

#include <strings.h>

#include <new>

namespace consolehook {

DWORD PollThread(LPVOID)
{
    HookState& s = state();
    while (!s.stop.load()) {
        bool signalled = false;
        if (s.wakeEvent)
            signalled = WaitForSingleObject(s.wakeEvent, 200) == WAIT_OBJECT_0;
        else
            Sleep(200);
        if (s.stop.load())
            break;
        const char* trigger = signalled ? "Event" : "Poll";
        HANDLE recorded = TakeConsoleHandle();
        if (recorded && recorded != INVALID_HANDLE_VALUE) {
            const bool captured = CaptureScreen(recorded, trigger);
            CloseHandle(recorded);
            if (captured)
                continue;
        }
        HANDLE conout = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        if (conout != INVALID_HANDLE_VALUE) {
            const bool captured = CaptureScreen(conout, trigger);
            CloseHandle(conout);
            if (captured)
                continue;
        }
        HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (out && out != INVALID_HANDLE_VALUE)
            CaptureScreen(out, trigger);
    }
    return 0;
}

bool CaptureScreen(HANDLE console, const char* trigger)
{
    HookState& s = state();
    if (s.unloading.load() || !s.enabled || !s.captureAllowed)
        return false;
    std::unique_lock lock(s.captureLock, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    const uint32_t now = GetTickCount();
    const bool resetWasPending = s.resetPending.exchange(false);

    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info))
        return false;
    const SMALL_RECT window = info.srWindow;
    const COORD cursor = info.dwCursorPosition;
    CONSOLE_CURSOR_INFO cursorInfo{};
    const bool visible = GetConsoleCursorInfo(console, &cursorInfo) && cursorInfo.bVisible
                         && cursor.X >= window.Left && cursor.X <= window.Right && cursor.Y >= window.Top
                         && cursor.Y <= window.Bottom;

    const COORD previousCursor = s.lastCursor;
    bool cursorMoved = false;
    if (cursor.X != previousCursor.X || cursor.Y != previousCursor.Y) {
        s.lastCursor = cursor;
        if (visible) {
            s.cursorPending = true;
            cursorMoved = true;
        }
    }
    const SMALL_RECT previous = s.lastWindow;
    const bool windowChanged = window.Left != previous.Left || window.Top != previous.Top
                               || window.Right != previous.Right || window.Bottom != previous.Bottom;
    if (windowChanged)
        s.lastWindow = window;

    const bool recover = windowChanged && window.Left == previous.Left && window.Right == previous.Right
                         && previous.Top >= 0 && previous.Bottom >= previous.Top && window.Top > previous.Top
                         && window.Bottom > previous.Bottom;
    SHORT captureTop = window.Top;
    if (recover) {
        captureTop = previousCursor.Y >= previous.Top && previousCursor.Y <= previous.Bottom
                         ? previousCursor.Y
                         : static_cast<SHORT>(previous.Bottom + 1);
        DebugLog("ConsoleHook: recover scroll old=[%d,%d] cursorY=%d new=[%d,%d] capture=[%d,%d]\n", previous.Top,
                 previous.Bottom, previousCursor.Y, window.Top, window.Bottom, captureTop, window.Bottom);
    }
    if (windowChanged || resetWasPending) {
        CONSOLE_SCREEN_BUFFER_INFO sent = info;
        sent.srWindow.Top = captureTop;
        SendPacket(ScreenInfo, &sent, sizeof sent);
    }

    const SHORT width = static_cast<SHORT>(window.Right - window.Left + 1);
    const SHORT height = static_cast<SHORT>(window.Bottom - captureTop + 1);
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::unique_ptr<CHAR_INFO[]> buffer(new (std::nothrow) CHAR_INFO[cells]);
    if (!buffer) {
        DebugLog("ConsoleHook: Failed to allocate buffer: %d\n", static_cast<int>(cells));
        return false;
    }
    SMALL_RECT region{window.Left, captureTop, window.Right, window.Bottom};
    if (ReadConsoleOutputW(console, buffer.get(), COORD{width, height}, COORD{0, 0}, &region)) {
        const bool poll = strcasecmp(trigger, "Poll") == 0;
        bool changed = false;
        if (s.snapshot.size() != cells) {
            s.snapshot.assign(cells, CHAR_INFO{0, 0});
            changed = true;
        } else {
            for (size_t i = 0; i < cells && !changed; ++i)
                changed = s.snapshot[i].UnicodeChar != buffer[i].UnicodeChar
                          || s.snapshot[i].Attributes != buffer[i].Attributes;
        }
        bool cellsSent = false;
        if (resetWasPending || changed || (poll && now - s.lastFullSend.load() >= 3000)) {
            cellsSent = SendPacket(ScreenCells, buffer.get(), static_cast<uint32_t>(cells * sizeof(CHAR_INFO)));
            if (cellsSent) {
                std::copy(buffer.get(), buffer.get() + cells, s.snapshot.begin());
                s.lastFullSend = now;
            }
        }
        if (cursorMoved || cellsSent) {
            if (SendPacket(Cursor, &cursor, sizeof cursor))
                s.cursorPending = false;
        }
    } else {
        DebugLog("ConsoleHook: [%s] ReadConsoleOutput failed, Error=%d\n", trigger, static_cast<int>(GetLastError()));
        if (cursorMoved || s.cursorPending.load()) {
            if (SendPacket(Cursor, &cursor, sizeof cursor))
                s.cursorPending = false;
        }
    }
    if (recover)
        SendPacket(ScreenInfo, &info, sizeof info);
    return true;
}

bool SendPacket(uint8_t type, const void* payload, uint32_t length)
{
    HookState& s = state();
    if (s.unloading.load() || !s.sendLockReady || !s.client)
        return false;
    plinth::CAutoLock guard(*s.sendLock);
    if (!s.unloading.load() && s.client && EnsureConnected()) {
        s.client->Send(type, payload, length);
        return true;
    }
    DebugLog("ConsoleHook: Pipe is not connected, skip packet type=%d size=%u\n", type, length);
    return false;
}

} // namespace consolehook
