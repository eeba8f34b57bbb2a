#include "cmd_rpc_client.h"
#include "hook_state.h"
#include "packet_server.h"

#include "win/console_api.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using consolehook::state;
using hooktest::field16;
using hooktest::Packet;
using hooktest::PacketServer;

constexpr uint8_t kMarker = 0x7F;

std::mutex g_debugMutex;
std::string g_debug;

void captureDebug(const char* text, void*)
{
    std::lock_guard guard(g_debugMutex);
    g_debug += text;
}

std::string debugText()
{
    std::lock_guard guard(g_debugMutex);
    return g_debug;
}

std::vector<uint8_t> types(const std::vector<Packet>& packets)
{
    std::vector<uint8_t> out;
    for (const auto& p : packets)
        out.push_back(p.type);
    return out;
}

// The hook's state as an attach leaves it, without its threads: the test
// runs each capture itself.
class ScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vnhkXXXXXX";
        dir_ = mkdtemp(pattern);
        setenv("VN_RUNTIME_DIR", dir_.c_str(), 1);
        VnWinSetDebugSink(&captureDebug, nullptr);
        VnConsoleReset(80, 300, 80, 25);
        auto& s = state();
        s.enabled = true;
        s.captureAllowed = true;
        s.unloading = false;
        s.sendLock = std::make_unique<plinth::CCrtSection>();
        s.sendLockReady = true;
        s.client = std::make_unique<consolehook::CCmdRpcClient>();
        consolehook::InitHooks();
        console_ = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, 3, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    void TearDown() override
    {
        consolehook::RemoveHooks();
        auto& s = state();
        s.client.reset();
        server_.reset();
        s.sendLockReady = false;
        s.sendLock.reset();
        s.snapshot.clear();
        CloseHandle(console_);
        VnWinSetDebugSink(nullptr, nullptr);
        unsetenv("VN_RUNTIME_DIR");
        std::filesystem::remove_all(dir_);
    }
    void serve() { server_ = std::make_unique<PacketServer>(); }
    // Everything sent so far, in order.
    std::vector<Packet> sent()
    {
        consolehook::SendPacket(kMarker, nullptr, 0);
        return server_->until(kMarker);
    }
    std::filesystem::path dir_;
    std::unique_ptr<PacketServer> server_;
    HANDLE console_ = nullptr;
};

TEST_F(ScreenCaptureTest, FirstCaptureSendsInfoCellsAndCursorInOrder)
{
    serve();
    ASSERT_TRUE(consolehook::CaptureScreen(console_, "Event"));
    const auto packets = sent();
    ASSERT_EQ(types(packets), (std::vector<uint8_t>{3, 1, 2}));
    EXPECT_EQ(packets[0].header, std::string("\x03\0\0\0\x16\0\0\0", 8));
    EXPECT_EQ(field16(packets[0].payload, 0), 80);
    EXPECT_EQ(field16(packets[0].payload, 2), 300);
    EXPECT_EQ(field16(packets[0].payload, 14), 79);
    EXPECT_EQ(field16(packets[0].payload, 16), 24);
    EXPECT_EQ(packets[1].payload.size(), 8000u);
    EXPECT_EQ(packets[2].payload.size(), 4u);
    // The pipe service's own writes passed the WriteFile hook and recorded nothing.
    EXPECT_EQ(state().recordedHandle.load(), nullptr);
}

TEST_F(ScreenCaptureTest, UnchangedScreenSendsNothingUntilThePollRefresh)
{
    serve();
    consolehook::CaptureScreen(console_, "Event");
    sent();
    consolehook::CaptureScreen(console_, "Event");
    consolehook::CaptureScreen(console_, "Poll");
    EXPECT_TRUE(sent().empty());
    VnWinAdvanceClock(3000);
    consolehook::CaptureScreen(console_, "poll");
    EXPECT_EQ(types(sent()), (std::vector<uint8_t>{1, 2}));
    consolehook::CaptureScreen(console_, "Poll");
    EXPECT_TRUE(sent().empty());
}

TEST_F(ScreenCaptureTest, VisibleCursorMoveSendsCursorAloneAndHiddenSendsNothing)
{
    serve();
    consolehook::CaptureScreen(console_, "Event");
    sent();
    SetConsoleCursorPosition(console_, COORD{5, 7});
    consolehook::CaptureScreen(console_, "Event");
    const auto packets = sent();
    ASSERT_EQ(types(packets), (std::vector<uint8_t>{2}));
    EXPECT_EQ(field16(packets[0].payload, 0), 5);
    EXPECT_EQ(field16(packets[0].payload, 2), 7);
    const CONSOLE_CURSOR_INFO hidden{25, FALSE};
    SetConsoleCursorInfo(console_, &hidden);
    SetConsoleCursorPosition(console_, COORD{6, 7});
    consolehook::CaptureScreen(console_, "Event");
    EXPECT_TRUE(sent().empty());
}

TEST_F(ScreenCaptureTest, ScrollRecoverySendsTheRowsThatPassedOutOfView)
{
    serve();
    SetConsoleCursorPosition(console_, COORD{0, 24});
    consolehook::CaptureScreen(console_, "Event");
    sent();
    const SMALL_RECT scrolled{0, 10, 79, 34};
    SetConsoleWindowInfo(console_, TRUE, &scrolled);
    consolehook::CaptureScreen(console_, "Poll");
    const auto packets = sent();
    ASSERT_EQ(types(packets), (std::vector<uint8_t>{3, 1, 2, 3}));
    EXPECT_EQ(field16(packets[0].payload, 12), 24);
    EXPECT_EQ(packets[1].payload.size(), 80u * 11u * 4u);
    EXPECT_EQ(field16(packets[3].payload, 12), 10);
    EXPECT_NE(debugText().find("ConsoleHook: recover scroll old=[0,24] cursorY=24 new=[10,34] capture=[24,34]\n"),
              std::string::npos);
}

