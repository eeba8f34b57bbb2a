// The camera SDK's instance objects and results, against keys written straight into the registry.
#include "frame_channel_layout.h"
#include "machine_registry.h"
#include "shell_api.h"
#include "vcamera_tool_sdk.h"
#include "win_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace vn::w32;

namespace {

class CameraSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vcam-sdk-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    _dir = pattern;
    ::setenv("VN_RUNTIME_DIR", _dir.c_str(), 1);
  }
  void TearDown() override {
    SetClockHooks({});
    std::system(("rm -rf '" + _dir + "'").c_str());
  }
  // Registers instances 0 .. count - 1 in both views, as the two filter builds would.
  void registerInstances(int count, bool bothViews = true) {
    for (int i = 0; i < count; ++i) {
      wchar_t id[64];
      std::swprintf(id, 64, L"{51CA008D-8B01-478E-AD95-A80E1125AA%02X}", i + 1);
      for (const wchar_t* view : {L"SOFTWARE\\Classes\\CLSID\\", L"SOFTWARE\\Classes\\WOW6432Node\\CLSID\\"}) {
        if (!bothViews && std::wstring(view).find(L"WOW") != std::wstring::npos) continue;
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, (std::wstring(view) + id).c_str(), &key), ERROR_SUCCESS);
        RegCloseKey(key);
      }
    }
  }
  void storeCount(uint32_t value) {
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Pexa\\VCamera", &key), ERROR_SUCCESS);
    RegSetValueExW(key, L"InstanceCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(key);
  }
  // A frame channel view as the filter maps it.
  uint8_t* mapChannel(int index) {
    wchar_t name[64];
    std::swprintf(name, 64, L"PexaVirtualCamera_%d", index);
    _mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
    return _mapping == nullptr ? nullptr
                               : static_cast<uint8_t*>(MapViewOfFile(_mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
  }

  std::string _dir;
  HANDLE _mapping = nullptr;
};

struct Destroy {
  void operator()(VcameraToolSdk* camera) const { VcameraToolDestroy(camera); }
};
using Camera = std::unique_ptr<VcameraToolSdk, Destroy>;

TEST_F(CameraSdkTest, ResultNames) {
  const char* expected[] = {"OK", "Invalid argument", "Not initialized", "Already in use", "Access denied", "Not found",
                            "Not installed", "Registration failed", "Failed", "Unknown error"};
  for (int i = 0; i <= 9; ++i) EXPECT_STREQ(VcameraToolResultName(i), expected[i]);
  EXPECT_STREQ(VcameraToolResultName(-1), "Unknown error");
}

TEST_F(CameraSdkTest, LastResultIsPerThread) {
  Camera none(VcameraToolCreate(0, {640, 480, 30}));
  EXPECT_EQ(VcameraToolGetLastResult(), VCAMERA_TOOL_NOT_INSTALLED);
  std::thread([] { EXPECT_EQ(VcameraToolGetLastResult(), VCAMERA_TOOL_OK); }).join();
}

TEST_F(CameraSdkTest, InstalledCountNeedsBothViewsOnX64) {
  registerInstances(1, false);
  EXPECT_EQ(VcameraToolGetInstalledCount(), 0);
  registerInstances(2);
  EXPECT_EQ(VcameraToolGetInstalledCount(), 2);
  storeCount(5);
  EXPECT_TRUE(VcameraToolIsInstalled());
  storeCount(0);
  EXPECT_TRUE(VcameraToolIsInstalled());
}

TEST_F(CameraSdkTest, CreateChecksTheInstanceAndTheFormat) {
  registerInstances(1);
  Camera second(VcameraToolCreate(1, {640, 480, 30}));
  EXPECT_FALSE(second);
  EXPECT_EQ(VcameraToolGetLastResult(), VCAMERA_TOOL_INVALID_ARGUMENT);
  for (const VcameraFormat bad : {VcameraFormat{1921, 1080, 30}, VcameraFormat{1920, 1080, 0}, VcameraFormat{1920, 1080, 121},
                                  VcameraFormat{4098, 1080, 30}}) {
    Camera camera(VcameraToolCreate(0, bad));
    EXPECT_FALSE(camera);
    EXPECT_EQ(VcameraToolGetLastResult(), VCAMERA_TOOL_INVALID_ARGUMENT);
  }
  Camera first(VcameraToolCreate(0, {1920, 1080, 30}));
  ASSERT_TRUE(first);
  Camera again(VcameraToolCreate(0, {1920, 1080, 30}));
  EXPECT_FALSE(again);
  EXPECT_EQ(VcameraToolGetLastResult(), VCAMERA_TOOL_ALREADY_IN_USE);
}

TEST_F(CameraSdkTest, SupportedModesKeepEachSizeOnce) {
  registerInstances(1);
  Camera camera(VcameraToolCreate(0, {640, 480, 30}));
  ASSERT_TRUE(camera);
  uint8_t* view = mapChannel(0);
  ASSERT_NE(view, nullptr);
  const VcameraFormat modes[] = {{640, 480, 30}, {640, 480, 60}, {1280, 720, 15}};
  ASSERT_TRUE(camera->SetSupportedModes(modes, 3));
  EXPECT_EQ(vcam::LoadAcquire(view, vcam::kFormatCount), 2u);
  EXPECT_EQ(vcam::LoadAcquire(view, vcam::kFormatGeneration), 1u);
  EXPECT_EQ(*vcam::Field<int64_t>(view, vcam::kFormatTable + 16 + 8), 333333);
  std::vector<VcameraFormat> many(257, VcameraFormat{640, 480, 30});
  EXPECT_FALSE(camera->SetSupportedModes(many.data(), 257));
  EXPECT_EQ(VcameraToolGetLastResult(), VCAMERA_TOOL_INVALID_ARGUMENT);
  EXPECT_FALSE(camera->SetSupportedModes(nullptr, 1));
  ASSERT_TRUE(camera->SetLetterboxColor(255, 0, 0));
  EXPECT_EQ(view[vcam::kLetterboxY], 82);
  EXPECT_EQ(view[vcam::kLetterboxY + 1], 90);
  EXPECT_EQ(view[vcam::kLetterboxY + 2], 240);
  UnmapViewOfFile(view);
  CloseHandle(_mapping);
}

TEST_F(CameraSdkTest, WriteFrameChecksStridesAndPublishes) {
  registerInstances(1);
  Camera camera(VcameraToolCreate(0, {64, 32, 30}));
  ASSERT_TRUE(camera);
  uint8_t* view = mapChannel(0);
  ASSERT_NE(view, nullptr);
  std::vector<uint8_t> frame(64 * 32 * 3 / 2, 99);
  const uint8_t* planes[2] = {frame.data(), frame.data() + 64 * 32};
  const uint32_t narrow[2] = {63, 64};
  EXPECT_FALSE(camera->WriteFrame(planes, narrow, 5));
  EXPECT_EQ(VcameraToolGetLastResult(), VCAMERA_TOOL_INVALID_ARGUMENT);
  const uint32_t strides[2] = {64, 64};
  ASSERT_TRUE(camera->WriteFrame(planes, strides, 1234567));
  EXPECT_EQ(vcam::LoadAcquire(view, vcam::kPublishedFrame), 1u);
  EXPECT_EQ(vcam::LoadAcquire(view, vcam::kChannelState), vcam::kChannelStreaming);
  const uint32_t slot1 = *vcam::Field<uint32_t>(view, vcam::kSlotOffsets + 4);
  EXPECT_EQ(*vcam::Field<int64_t>(view, slot1), 1234567);  // frame 1 lives in slot 1
  EXPECT_EQ(view[slot1 + 32], 99);
  camera->Stop();
  EXPECT_FALSE(camera->IsStarted());
  EXPECT_EQ(vcam::LoadAcquire(view, vcam::kChannelState), vcam::kChannelClosed);
  EXPECT_FALSE(camera->WriteFrame(planes, strides, 0));
  EXPECT_EQ(VcameraToolGetLastResult(), VCAMERA_TOOL_NOT_INITIALIZED);
  UnmapViewOfFile(view);
  CloseHandle(_mapping);
}

uint64_t fakeNow = 1000000;
uint64_t fakeTicks() { return fakeNow; }

TEST_F(CameraSdkTest, ReaderAliveLimitFollowsTheFrameRate) {
  registerInstances(1);
  ClockHooks hooks;
  hooks.ticks = fakeTicks;
  SetClockHooks(hooks);
  for (const auto& [fps, limit] : {std::pair{30u, 250u}, std::pair{1u, 3000u}}) {
    Camera camera(VcameraToolCreate(0, {64, 32, fps}));
    ASSERT_TRUE(camera);
    EXPECT_FALSE(camera->IsReaderActive());
    uint8_t* view = mapChannel(0);
    ASSERT_NE(view, nullptr);
    vcam::Store64(view, vcam::kReaderHeartbeat, fakeNow - limit);
    EXPECT_TRUE(camera->IsReaderActive()) << fps;
    vcam::Store64(view, vcam::kReaderHeartbeat, fakeNow - limit - 1);
    EXPECT_FALSE(camera->IsReaderActive()) << fps;
    vcam::Store64(view, vcam::kReaderHeartbeat, fakeNow + 5);
    EXPECT_FALSE(camera->IsReaderActive()) << "heartbeat from the future";
    UnmapViewOfFile(view);
    CloseHandle(_mapping);
    _mapping = nullptr;
  }
}

TEST_F(CameraSdkTest, ReconfigureReopensWithTheSavedSettings) {
  registerInstances(1);
  Camera camera(VcameraToolCreate(0, {640, 480, 30}));
  ASSERT_TRUE(camera);
  const VcameraFormat modes[] = {{640, 480, 30}};
  ASSERT_TRUE(camera->SetSupportedModes(modes, 1));
  ASSERT_TRUE(camera->SetLetterboxColor(0, 0, 0));
  EXPECT_TRUE(camera->Reconfigure({640, 480, 30}));
  EXPECT_FALSE(camera->Reconfigure({641, 480, 30}));
  EXPECT_EQ(VcameraToolGetLastResult(), VCAMERA_TOOL_INVALID_ARGUMENT);
  ASSERT_TRUE(camera->Reconfigure({320, 240, 15}));
  VcameraFormat format{};
  ASSERT_TRUE(camera->GetSourceFormat(&format));
  EXPECT_EQ(format.width, 320u);
  EXPECT_EQ(format.fps, 15u);
  uint8_t* view = mapChannel(0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(vcam::LoadAcquire(view, vcam::kFormatCount), 1u);
  EXPECT_EQ(view[vcam::kLetterboxY], 16);
  EXPECT_EQ(*vcam::Field<int64_t>(view, vcam::kFrameInterval), 666666);
  UnmapViewOfFile(view);
  CloseHandle(_mapping);
}

TEST_F(CameraSdkTest, DefaultModesNeedRoomForFive) {
  int count = 4;
  VcameraFormat modes[5];
  EXPECT_EQ(VcameraToolGetDefaultModes(modes, &count), 0);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(VcameraToolGetLastResult(), VCAMERA_TOOL_INVALID_ARGUMENT);
  EXPECT_EQ(VcameraToolGetDefaultModes(modes, &count), 5);
  EXPECT_EQ(modes[4].width, 640u);
  EXPECT_EQ(modes[4].height, 360u);
  EXPECT_EQ(modes[4].fps, 30u);
}

}  // namespace
