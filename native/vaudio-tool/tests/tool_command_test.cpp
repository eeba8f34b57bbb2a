// The tool's command line, and its PCM transfers against the driver host.
#include "tool_process.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

namespace vaudio::test {
namespace {

using VaudioToolCommandTest = ToolProcessTest;

TEST_F(VaudioToolCommandTest, WrongUse)
{
    const Result none = tool({});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.out.rfind("WAV format: 16-bit, 2-channel, 48000 Hz sample rate\n\nUsage:\n", 0), 0u) << none.out;
    EXPECT_NE(none.out.find(" stopaudio\n\nreinstall defaults to vaudio-driver.inf next to this exe.\n"),
              std::string::npos);

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    for (const Case& c : {Case{{"frobnicate"}, ""}, Case{{"enable", "maybe"}, "enable requires on or off\n"},
                          Case{{"neversetasdefault"}, "neversetasdefault requires on or off\n"},
                          Case{{"changedefault", "yes"}, "changedefault requires pexa or nonpexa\n"},
                          Case{{"speak"}, "speak requires <output.wav>\n"}, Case{{"MIC"}, "mic requires <input.wav>\n"},
                          Case{{"both", "a.wav"}, "Both mode requires speak output and mic input paths\n"},
                          Case{{"reinstall", std::string(260, 'x')}, "[REINSTALL] Failed to reinstall driver (error 206)\n"}}) {
        const Result r = tool(c.args);
        EXPECT_EQ(r.code, 1) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }
}

TEST_F(VaudioToolCommandTest, NoDriverMeansNoIpc)
{
    const Result r = tool({"speak", dir + "/out.wav"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Failed to open audio IPC (error 2)\n");
}

// Frames whose left sample counts up: a recording is a run of the loop when each frame follows the one before.
std::string countingPcm(int frames)
{
    std::string pcm;
    for (int i = 0; i < frames; ++i) {
        const int16_t frame[2] = {static_cast<int16_t>(i), static_cast<int16_t>(-i)};
        pcm.append(reinterpret_cast<const char*>(frame), 4);
    }
    return pcm;
}

void expectLoopRun(const std::string& data, int loopFrames)
{
    ASSERT_EQ(data.size() % 4, 0u);
    ASSERT_GE(data.size(), 4u);
    int16_t first[2];
    std::memcpy(first, data.data(), 4);
    for (size_t i = 0; i < data.size() / 4; ++i) {
        int16_t frame[2];
        std::memcpy(frame, data.data() + i * 4, 4);
        const int expected = static_cast<int>((first[0] + i) % loopFrames);
        ASSERT_EQ(frame[0], expected) << "frame " << i;
        ASSERT_EQ(frame[1], -expected) << "frame " << i;
    }
}

TEST_F(VaudioToolCommandTest, SpeakRecordsWhatTheEnginePlays)
{
    writeFile(dir + "/pattern.wav", wavBytes(countingPcm(12000)));
    const Child driver = host({"--play", dir + "/pattern.wav"});
    const Child speak = start(VAUDIO_TOOL_PATH, {"speak", dir + "/out.wav"});
    ASSERT_TRUE(waitFor(speak.err, "SPEAK_READ"));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const Result r = stop(speak, SIGINT);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("[INUSE] speak=1 mic=0\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SPEAK_READ"), std::string::npos) << "transfer lines go to standard error";
    const std::string wav = readText(dir + "/out.wav");
    ASSERT_GE(wav.size(), 48u);
    uint32_t n;
    std::memcpy(&n, wav.data() + 40, 4);
    EXPECT_EQ(wav.size(), n + 44u);
    char closing[96];
    std::snprintf(closing, sizeof closing, "Speak stopped. Total: %u bytes (%.2f s)\n", n, n / 192000.0);
    EXPECT_NE(r.out.find(closing), std::string::npos) << r.out;
    EXPECT_EQ(wav.substr(0, 40), wavBytes(std::string(n, '\0')).substr(0, 40));
    expectLoopRun(wav.substr(44), 12000);
    // The engine announces every packet it writes; each announcement is a trace event.
    const Result status = finish(start(VN_VAUDIO_CTL_PATH, {"status"}));
    EXPECT_EQ(status.out.find("\"writePositions\":0"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("\"glitches\":"), std::string::npos) << status.out;
    EXPECT_EQ(stop(driver).code, 0) << "no pool allocation left at unload";
}

TEST_F(VaudioToolCommandTest, MicPlaysIntoTheRecordingAndDisabledMicIsSilent)
{
    writeFile(dir + "/in.wav", wavBytes(countingPcm(4800)));
    const Child driver = host({"--record", dir + "/rec.wav"});
    const Child mic = start(VAUDIO_TOOL_PATH, {"mic", dir + "/in.wav"});
    ASSERT_TRUE(waitFor(mic.err, "MIC_WRITE"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Result r = stop(mic, SIGINT);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("WAV format: 16-bit, 2 ch, 48000 Hz, 4800 frames (0.1 s)\n"), std::string::npos) << r.out;
    EXPECT_EQ(stop(driver).code, 0);
    const std::string rec = readText(dir + "/rec.wav").substr(44);
    // The recording holds silence until the client's first bytes, then the file looped.
    size_t first = 0;
    while (first + 4 <= rec.size() && rec.compare(first, 4, std::string(4, '\0')) == 0)
        first += 4;
    ASSERT_LT(first + 38400, rec.size()) << "two passes of the file were recorded";
    expectLoopRun(rec.substr(first, 38400), 4800);

    const Child silent = host({"--record", dir + "/quiet.wav"});
    const Child speak = start(VAUDIO_TOOL_PATH, {"speak", dir + "/unused.wav"});
    ASSERT_TRUE(waitFor(speak.out, "Waiting for speak"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop(speak, SIGINT);
    EXPECT_EQ(stop(silent).code, 0);
    const std::string quiet = readText(dir + "/quiet.wav").substr(44);
    ASSERT_GT(quiet.size(), 0u);
    EXPECT_EQ(quiet.find_first_not_of('\0'), std::string::npos);
}

TEST_F(VaudioToolCommandTest, MicRefusesOtherFormats)
{
    writeFile(dir + "/cd.wav", wavBytes(countingPcm(100), 2, 44100));
    // The verb checks its file once the microphone is in use.
    const Child driver = host({"--record", dir + "/r.wav"});
    const Result r = tool({"mic", dir + "/cd.wav"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "ERROR: WAV format is 16-bit, 2 ch, 44100 Hz.\n       The driver requires 16-bit, 2 ch, 48000 Hz.\n"
                     "       Use ffmpeg to resample:\n"
                     "         ffmpeg -i input.wav -ar 48000 -ac 2 -sample_fmt s16 output.wav\n");
    EXPECT_NE(r.out.find("Mic stopped. Total: 0 bytes (0.00 s)\n"), std::string::npos);
    const Result missing = tool({"mic", dir + "/none.wav"});
    EXPECT_EQ(missing.err, "Failed to open input file " + dir + "/none.wav\n");
    stop(driver);
}

TEST_F(VaudioToolCommandTest, BothRefusesLayoutsItCannotConvert)
{
    writeFile(dir + "/six.wav", wavBytes(std::string(12 * 100, '\x01'), 6));
    writeFile(dir + "/zero.wav", wavBytes(std::string(64, '\x01'), 2, 48000, 0));
    const Child driver = host({});
    for (const char* name : {"/six.wav", "/zero.wav"}) {
        const Child both = start(VAUDIO_TOOL_PATH, {"both", dir + "/b.wav", dir + name});
        ASSERT_TRUE(waitFor(both.err, "[mic] Failed to parse WAV file\n")) << name;
        const Result r = stop(both, SIGINT);
        EXPECT_EQ(r.code, 0) << name;
        EXPECT_NE(r.out.find("[speak] Stopped."), std::string::npos);
    }
    EXPECT_EQ(stop(driver).code, 0);
}

TEST_F(VaudioToolCommandTest, OneClientAtATime)
{
    const Child driver = host({});
    const Child speak = start(VAUDIO_TOOL_PATH, {"speak", dir + "/o.wav"});
    ASSERT_TRUE(waitFor(speak.out, "Waiting for speak"));
    const Result second = tool({"mic", dir + "/x.wav"});
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.err, "Failed to open audio IPC (error 170)\n");
    stop(speak, SIGINT);
    stop(driver);
}

TEST_F(VaudioToolCommandTest, HostDropsMalformedFramesAndServesTheNextClient)
{
    const Child driver = host({});
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/VaudioDriverIpc", runtime.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    uint32_t created = 1;
    ASSERT_EQ(::recv(fd, &created, 4, MSG_WAITALL), 4);
    EXPECT_EQ(created, 0u);
    const uint32_t header[4] = {0x0022A017u, 0x7FFFFFFFu, 0, 0};
    ASSERT_EQ(::send(fd, header, sizeof header, 0), static_cast<ssize_t>(sizeof header));
    char byte;
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "the connection is closed, nothing answered";
    ::close(fd);
    const Child speak = start(VAUDIO_TOOL_PATH, {"speak", dir + "/o.wav"});
    EXPECT_TRUE(waitFor(speak.out, "[INUSE] speak=0 mic=0")) << readText(speak.err);
    stop(speak, SIGINT);
    EXPECT_EQ(stop(driver).code, 0);
}

} // namespace
} // namespace vaudio::test