TEST_F(ScreenCaptureTest, ScrollWithCursorOutsideTheOldWindowStartsBelowIt)
{
    serve();
    SetConsoleCursorPosition(console_, COORD{0, 40});
    consolehook::CaptureScreen(console_, "Event");
    sent();
    const SMALL_RECT scrolled{0, 10, 79, 34};
    SetConsoleWindowInfo(console_, TRUE, &scrolled);
    consolehook::CaptureScreen(console_, "Poll");
    const auto packets = sent();
    // The hidden cursor goes along only because the cells went.
    ASSERT_EQ(types(packets), (std::vector<uint8_t>{3, 1, 2, 3}));
    EXPECT_EQ(field16(packets[0].payload, 12), 25);
    EXPECT_EQ(packets[1].payload.size(), 80u * 10u * 4u);
}

TEST_F(ScreenCaptureTest, ThreeScrollsBetweenCapturesSendOneReset)
{
    serve();
    consolehook::CaptureScreen(console_, "Event");
    sent();
    const SMALL_RECT all{0, 1, 79, 299};
    const CHAR_INFO blank{u' ', 7};
    for (int i = 0; i < 3; ++i)
        ScrollConsoleScreenBufferW(console_, &all, nullptr, COORD{0, 0}, &blank);
    auto packets = sent();
    ASSERT_EQ(types(packets), (std::vector<uint8_t>{4}));
    EXPECT_EQ(packets[0].header, std::string("\x04\0\0\0\0\0\0\0", 8));
    // The reset makes the next capture send everything again, even unchanged.
    consolehook::CaptureScreen(console_, "Event");
    EXPECT_EQ(types(sent()), (std::vector<uint8_t>{3, 1, 2}));
    ScrollConsoleScreenBufferA(console_, &all, nullptr, COORD{0, 0}, &blank);
    EXPECT_EQ(types(sent()), (std::vector<uint8_t>{4}));
}

TEST_F(ScreenCaptureTest, FillOfNinetyPercentResets)
{
    serve();
    struct Case {
        DWORD length;
        bool resets;
    };
    for (const Case c : {Case{1799, false}, Case{1800, true}}) {
        DWORD written = 0;
        FillConsoleOutputCharacterA(console_, 'x', c.length, COORD{0, 0}, &written);
        const auto packets = sent();
        EXPECT_EQ(packets.size() == 1 && packets[0].type == 4, c.resets) << c.length;
        consolehook::CaptureScreen(console_, "Event");
        sent();
    }
    DWORD written = 0;
    FillConsoleOutputAttribute(console_, 0x1F, 2000, COORD{0, 0}, &written);
    EXPECT_EQ(types(sent()), (std::vector<uint8_t>{4}));
}

TEST_F(ScreenCaptureTest, WithoutServerPacketsAreDroppedAndALaterServerGetsTheWindow)
{
    ASSERT_TRUE(consolehook::CaptureScreen(console_, "Event"));
    const std::string pid = std::to_string(GetCurrentProcessId());
    const std::string text = debugText();
    EXPECT_NE(text.find("ConsoleHook: Connect pipe failed, name=8FCD6677-99D0-476B-BEDB-972063FC4982_" + pid
                        + ", err=2\n"),
              std::string::npos);
    EXPECT_NE(text.find("ConsoleHook: Pipe is not connected, skip packet type=3 size=22\n"), std::string::npos);
    EXPECT_NE(text.find("ConsoleHook: Pipe is not connected, skip packet type=1 size=8000\n"), std::string::npos);
    EXPECT_TRUE(state().snapshot.empty() || state().snapshot[0].UnicodeChar == 0);
    // Each refused attempt is answered from the service thread; until then a new packet starts none.
    auto count = [](const std::string& all, const std::string& what) {
        size_t n = 0;
        for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1))
            ++n;
        return n;
    };
    for (int i = 0; i < 100; ++i) {
        const std::string now = debugText();
        if (count(now, "Connect pipe failed") == count(now, "[rpc] OnRpcConnect id="))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    serve();
    consolehook::CaptureScreen(console_, "Event");
    const auto packets = sent();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets[0].type, 1);
    EXPECT_EQ(packets[0].payload.size(), 8000u);
}

TEST_F(ScreenCaptureTest, OnlyConsoleWritesRecordAHandle)
{
    serve();
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    HANDLE file = VnWinHandleFromFd(fd);
    DWORD written = 0;
    WriteFile(file, "redirected", 10, &written, nullptr);
    EXPECT_EQ(state().recordedHandle.load(), nullptr);
    WriteFile(console_, "on screen", 9, &written, nullptr);
    HANDLE recorded = consolehook::TakeConsoleHandle();
    ASSERT_NE(recorded, nullptr);
    EXPECT_NE(recorded, console_);
    EXPECT_TRUE(consolehook::IsConsoleHandle(recorded));
    CloseHandle(recorded);
    CloseHandle(file);
}

} // namespace
