#include "vcam_filter.h"

#include "placeholder.h"
#include "vcam_module.h"
#include "win_clock.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

using namespace vn::w32;
using DShow::PixelFormat;

namespace {

uint64_t NowHundredNs() {
  static const int64_t frequency = [] {
    int64_t value = 1;
    QueryPerformanceFrequency(&value);
    return value;
  }();
  int64_t count = 0;
  QueryPerformanceCounter(&count);
  return static_cast<uint64_t>(static_cast<double>(count) * 10000000.0 / static_cast<double>(frequency));
}

void WaitUntil(uint64_t deadline) {
  uint64_t now = NowHundredNs();
  if (now >= deadline) return;
  const uint64_t ms = (deadline - now) / 10000;
  if (ms > 1) Sleep(static_cast<DWORD>(ms - 1));
  for (;;) {
    if (NowHundredNs() >= deadline) return;
    Sleep(0);
  }
}

constexpr int kBuiltInSizes[][2] = {{1920, 1080}, {1280, 720}, {960, 540}, {640, 480}, {640, 360}};
constexpr PixelFormat kOfferedCodes[] = {PixelFormat::NV12, PixelFormat::I420, PixelFormat::YUY2};

int ModeOf(int code) {
  if (code == static_cast<int>(PixelFormat::I420)) return FrameConverter::kI420;
  if (code == static_cast<int>(PixelFormat::YUY2)) return FrameConverter::kYuy2;
  return FrameConverter::kNv12;
}

}  // namespace

VCamFilter::VCamFilter(int index) : _index(index) {
  _startEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  _stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Pin()->SetEnumerationHook([this] { RefreshFormats(); });
  bool fromTable = false;
  if (auto reader = FrameChannelReader::Open(_index)) {
    const uint32_t generation = reader->FormatGeneration();
    if (generation != 0) {
      RebuildFormatList(*reader);
      _lastGeneration = generation;
      fromTable = true;
    }
  }
  if (!fromTable) UseBuiltInFormats();
  _worker = std::thread([this] { WorkerLoop(); });
  vcam::AddObject();
  AddRef();
}

VCamFilter::~VCamFilter() {
  SetEvent(_stopEvent);
  if (_worker.joinable()) _worker.join();
  _reader.reset();
  if (_inUseEvent != nullptr) CloseHandle(_inUseEvent);
  if (_status != nullptr) UnmapViewOfFile(_status);
  if (_statusMapping != nullptr) CloseHandle(_statusMapping);
  vcam::RemoveObject();
  CloseHandle(_startEvent);
  CloseHandle(_stopEvent);
}

const wchar_t* VCamFilter::GetName() const { return L"VCamFilter"; }

void VCamFilter::UseBuiltInFormats() {
  DShow::OutputPin* pin = Pin();
  pin->ClearMediaTypes();
  for (const auto& size : kBuiltInSizes) {
    for (const PixelFormat code : kOfferedCodes) {
      pin->AddMediaType(static_cast<int>(code), size[0], size[1], vcam::kDefaultInterval);
    }
  }
  pin->SetCurrentFormat(static_cast<int>(PixelFormat::NV12), 1920, 1080, vcam::kDefaultInterval);
}

HRESULT VCamFilter::Pause() {
  std::lock_guard lock(Pin()->StreamLock());
  OutputFilter::Pause();
  if (!StartSource(true)) return HRESULT_FROM_WIN32(ERROR_DEVICE_IN_USE);
  return S_OK;
}

HRESULT VCamFilter::Run(REFERENCE_TIME start) {
  std::lock_guard lock(Pin()->StreamLock());
  if (!StartSource(false)) return HRESULT_FROM_WIN32(ERROR_DEVICE_IN_USE);
  return OutputFilter::Run(start);
}

HRESULT VCamFilter::Stop() {
  std::lock_guard lock(Pin()->StreamLock());
  StopSource();
  return OutputFilter::Stop();
}

bool VCamFilter::StartSource(bool setStartEvent) {
  if (!OpenStatusArea()) return false;
  _streaming.exchange(1);
  SignalInUse();
  if (setStartEvent) SetEvent(_startEvent);
  PublishOutputFormat();
  return true;
}

void VCamFilter::StopSource() {
  _streaming.exchange(0);
  if (_inUseEvent != nullptr) {
    CloseHandle(_inUseEvent);
    _inUseEvent = nullptr;
  }
  if (_status != nullptr) {
    UnmapViewOfFile(_status);
    _status = nullptr;
  }
  if (_statusMapping != nullptr) {
    CloseHandle(_statusMapping);
    _statusMapping = nullptr;
  }
}

bool VCamFilter::OpenStatusArea() {
  if (_status != nullptr) return true;
  wchar_t name[260];
  vcam::InstanceObjectName(vcam::kStatusAreaName, _index, name);
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(vcam::ConsumerStatus), name);
  if (mapping == nullptr) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mapping);
    return false;
  }
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (view == nullptr) {
    CloseHandle(mapping);
    return false;
  }
  _statusMapping = mapping;
  _status = static_cast<vcam::ConsumerStatus*>(view);
  return true;
}

