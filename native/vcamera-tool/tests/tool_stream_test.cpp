// The stream verb against the capture-graph program: the frame channel it creates, the pictures the
// camera delivers from it and the end of a run.
#include "tool_process.h"

#include "frame_channel_layout.h"
#include "win_base.h"
#include "win_clock.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

using namespace vn::w32;
using vcamtool::ProcessResult;

namespace {

class ToolStreamTest : public vcamtool::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    ASSERT_EQ(tool({"install", toolDir(), "1"}).code, 0);
    _file = dir() + "/in.yuv";
    std::string frame(1920 * 1080, '\x51');
    frame.append(1920 * 540, '\x5a');
    std::ofstream(_file, std::ios::binary) << frame;
  }
  void TearDown() override {
    if (_view != nullptr) UnmapViewOfFile(_view);
    if (_mapping != nullptr) CloseHandle(_mapping);
    ProcessTest::TearDown();
  }
  // Opens the camera's frame channel once the tool created it.
  bool openChannel() {
    for (int i = 0; i < 100 && _view == nullptr; ++i) {
      _mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, L"PexaVirtualCamera_0");
      if (_mapping != nullptr) _view = static_cast<uint8_t*>(MapViewOfFile(_mapping, FILE_MAP_READ, 0, 0, 0));
      if (_view == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return _view != nullptr;
  }
  uint32_t u32(size_t offset) { return vcam::LoadAcquire(_view, offset); }
  static int stopAndWait(pid_t pid) {
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string _file;
  HANDLE _mapping = nullptr;
  uint8_t* _view = nullptr;
};

TEST_F(ToolStreamTest, WithoutReaderNothingIsWritten) {
  const pid_t pid = start(VCAM_TOOL_PATH, {"stream", "1920", "1080", "30", _file}, "-tool");
  ASSERT_TRUE(openChannel());
  std::this_thread::sleep_for(std::chrono::milliseconds(1150));
  EXPECT_EQ(u32(vcam::kChannelState), vcam::kChannelCreated);
  EXPECT_EQ(u32(vcam::kPublishedFrame), 0u);
  EXPECT_EQ(u32(vcam::kSlotOffsets), 4224u);
  EXPECT_EQ(u32(vcam::kSlotOffsets + 4), 3114656u);
  EXPECT_EQ(u32(vcam::kSlotOffsets + 8), 6225088u);
  EXPECT_EQ(_view[vcam::kLetterboxY], 235);
  EXPECT_EQ(_view[vcam::kLetterboxY + 1], 128);
  EXPECT_EQ(_view[vcam::kLetterboxY + 2], 128);
  EXPECT_EQ(u32(vcam::kFormatCount), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(*vcam::Field<int64_t>(_view, vcam::kFormatTable + 16 * i + 8), 333333);
  }
  const uint64_t heartbeat = vcam::Load64(_view, vcam::kWriterHeartbeat);
  EXPECT_LE(GetTickCount64() - heartbeat, 150u);
  // The black slots: luma 16, chroma 128.
  EXPECT_EQ(_view[4224 + 32], 16);
  EXPECT_EQ(_view[4224 + 32 + 1920 * 1080], 128);
  struct stat st {};
  ASSERT_EQ(::stat((dir() + "/objects/mapping-PexaVirtualCamera_0").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 9335520);
  EXPECT_EQ(stopAndWait(pid), 0);
  EXPECT_EQ(vcamtool::readFile(dir() + "/out-tool.txt").find("Stopped. Wrote 0 frames.\n") != std::string::npos, true);
  const std::string err = vcamtool::readFile(dir() + "/err-tool.txt");
  size_t lines = 0;
  for (size_t at = err.find("Camera 1 is not streaming (no reader).\n"); at != std::string::npos;
       at = err.find("Camera 1 is not streaming (no reader).\n", at + 1)) {
    ++lines;
  }
  EXPECT_GE(lines, 2u);
  EXPECT_LE(lines, 4u);
  EXPECT_EQ(u32(vcam::kChannelState), vcam::kChannelClosed);
}

TEST_F(ToolStreamTest, CaptureProgramReceivesTheWritersFrames) {
  const pid_t toolPid = start(VCAM_TOOL_PATH, {"stream", "1920", "1080", "30", _file}, "-tool");
  ASSERT_TRUE(openChannel());
  const ProcessResult graph = run(VN_CAPTURE_PATH, {"--out", dir() + "/samples.bin", "create:{51CA008D-8B01-478E-AD95-A80E1125AA01}",
                                          "setformat:YUY2:640:480", "connect", "pause", "run", "wait:1500", "frames:30",
                                          "stop"});
  EXPECT_NE(graph.out.find("pause hr=0x00000000\n"), std::string::npos) << graph.out;
  EXPECT_NE(graph.out.find("frames hr=0x00000000\n"), std::string::npos) << graph.out;
  EXPECT_EQ(u32(vcam::kChannelState), vcam::kChannelStreaming);
  EXPECT_GT(u32(vcam::kPublishedFrame), 0u);
  EXPECT_EQ(stopAndWait(toolPid), 0);
  const std::string out = vcamtool::readFile(dir() + "/out-tool.txt");
  EXPECT_NE(out.find("Stopped. Wrote "), std::string::npos) << out;
  EXPECT_EQ(u32(vcam::kChannelState), vcam::kChannelClosed);
  // The last samples carry the writer's picture: luma 0x51 between the bars, chroma 0x5a.
  const std::string samples = vcamtool::readFile(dir() + "/samples.bin");
  const size_t record = 40 + 640 * 480 * 2;
  ASSERT_GE(samples.size(), record * 30);
  const std::string last = samples.substr(samples.size() - record + 40);
  EXPECT_EQ(static_cast<uint8_t>(last[240 * 1280]), 0x51);
  EXPECT_EQ(static_cast<uint8_t>(last[240 * 1280 + 1]), 0x5a);
  EXPECT_EQ(static_cast<uint8_t>(last[10 * 1280]), 235);
  EXPECT_EQ(samples.compare(0, 4, "SMPL"), 0);
}

TEST_F(ToolStreamTest, CheckShowsAStreamingCamera) {
  const pid_t graphPid = start(VN_CAPTURE_PATH, {"create:{51CA008D-8B01-478E-AD95-A80E1125AA01}", "connect", "pause",
                                                 "wait:3000", "stop"},
                               "-graph");
  ProcessResult check;
  for (int i = 0; i < 50; ++i) {
    check = tool({"check"});
    if (check.out.find("streaming: yes") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(check.out.find("  camera 1 (instance 0) streaming: yes\n    output info: 1920x1080@30fps\n"), std::string::npos)
      << check.out;
  // A second graph on the same camera is refused while the first streams.
  const ProcessResult second = run(VN_CAPTURE_PATH, {"create:{51CA008D-8B01-478E-AD95-A80E1125AA01}", "pause"});
  EXPECT_NE(second.out.find("pause hr=0x80070964\n"), std::string::npos) << second.out;
  int status = 0;
  ::waitpid(graphPid, &status, 0);
  EXPECT_NE(tool({"check"}).out.find("streaming: no"), std::string::npos);
}

}  // namespace
