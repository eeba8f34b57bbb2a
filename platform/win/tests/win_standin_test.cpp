#include "win/console_api.h"
#include "win/hook_kit.h"
#include "win/win_api.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class WinStandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vnwinXXXXXX";
        dir_ = mkdtemp(pattern);
        setenv("VN_RUNTIME_DIR", (dir_ / "rt").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VN_RUNTIME_DIR");
        unsetenv("VN_WIN_CALL_LOG");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(WinStandinTest, PipeNamesAreOwnerOnlySocketsAndClientErrorsMatchTheSystem)
{
    const std::string log = (dir_ / "calls.jsonl").string();
    setenv("VN_WIN_CALL_LOG", log.c_str(), 1);
    EXPECT_EQ(CreateFileA("\\\\.\\pipe\\absent", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    {
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("\"call\":\"CreateFileA\",\"args\":{\"path\":\"\\\\\\\\.\\\\pipe\\\\absent\",\"ok\":false,\"error\":2}"),
                  std::string::npos)
            << text;
    }
    EXPECT_EQ(CreateNamedPipeA("\\\\.\\pipe\\../escape", PIPE_ACCESS_DUPLEX, 0, 1, 0, 0, 0, nullptr),
              INVALID_HANDLE_VALUE);

    HANDLE server = CreateNamedPipeA("\\\\.\\pipe\\busy", PIPE_ACCESS_DUPLEX, 0, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    struct stat folder {}, socket {};
    ASSERT_EQ(::stat((dir_ / "rt").c_str(), &folder), 0);
    ASSERT_EQ(::stat((dir_ / "rt" / "busy").c_str(), &socket), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(socket.st_mode & 0777, 0600u);

    // Nobody accepts: once the queue is full the name is busy.
    std::vector<HANDLE> clients;
    DWORD error = 0;
    for (int i = 0; i < 64 && error == 0; ++i) {
        HANDLE c = CreateFileA("\\\\.\\pipe\\busy", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (c == INVALID_HANDLE_VALUE)
            error = GetLastError();
        else
            clients.push_back(c);
    }
    EXPECT_EQ(error, ERROR_PIPE_BUSY);
    for (HANDLE c : clients)
        CloseHandle(c);
    CloseHandle(server);
    EXPECT_FALSE(fs::exists(dir_ / "rt" / "busy"));
}

TEST_F(WinStandinTest, OverlappedReadCompletesThroughTheWait)
{
    HANDLE server = CreateNamedPipeA("\\\\.\\pipe\\ov", PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, 0, 1, 0, 0, 0, nullptr);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    OVERLAPPED connect{};
    connect.hEvent = event;
    EXPECT_FALSE(ConnectNamedPipe(server, &connect));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    HANDLE client = CreateFileA("\\\\.\\pipe\\ov", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_EQ(WaitForSingleObject(event, 1000), WAIT_OBJECT_0);
    DWORD bytes = 0;
    EXPECT_TRUE(GetOverlappedResult(server, &connect, &bytes, FALSE));
    DWORD clientPid = 0;
    EXPECT_TRUE(GetNamedPipeClientProcessId(server, &clientPid));
    EXPECT_EQ(clientPid, GetCurrentProcessId());

    char buffer[16] = {};
    OVERLAPPED read{};
    read.hEvent = event;
    EXPECT_FALSE(ReadFile(server, buffer, sizeof buffer, &bytes, &read));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_FALSE(GetOverlappedResult(server, &read, &bytes, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(client, "abc", 3, &written, nullptr));
    ASSERT_EQ(WaitForSingleObject(event, 1000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetOverlappedResult(server, &read, &bytes, FALSE));
    EXPECT_EQ(std::string(buffer, bytes), "abc");

    CloseHandle(client);
    EXPECT_FALSE(ReadFile(server, buffer, sizeof buffer, &bytes, &read) && bytes > 0);
    CloseHandle(server);
    CloseHandle(event);
}

TEST_F(WinStandinTest, WaitsHonourTheObjectLimitAndAutoReset)
{
    std::vector<HANDLE> events;
    for (int i = 0; i < 65; ++i)
        events.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    EXPECT_EQ(WaitForMultipleObjects(65, events.data(), FALSE, 0), WAIT_FAILED);
    SetEvent(events[63]);
    EXPECT_EQ(WaitForMultipleObjects(64, events.data(), FALSE, 0), WAIT_OBJECT_0 + 63);
    EXPECT_EQ(WaitForMultipleObjects(64, events.data(), FALSE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "Local\\named"), nullptr);
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetEvent(events[5]);
    });
    EXPECT_EQ(WaitForMultipleObjects(64, events.data(), FALSE, 2000), WAIT_OBJECT_0 + 5);
    later.join();
    for (HANDLE e : events)
        CloseHandle(e);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    VnWinSetMinTimerPeriod(3);
    EXPECT_EQ(timeBeginPeriod(2), TIMERR_NOCANDO);
    VnWinSetMinTimerPeriod(1);
}

TEST_F(WinStandinTest, ConsoleModelWritesFillsScrollsAndReads)
{
    VnConsoleReset(80, 300, 80, 25);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    EXPECT_EQ(GetFileType(out), FILE_TYPE_CHAR);
    DWORD n = 0;
    WriteConsoleA(out, "ab\ncd", 5, &n, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &info));
    EXPECT_EQ(info.dwCursorPosition.X, 2);
    EXPECT_EQ(info.dwCursorPosition.Y, 1);
    FillConsoleOutputCharacterA(out, '#', 3, COORD{78, 2}, &n);
    EXPECT_EQ(n, 3u);
    CHAR_INFO cells[80 * 4];
    SMALL_RECT region{0, 0, 79, 3};
    ASSERT_TRUE(ReadConsoleOutputW(out, cells, COORD{80, 4}, COORD{0, 0}, &region));
    EXPECT_EQ(cells[0].UnicodeChar, u'a');
    EXPECT_EQ(cells[80].UnicodeChar, u'c');
    EXPECT_EQ(cells[80 * 2 + 79].UnicodeChar, u'#');
    EXPECT_EQ(cells[80 * 3].UnicodeChar, u'#');
    const SMALL_RECT all{0, 1, 79, 299};
    const CHAR_INFO blank{u' ', 7};
    ScrollConsoleScreenBufferW(out, &all, nullptr, COORD{0, 0}, &blank);
    ASSERT_TRUE(ReadConsoleOutputW(out, cells, COORD{80, 4}, COORD{0, 0}, &region));
    EXPECT_EQ(cells[0].UnicodeChar, u'c');
    const SMALL_RECT bad{0, 290, 79, 310};
    EXPECT_FALSE(SetConsoleWindowInfo(out, TRUE, &bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    for (int i = 0; i < 30; ++i)
        WriteConsoleA(out, "\n", 1, &n, nullptr);
    ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &info));
    EXPECT_EQ(info.srWindow.Bottom, info.dwCursorPosition.Y);  // the window follows the cursor
    EXPECT_FALSE(GetConsoleScreenBufferInfo(INVALID_HANDLE_VALUE, &info));
}

int g_detourCalls = 0;
BOOL (*g_realWriteConsoleW)(HANDLE, const void*, DWORD, DWORD*, LPVOID) = nullptr;

BOOL countingWriteConsoleW(HANDLE h, const void* t, DWORD n, DWORD* w, LPVOID r)
{
    ++g_detourCalls;
    return g_realWriteConsoleW(h, t, n, w, r);
}

TEST_F(WinStandinTest, HookKitRedirectsExportsUntilDisabled)
{
    const std::string log = (dir_ / "calls.jsonl").string();
    setenv("VN_WIN_CALL_LOG", log.c_str(), 1);
    ASSERT_EQ(MH_Initialize(), MH_OK);
    EXPECT_EQ(MH_Initialize(), MH_ERROR_ALREADY_INITIALIZED);
    EXPECT_EQ(GetModuleHandleA("kernelbase.dll"), nullptr);
    FARPROC target = GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "WriteConsoleW");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(GetProcAddress(GetModuleHandleA("kernel32.dll"), "NoSuchFunction"), nullptr);
    ASSERT_EQ(MH_CreateHook(reinterpret_cast<void*>(target), reinterpret_cast<void*>(&countingWriteConsoleW),
                            reinterpret_cast<void**>(&g_realWriteConsoleW)),
              MH_OK);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD n = 0;
    WriteConsoleW(out, u"x", 1, &n, nullptr);
    EXPECT_EQ(g_detourCalls, 0);
    MH_EnableHook(MH_ALL_HOOKS);
    WriteConsoleW(out, u"x", 1, &n, nullptr);
    EXPECT_EQ(g_detourCalls, 1);
    EXPECT_EQ(n, 1u);
    MH_DisableHook(MH_ALL_HOOKS);
    WriteConsoleW(out, u"x", 1, &n, nullptr);
    EXPECT_EQ(g_detourCalls, 1);
    EXPECT_EQ(MH_Uninitialize(), MH_OK);
    OutputDebugStringA("quote \" and line\n");
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"call\":\"MH_CreateHook\",\"args\":{\"target\":\"WriteConsoleW\"}"), std::string::npos);
    EXPECT_NE(text.find("\"text\":\"quote \\\" and line\\n\""), std::string::npos);
}

} // namespace