void VCamFilter::SignalInUse() {
  if (_inUseEvent != nullptr) {
    SetEvent(_inUseEvent);
    return;
  }
  wchar_t name[260];
  vcam::InstanceObjectName(vcam::kInUseEventName, _index, name);
  _inUseEvent = CreateEventW(nullptr, TRUE, TRUE, name);
}

void VCamFilter::PublishOutputFormat() {
  if (_status == nullptr) return;
  DShow::OutputPin* pin = Pin();
  if (_status->outputWidth == pin->CurrentWidth() && _status->outputHeight == pin->CurrentHeight() &&
      _status->outputInterval == pin->CurrentInterval()) {
    return;
  }
  _status->outputWidth = pin->CurrentWidth();
  _status->outputHeight = pin->CurrentHeight();
  _status->outputInterval = pin->CurrentInterval();
  __atomic_add_fetch(&_status->changeCounter, 1, __ATOMIC_SEQ_CST);
}

void VCamFilter::RebuildFormatList(FrameChannelReader& reader) {
  const uint32_t count = reader.FormatCount();
  if (count < 1 || count > vcam::kMaxFormats) return;
  DShow::OutputPin* pin = Pin();
  int code = pin->CurrentCode();
  LONG width = pin->CurrentWidth();
  LONG height = pin->CurrentHeight();
  REFERENCE_TIME interval = pin->CurrentInterval();
  pin->ClearMediaTypes();
  bool haveFirst = false;
  FormatEntry first{};
  for (uint32_t i = 0; i < count; ++i) {
    FormatEntry entry = reader.FormatAt(i);
    // Entries the frame source cannot fill are left out; a missing interval means 30 fps.
    if (entry.width < 1 || entry.width > vcam::kMaxFrameSide || entry.height < 1 || entry.height > vcam::kMaxFrameSide) {
      continue;
    }
    entry.interval = DShow::SaneInterval(entry.interval);
    if (!haveFirst) {
      first = entry;
      haveFirst = true;
    }
    for (const PixelFormat offered : kOfferedCodes) {
      pin->AddMediaType(static_cast<int>(offered), entry.width, entry.height, entry.interval);
    }
  }
  if (width <= 0 || height <= 0) {
    if (!haveFirst) return;
    code = static_cast<int>(PixelFormat::NV12);
    width = first.width;
    height = first.height;
    interval = first.interval;
  }
  pin->SetCurrentFormat(code, width, height, interval);
}

void VCamFilter::RefreshFormats() {
  // Called with the stream lock held, so the worker's reader is not in use.
  std::unique_ptr<FrameChannelReader> temporary;
  FrameChannelReader* reader = _reader.get();
  if (reader == nullptr) {
    temporary = FrameChannelReader::Open(_index);
    reader = temporary.get();
  }
  if (reader == nullptr) return;
  const uint32_t generation = reader->FormatGeneration();
  if (generation != 0 && generation != _lastGeneration) {
    RebuildFormatList(*reader);
    _lastGeneration = generation;
  }
}

void VCamFilter::CloseReader() {
  _reader.reset();
  _lastGeneration = 0;
  // A reopened channel may carry another frame format: it is taken afresh at the next attach.
  _lastState = 0;
}

void VCamFilter::WorkerLoop() {
  HANDLE events[2] = {_startEvent, _stopEvent};
  if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) return;
  uint64_t pace = NowHundredNs();
  REFERENCE_TIME stamp = 0;
  if (IReferenceClock* clock = AcquireClock()) {
    if (FAILED(clock->GetTime(&stamp))) stamp = static_cast<REFERENCE_TIME>(NowHundredNs());
    clock->Release();
  } else {
    stamp = static_cast<REFERENCE_TIME>(NowHundredNs());
  }
  DShow::OutputPin* pin = Pin();
  {
    std::lock_guard lock(pin->StreamLock());
    _sourceWidth = _converterWidth = pin->CurrentWidth();
    _sourceHeight = _converterHeight = pin->CurrentHeight();
    _sourceInterval = DShow::SaneInterval(pin->CurrentInterval());
    _hasPlaceholder = LoadPlaceholder();
    _frameConverter.Init(FrameConverter::kNv12, pin->CurrentWidth(), pin->CurrentHeight(), pin->CurrentWidth(),
                         pin->CurrentHeight());
    _convertedPlaceholder.clear();
    PreparePlaceholder();
  }
  while (WaitForSingleObject(_stopEvent, 0) == WAIT_TIMEOUT) {
    REFERENCE_TIME interval = 0;
    {
      std::lock_guard lock(pin->StreamLock());
      if (_streaming.load() != 0) {
        ProduceFrame(stamp);
      } else if (_reader) {
        CloseReader();
      }
      interval = _sourceInterval;
    }
    pace += static_cast<uint64_t>(interval);
    WaitUntil(pace);
    stamp += interval;
  }
}

