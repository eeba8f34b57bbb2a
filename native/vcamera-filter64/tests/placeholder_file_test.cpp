// Which picture a camera shows without a writer: "placeholder.png" beside the module when it can be
// decoded, else the built-in one. The filter is copied into a fresh folder for each case.
#include "capture_sink.h"
#include "dshow_api.h"

#include <gtest/gtest.h>
#include <png.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

using namespace vn::w32;

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

class PlaceholderFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vcam-placeholder-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    _dir = pattern;
    ::setenv("VN_RUNTIME_DIR", _dir.c_str(), 1);
    ASSERT_EQ(std::system((std::string("cp '") + VCAM_FILTER64_PATH + "' '" + _dir + "/libvcamera-filter64.so'").c_str()), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + _dir + "'").c_str()); }

  void writeSolidPng(uint8_t r, uint8_t g, uint8_t b) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 64;
    image.height = 36;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(64 * 36 * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
      pixels[i] = r;
      pixels[i + 1] = g;
      pixels[i + 2] = b;
    }
    ASSERT_NE(png_image_write_to_file(&image, (_dir + "/placeholder.png").c_str(), 0, pixels.data(), 0, nullptr), 0);
  }

  // The centre luma of a sample delivered by a fresh camera from the copied module.
  int centreLuma() {
    void* module = ::dlopen((_dir + "/libvcamera-filter64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return -1;
    auto get = reinterpret_cast<GetClassObjectFn>(::dlsym(module, "DllGetClassObject"));
    const CLSID clsid{0x51CA008D, 0x8B01, 0x478E, {0xAD, 0x95, 0xA8, 0x0E, 0x11, 0x25, 0xAA, 0x01}};
    IClassFactory* factory = nullptr;
    IBaseFilter* filter = nullptr;
    if (FAILED(get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)))) {
      return -1;
    }
    factory->Release();
    std::mutex mutex;
    std::condition_variable arrived;
    int luma = -1;
    auto* sink = new CaptureSink(
        [&](const CapturedSample& s) {
          std::lock_guard lock(mutex);
          luma = s.bytes.empty() ? -1 : s.bytes[540 * 1920 + 960];
          arrived.notify_all();
        },
        nullptr);
    IPin* pin = nullptr;
    filter->FindPin(L"Output Pin", &pin);
    pin->Connect(sink, nullptr);
    filter->Pause();
    {
      std::unique_lock lock(mutex);
      arrived.wait_for(lock, std::chrono::seconds(5), [&] { return luma >= 0; });
    }
    filter->Stop();
    pin->Disconnect();
    pin->Release();
    filter->Release();
    sink->Release();
    std::lock_guard lock(mutex);
    return luma;
  }

  std::string _dir;
};


TEST_F(PlaceholderFileTest, PictureBesideTheModuleReplacesTheBuiltInOne) {
  writeSolidPng(255, 0, 0);
  EXPECT_EQ(centreLuma(), 82);
}

TEST_F(PlaceholderFileTest, FolderNamedLikeThePictureFallsBackToTheBuiltInOne) {
  ASSERT_EQ(::mkdir((_dir + "/placeholder.png").c_str(), 0700), 0);
  const int luma = centreLuma();
  EXPECT_GE(luma, 0);
  EXPECT_NE(luma, 127) << "no picture at all";
  EXPECT_NE(luma, 82);
}

TEST_F(PlaceholderFileTest, UndecodableFileFallsBackToTheBuiltInPicture) {
  std::ofstream(_dir + "/placeholder.png") << "not a picture";
  const int luma = centreLuma();
  EXPECT_GE(luma, 0);
  EXPECT_NE(luma, 127);
  EXPECT_NE(luma, 82);
}

}  // namespace
