// The frame source end to end in one process: a frame channel writer, the filter's worker and a
// sink that keeps every sample.
#include "vcam_test_support.h"

#include "frame_channel_layout.h"
#include "frame_channel_writer.h"
#include "vcamera_tool_sdk.h"

#include <atomic>
#include <cstring>
#include <thread>

using namespace vn::w32;
using vcamtest::Graph;

namespace {

constexpr int kNv12 = 201, kYuy2 = 301;

class FrameSourceTest : public vcamtest::RuntimeDirTest {};

std::vector<uint8_t> uniformFrame(int width, int height, uint8_t y, uint8_t u, uint8_t v) {
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3 / 2, y);
  for (size_t i = static_cast<size_t>(width) * height; i < frame.size(); i += 2) {
    frame[i] = u;
    frame[i + 1] = v;
  }
  return frame;
}

bool write(FrameChannelWriter& writer, const std::vector<uint8_t>& frame, uint32_t width, uint32_t height) {
  const uint8_t* planes[2] = {frame.data(), frame.data() + static_cast<size_t>(width) * height};
  const uint32_t strides[2] = {width, width};
  writer.TouchWriterHeartbeat();
  return writer.WriteNv12Frame(planes, strides, 0);
}

uint8_t lumaAt(const CapturedSample& s, int row, int col) { return s.bytes[static_cast<size_t>(row) * s.width + col]; }

TEST_F(FrameSourceTest, WithoutWriterThePlaceholderIsLetterboxedOncePerInterval) {
  Graph graph;
  ASSERT_EQ(graph.setFormat(kNv12, 640, 480), S_OK);
  ASSERT_EQ(graph.connect(), S_OK);
  ASSERT_EQ(graph.filter->Pause(), S_OK);
  ASSERT_TRUE(graph.collector.waitFor(4));
  const auto samples = graph.collector.samples();
  for (size_t i = 1; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].start - samples[i - 1].start, 333333);
    EXPECT_EQ(samples[i].stop - samples[i].start, 333333);
  }
  const CapturedSample& s = samples.back();
  ASSERT_EQ(s.bytes.size(), 460800u);
  for (int row : {0, 59, 420, 479}) {
    for (int col : {0, 320, 639}) EXPECT_EQ(lumaAt(s, row, col), 235) << row << "," << col;
  }
  const uint8_t* chroma = s.bytes.data() + 640 * 480;
  for (int row : {0, 29, 210, 239}) {
    EXPECT_EQ(chroma[row * 640], 128);
    EXPECT_EQ(chroma[row * 640 + 1], 128);
  }
  // The picture itself: the dark background of the built-in guide, not the bar colour.
  EXPECT_LT(lumaAt(s, 61, 2), 200);
  EXPECT_LT(lumaAt(s, 418, 637), 200);
}

TEST_F(FrameSourceTest, RunWithoutPauseDeliversNothing) {
  Graph graph;
  ASSERT_EQ(graph.connect(), S_OK);
  ASSERT_EQ(graph.filter->Run(0), S_OK);
  EXPECT_FALSE(graph.collector.waitFor(1, 300));
}

TEST_F(FrameSourceTest, SmallerWriterIsEnlargedWithoutBars) {
  auto writer = FrameChannelWriter::CreateFrameChannel(1280, 720, 333333, 0);
  ASSERT_TRUE(writer);
  std::vector<uint8_t> frame = uniformFrame(1280, 720, 0, 128, 128);
  for (int row = 0; row < 720; ++row) std::memset(frame.data() + static_cast<size_t>(row) * 1280, 20 + row % 200, 1280);
  Graph graph;
  ASSERT_EQ(graph.connect(), S_OK);
  ASSERT_EQ(graph.filter->Pause(), S_OK);
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    while (!stop) {
      write(*writer, frame, 1280, 720);
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
  });
  ASSERT_TRUE(graph.collector.waitFor(12));
  stop = true;
  feeder.join();
  const CapturedSample s = graph.collector.samples().back();
  ASSERT_EQ(s.bytes.size(), 3110400u);
  for (int row : {0, 1, 540, 1078, 1079}) {
    const int expected = 20 + (row * 720 / 1080) % 200;
    const uint8_t first = lumaAt(s, row, 0);
    EXPECT_NEAR(first, expected, 1) << "row " << row;
    for (int col : {1, 960, 1919}) EXPECT_EQ(lumaAt(s, row, col), first) << "row " << row;
  }
}

