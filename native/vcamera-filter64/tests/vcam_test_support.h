#pragma once
// Shared pieces of the camera filter tests: a fresh runtime folder per test, an in-process capture
// graph around a filter, and helpers that write a frame channel.

#include "capture_sink.h"
#include "output_pin.h"
#include "vcam_filter.h"
#include "vcam_module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace vcamtest {

class RuntimeDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vcam-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    _dir = pattern;
    ::setenv("VN_RUNTIME_DIR", _dir.c_str(), 1);
    // Resource lookups and module paths use the test program as the module.
    vcam::SetModuleHandle(vn::w32::ModuleFromAddress(reinterpret_cast<const void*>(&vcam::ObjectCount)));
  }
  void TearDown() override { std::system(("rm -rf '" + _dir + "'").c_str()); }
  const std::string& dir() const { return _dir; }

 private:
  std::string _dir;
};

// Collects what a filter delivers.
class Collector {
 public:
  void add(const vn::w32::CapturedSample& sample) {
    std::lock_guard lock(_mutex);
    _samples.push_back(sample);
    _arrived.notify_all();
  }
  // Waits until count samples arrived in all; false on time-out.
  bool waitFor(size_t count, int ms = 5000) {
    std::unique_lock lock(_mutex);
    return _arrived.wait_for(lock, std::chrono::milliseconds(ms), [&] { return _samples.size() >= count; });
  }
  std::vector<vn::w32::CapturedSample> samples() {
    std::lock_guard lock(_mutex);
    return _samples;
  }
  size_t size() {
    std::lock_guard lock(_mutex);
    return _samples.size();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _arrived;
  std::vector<vn::w32::CapturedSample> _samples;
};

// A filter with a sink on its pin and a reference clock.
struct Graph {
  explicit Graph(int index = 0, const vn::w32::ALLOCATOR_PROPERTIES* requirements = nullptr)
      : filter(new VCamFilter(index)),
        sink(new vn::w32::CaptureSink([this](const vn::w32::CapturedSample& s) { collector.add(s); }, requirements)),
        clock(new vn::w32::SystemClock) {
    filter->SetSyncSource(clock);
  }
  ~Graph() {
    filter->Stop();
    filter->Pin()->Disconnect();
    filter->Release();
    sink->Release();
    clock->Release();
  }
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  vn::w32::HRESULT setFormat(int code, int width, int height, vn::w32::REFERENCE_TIME interval = 333333) {
    vn::w32::AM_MEDIA_TYPE type{};
    DShow::BuildMediaType(type, code, width, height, interval);
    const vn::w32::HRESULT hr = filter->Pin()->SetFormat(&type);
    vn::w32::FreeMediaType(type);
    return hr;
  }
  vn::w32::HRESULT connect() { return filter->Pin()->Connect(sink, nullptr); }

  Collector collector;
  VCamFilter* filter;
  vn::w32::CaptureSink* sink;
  vn::w32::SystemClock* clock;
};

}  // namespace vcamtest
