#pragma once
// One virtual camera: the source filter with its frame source. A worker thread paces the samples,
// converting the writer's newest frame or the placeholder into the pin's format.

#include "frame_channel_reader.h"
#include "frame_converter.h"
#include "output_filter.h"
#include "output_pin.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class VCamFilter final : public DShow::OutputFilter {
 public:
  explicit VCamFilter(int index);

  vn::w32::HRESULT Stop() override;
  vn::w32::HRESULT Pause() override;
  vn::w32::HRESULT Run(vn::w32::REFERENCE_TIME start) override;
  const wchar_t* GetName() const override;

 private:
  ~VCamFilter() override;

  bool StartSource(bool setStartEvent);
  void StopSource();
  bool OpenStatusArea();
  void SignalInUse();
  void PublishOutputFormat();
  void RebuildFormatList(FrameChannelReader& reader);
  void RefreshFormats();
  void WorkerLoop();
  void ProduceFrame(vn::w32::REFERENCE_TIME stamp);
  void PreparePlaceholder();
  void CopyPlaceholder(uint8_t* buffer, size_t size);
  FrameChannelReader::ReadResult ConvertChannelFrame(uint8_t* buffer);
  void CloseReader();
  void UseBuiltInFormats();

  int _index;
  vn::w32::HANDLE _startEvent = nullptr;
  vn::w32::HANDLE _stopEvent = nullptr;
  vn::w32::HANDLE _inUseEvent = nullptr;
  vn::w32::HANDLE _statusMapping = nullptr;
  vcam::ConsumerStatus* _status = nullptr;
  std::atomic<int> _streaming{0};
  std::thread _worker;
  std::unique_ptr<FrameChannelReader> _reader;
  uint32_t _lastState = 0;
  uint32_t _lastGeneration = 0;
  int _sourceWidth = 0;
  int _sourceHeight = 0;
  vn::w32::REFERENCE_TIME _sourceInterval = 0;
  int _converterWidth = 0;
  int _converterHeight = 0;
  int _lastOutputCode = static_cast<int>(DShow::PixelFormat::NV12);
  uint8_t _letterboxY = 235, _letterboxU = 128, _letterboxV = 128;
  FrameConverter _frameConverter;
  FrameConverter _placeholderConverter;
  bool _hasPlaceholder = false;
  std::vector<uint8_t> _convertedPlaceholder;
};