TEST_F(FrameSourceTest, FrozenFrameShowsThirtyTimesThenThePlaceholder) {
  auto writer = FrameChannelWriter::CreateFrameChannel(640, 480, 333333, 0);
  ASSERT_TRUE(writer);
  const std::vector<uint8_t> frame = uniformFrame(640, 480, 201, 60, 60);
  Graph graph;
  ASSERT_EQ(graph.setFormat(kNv12, 640, 480), S_OK);
  ASSERT_EQ(graph.connect(), S_OK);
  ASSERT_EQ(graph.filter->Pause(), S_OK);
  ASSERT_TRUE(write(*writer, frame, 640, 480));  // seen at attach, never shown
  // Two ticks later the filter has attached.
  ASSERT_TRUE(graph.collector.waitFor(graph.collector.size() + 2));
  ASSERT_TRUE(write(*writer, frame, 640, 480));
  std::atomic<bool> stop{false};
  std::thread heartbeat([&] {
    while (!stop) {
      writer->TouchWriterHeartbeat();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  const size_t before = graph.collector.size();
  ASSERT_TRUE(graph.collector.waitFor(before + 40, 8000));
  stop = true;
  heartbeat.join();
  int shown = 0;
  bool placeholderAfter = false;
  for (const CapturedSample& s : graph.collector.samples()) {
    const bool writerFrame = lumaAt(s, 240, 320) == 201 && s.bytes[640 * 480] == 60;
    if (writerFrame) {
      ++shown;
      EXPECT_FALSE(placeholderAfter) << "writer frame after the placeholder";
    } else if (shown > 0) {
      placeholderAfter = true;
    }
  }
  EXPECT_EQ(shown, 30);
  EXPECT_TRUE(placeholderAfter);
}

TEST_F(FrameSourceTest, WriterThatClosesAndReturnsAtAnotherSizeIsFollowed) {
  Graph graph;
  ASSERT_EQ(graph.setFormat(kNv12, 640, 480), S_OK);
  ASSERT_EQ(graph.connect(), S_OK);
  ASSERT_EQ(graph.filter->Pause(), S_OK);
  {
    auto first = FrameChannelWriter::CreateFrameChannel(1280, 720, 333333, 0);
    ASSERT_TRUE(first);
    const auto frame = uniformFrame(1280, 720, 90, 128, 128);
    bool shown = false;
    for (int i = 0; i < 500 && !shown; ++i) {
      write(*first, frame, 1280, 720);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      shown = graph.collector.size() > 0 && lumaAt(graph.collector.samples().back(), 240, 320) == 90;
    }
    ASSERT_TRUE(shown);
  }
  // The filter's worker lets go of the closed channel on one of its frame ticks; a loaded machine
  // can hold that worker back for seconds, so the wait is long and ends as soon as it is free.
  std::unique_ptr<FrameChannelWriter> second;
  for (int attempt = 0; attempt < 400 && !second; ++attempt) {
    second = FrameChannelWriter::CreateFrameChannel(320, 240, 333333, 0);
    if (!second) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_TRUE(second) << "the filter kept the closed channel";
  const auto frame = uniformFrame(320, 240, 150, 128, 128);
  for (int i = 0; i < 500 && lumaAt(graph.collector.samples().back(), 240, 320) != 150; ++i) {
    write(*second, frame, 320, 240);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const CapturedSample s = graph.collector.samples().back();
  // 4:3 into 4:3: the whole picture, no bars.
  EXPECT_EQ(lumaAt(s, 0, 0), 150);
  EXPECT_EQ(lumaAt(s, 479, 639), 150);
}

TEST_F(FrameSourceTest, SecondGraphIsRefusedAndStatusAreaFollowsTheFormat) {
  Graph first;
  Graph second;
  ASSERT_EQ(first.filter->Pause(), S_OK);
  EXPECT_EQ(second.filter->Pause(), static_cast<HRESULT>(0x80070964));
  EXPECT_TRUE(VcameraToolIsStreaming(0));
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, L"Local\\PexaVirtualCameraFilter_0");
  ASSERT_NE(mapping, nullptr);
  const auto* status = static_cast<const vcam::ConsumerStatus*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->outputWidth, 1920);
  EXPECT_EQ(status->outputHeight, 1080);
  EXPECT_EQ(status->outputInterval, 333333);
  const uint32_t counter = status->changeCounter;
  ASSERT_EQ(first.setFormat(kNv12, 1280, 720), S_OK);
  for (int i = 0; i < 50 && status->outputWidth != 1280; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(33));
  EXPECT_EQ(status->outputWidth, 1280);
  EXPECT_EQ(status->changeCounter, counter + 1);
  UnmapViewOfFile(status);
  CloseHandle(mapping);
  ASSERT_EQ(first.filter->Stop(), S_OK);
  EXPECT_FALSE(VcameraToolIsStreaming(0));
  EXPECT_EQ(second.filter->Pause(), S_OK);
}

TEST_F(FrameSourceTest, WriterTableSkipsEntriesItCannotServe) {
  auto writer = FrameChannelWriter::CreateFrameChannel(640, 480, 333333, 0);
  ASSERT_TRUE(writer);
  const VcameraMode modes[] = {{100000, 720, 333333}, {1280, 720, 0}, {640, 0, 333333}};
  writer->PublishFormats(modes, 3);
  Graph graph;
  int count = 0, size = 0;
  ASSERT_EQ(graph.filter->Pin()->GetNumberOfCapabilities(&count, &size), S_OK);
  ASSERT_EQ(count, 3);
  AM_MEDIA_TYPE* type = nullptr;
  VIDEO_STREAM_CONFIG_CAPS caps;
  ASSERT_EQ(graph.filter->Pin()->GetStreamCaps(0, &type, reinterpret_cast<BYTE*>(&caps)), S_OK);
  EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame, 333333);
  EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->bmiHeader.biWidth, 1280);
  DeleteMediaType(type);
  // A new filter starts on the table's first usable entry.
  EXPECT_EQ(graph.filter->Pin()->CurrentWidth(), 1280);
  EXPECT_EQ(graph.filter->Pin()->CurrentInterval(), 333333);
  ASSERT_EQ(graph.connect(), S_OK);
  ASSERT_EQ(graph.filter->Pause(), S_OK);
  EXPECT_TRUE(graph.collector.waitFor(3));
}

TEST_F(FrameSourceTest, LargerFormatWhileConnectedGetsLargerBuffers) {
  auto writer = FrameChannelWriter::CreateFrameChannel(640, 360, 333333, 0);
  ASSERT_TRUE(writer);
  const auto frame = uniformFrame(640, 360, 80, 128, 128);
  Graph graph;
  ASSERT_EQ(graph.setFormat(kNv12, 640, 360), S_OK);
  ASSERT_EQ(graph.connect(), S_OK);
  ASSERT_EQ(graph.filter->Pause(), S_OK);
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    while (!stop) {
      write(*writer, frame, 640, 360);
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
  });
  ASSERT_TRUE(graph.collector.waitFor(3));
  ASSERT_EQ(graph.setFormat(kYuy2, 1920, 1080), S_OK);
  const size_t before = graph.collector.size();
  ASSERT_TRUE(graph.collector.waitFor(before + 4));
  stop = true;
  feeder.join();
  const CapturedSample s = graph.collector.samples().back();
  EXPECT_EQ(s.bytes.size(), 1920u * 1080u * 2u);
  EXPECT_EQ(s.width, 1920);
  EXPECT_EQ(s.bytes[540 * 3840 + 1920], 80);  // luma of the centre pixel
  bool sawChange = false;
  for (const CapturedSample& sample : graph.collector.samples()) sawChange = sawChange || sample.typeChanged;
  EXPECT_TRUE(sawChange);
}

}  // namespace