void VCamFilter::ProduceFrame(REFERENCE_TIME stamp) {
  DShow::OutputPin* pin = Pin();
  int width = _sourceWidth;
  int height = _sourceHeight;
  REFERENCE_TIME interval = _sourceInterval;
  if (!_reader) _reader = FrameChannelReader::Open(_index);
  if (_reader) {
    const uint32_t generation = _reader->FormatGeneration();
    if (generation != 0 && generation != _lastGeneration && !pin->IsConnected()) {
      RebuildFormatList(*_reader);
      _lastGeneration = generation;
    }
    _reader->Letterbox(_letterboxY, _letterboxU, _letterboxV);
    _reader->TouchReaderHeartbeat();
  }
  PublishOutputFormat();
  const uint32_t state = _reader ? _reader->ChannelState() : 0;
  if (state != _lastState) {
    if (state == vcam::kChannelStreaming) {
      width = _reader->Width();
      height = _reader->Height();
      interval = _reader->Interval();
    } else if (state == vcam::kChannelClosed) {
      CloseReader();
    }
    _lastState = state;
  }
  if (state != vcam::kChannelStreaming) {
    width = pin->CurrentWidth();
    height = pin->CurrentHeight();
    interval = DShow::SaneInterval(pin->CurrentInterval());
  }
  const bool sourceChanged = width != _sourceWidth || height != _sourceHeight || interval != _sourceInterval;
  if (sourceChanged || pin->CurrentWidth() != _converterWidth || pin->CurrentHeight() != _converterHeight) {
    _sourceWidth = width;
    _sourceHeight = height;
    _sourceInterval = interval;
    _converterWidth = pin->CurrentWidth();
    _converterHeight = pin->CurrentHeight();
    _frameConverter.Init(_frameConverter.mode(), _converterWidth, _converterHeight, width, height);
    PreparePlaceholder();
  }
  if (pin->CurrentCode() != _lastOutputCode) {
    const int mode = ModeOf(pin->CurrentCode());
    _frameConverter.Init(mode, _converterWidth, _converterHeight, _sourceWidth, _sourceHeight);
    _lastOutputCode = pin->CurrentCode();
    PreparePlaceholder();
  }
  BYTE* buffer = nullptr;
  LONG size = 0;
  if (!pin->GetDeliveryBuffer(&buffer, &size)) return;
  const size_t room = static_cast<size_t>(size);
  if (state != vcam::kChannelStreaming) {
    CopyPlaceholder(buffer, room);
  } else if (_frameConverter.OutputSize() > room) {
    // A format the converter cannot fit into this buffer shows grey rather than overrunning it.
    std::memset(buffer, 127, room);
  } else {
    const FrameChannelReader::ReadResult result = ConvertChannelFrame(buffer);
    if (result == FrameChannelReader::ReadResult::kTorn) return;
    if (result == FrameChannelReader::ReadResult::kFailed) CopyPlaceholder(buffer, room);
  }
  pin->Deliver(stamp, stamp + _sourceInterval);
}

void VCamFilter::PreparePlaceholder() {
  const PlaceholderPicture* picture = _hasPlaceholder ? Placeholder() : nullptr;
  if (picture == nullptr || picture->width <= 0 || picture->height <= 0) return;
  DShow::OutputPin* pin = Pin();
  const int mode = ModeOf(pin->CurrentCode());
  _convertedPlaceholder.clear();
  const int64_t bytes = DShow::ImageSize(pin->CurrentCode(), pin->CurrentWidth(), pin->CurrentHeight());
  const size_t needed = FrameConverter::OutputSize(mode, pin->CurrentWidth(), pin->CurrentHeight());
  if (bytes <= 0 || needed == 0) return;
  try {
    _convertedPlaceholder.assign(std::max(static_cast<size_t>(bytes), needed), 127);
  } catch (const std::bad_alloc&) {
    _convertedPlaceholder.clear();
    return;
  }
  _placeholderConverter.Init(mode, pin->CurrentWidth(), pin->CurrentHeight(), picture->width, picture->height);
  _placeholderConverter.SetFillColour(_letterboxY, _letterboxU, _letterboxV);
  _placeholderConverter.Convert(_convertedPlaceholder.data(), picture->nv12.data());
  _convertedPlaceholder.resize(static_cast<size_t>(bytes));
}

void VCamFilter::CopyPlaceholder(uint8_t* buffer, size_t size) {
  const int64_t bytes = DShow::ImageSize(Pin()->CurrentCode(), Pin()->CurrentWidth(), Pin()->CurrentHeight());
  const size_t count = std::min(size, static_cast<size_t>(bytes < 0 ? 0 : bytes));
  if (_convertedPlaceholder.size() >= count && !_convertedPlaceholder.empty()) {
    std::memcpy(buffer, _convertedPlaceholder.data(), count);
  } else {
    std::memset(buffer, 127, count);
  }
}

FrameChannelReader::ReadResult VCamFilter::ConvertChannelFrame(uint8_t* buffer) {
  _frameConverter.SetFillColour(_letterboxY, _letterboxU, _letterboxV);
  const FrameChannelReader::ReadResult result = _reader->ReadChannelFrame(_frameConverter, buffer);
  if (result == FrameChannelReader::ReadResult::kFailed &&
      (_reader->RawState() == vcam::kChannelClosed || _reader->WriterStale(1000))) {
    CloseReader();
  }
  return result;
}
