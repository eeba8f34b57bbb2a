#pragma once
// A camera instance: owns the frame channel of one camera and keeps its writer heartbeat fresh.

#include "frame_channel_writer.h"
#include "vcamera_tool_sdk.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class VcameraToolSdkImpl final : public VcameraToolSdk {
 public:
  explicit VcameraToolSdkImpl(int index);
  ~VcameraToolSdkImpl() override;
  VcameraToolSdkImpl(const VcameraToolSdkImpl&) = delete;
  VcameraToolSdkImpl& operator=(const VcameraToolSdkImpl&) = delete;

  bool IsStarted() const override;
  bool GetSourceFormat(VcameraFormat* format) override;
  bool GetOutputFormat(VcameraFormat* format) override;
  bool SetSupportedModes(const VcameraFormat* modes, uint32_t count) override;
  bool GetLetterboxColor(uint8_t* r, uint8_t* g, uint8_t* b) override;
  bool SetLetterboxColor(uint8_t r, uint8_t g, uint8_t b) override;
  bool IsReaderActive() override;
  bool Stop() override;
  bool Reconfigure(const VcameraFormat& format) override;
  bool WriteFrame(const uint8_t* const planes[2], const uint32_t strides[2], int64_t frameTime) override;

  bool StartChannel(const VcameraFormat& format);

 private:
  void KeepAliveLoop();
  void StopKeepAlive();
  void ReapplySettings();

  std::thread _keepAlive;
  std::atomic<uint8_t> _stop{0};
  VcameraFormat _format{0, 0, 0};
  std::unique_ptr<FrameChannelWriter> _writer;
  int _index;
  std::vector<VcameraMode> _savedModes;
  uint8_t _letterbox[3] = {255, 255, 255};
};

bool IsValidVcameraFormat(const VcameraFormat& format);
