#include "output_pin.h"

#include "output_enums.h"
#include "output_filter.h"

#include "frame_channel_layout.h"

#include <cstring>
#include <new>

namespace DShow {

namespace {
constexpr wchar_t kPinId[] = L"Output Pin";
}  // namespace

OutputPin::OutputPin(OutputFilter* filter) : _filter(filter) {}

OutputPin::~OutputPin() {
  if (_sample != nullptr) _sample->Release();
  ReleaseAllocator();
  if (_connected != nullptr) _connected->Release();
  ClearMediaTypes();
  FreeMediaType(_current);
}

HRESULT OutputPin::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IPin) {
    *ppv = static_cast<IPin*>(this);
  } else if (riid == IID_IAMStreamConfig) {
    *ppv = static_cast<IAMStreamConfig*>(this);
  } else if (riid == IID_IKsPropertySet) {
    *ppv = static_cast<IKsPropertySet*>(this);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG OutputPin::AddRef() { return ++_refs; }

ULONG OutputPin::Release() {
  const ULONG left = --_refs;
  if (left == 0) delete this;
  return left;
}

void OutputPin::ReleaseAllocator() {
  if (_allocator != nullptr) {
    _allocator->Decommit();
    _allocator->Release();
    _allocator = nullptr;
  }
}

HRESULT OutputPin::Connect(IPin* receivePin, const AM_MEDIA_TYPE*) {
  if (receivePin == nullptr) return E_POINTER;
  std::lock_guard lock(_streamLock);
  if (_filter->State() == State_Running) return VFW_E_NOT_STOPPED;
  if (_connected != nullptr) return VFW_E_ALREADY_CONNECTED;
  if (FAILED(receivePin->ReceiveConnection(this, &_current))) return E_FAIL;
  if (!NegotiateAllocator(receivePin, true)) return E_FAIL;
  _connected = receivePin;
  _connected->AddRef();
  return S_OK;
}

HRESULT OutputPin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) { return S_OK; }

HRESULT OutputPin::Disconnect() {
  std::lock_guard lock(_streamLock);
  if (_connected == nullptr) return S_FALSE;
  if (_sample != nullptr) {
    _sample->Release();
    _sample = nullptr;
  }
  ReleaseAllocator();
  _connected->Release();
  _connected = nullptr;
  return S_OK;
}

HRESULT OutputPin::ConnectedTo(IPin** pin) {
  if (pin == nullptr) return E_POINTER;
  std::lock_guard lock(_streamLock);
  *pin = _connected;
  if (_connected == nullptr) return VFW_E_NOT_CONNECTED;
  _connected->AddRef();
  return S_OK;
}

HRESULT OutputPin::ConnectionMediaType(AM_MEDIA_TYPE* pmt) {
  if (pmt == nullptr) return E_POINTER;
  std::lock_guard lock(_streamLock);
  if (_connected == nullptr) return VFW_E_NOT_CONNECTED;
  return CopyMediaType(*pmt, _current);
}

HRESULT OutputPin::QueryPinInfo(PIN_INFO* info) {
  if (info == nullptr) return E_POINTER;
  *info = PIN_INFO{};
  info->pFilter = _filter;
  _filter->AddRef();
  info->dir = PINDIR_OUTPUT;
  std::lock_guard lock(_streamLock);
  std::wcsncpy(info->achName, _current.majortype == MEDIATYPE_Video ? L"Video Output" : L"Audio Output", 127);
  return S_OK;
}

HRESULT OutputPin::QueryDirection(PIN_DIRECTION* dir) {
  if (dir == nullptr) return E_POINTER;
  *dir = PINDIR_OUTPUT;
  return S_OK;
}

HRESULT OutputPin::QueryId(LPWSTR* id) {
  if (id == nullptr) return E_POINTER;
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof kPinId));
  if (*id == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*id, kPinId, sizeof kPinId);
  return S_OK;
}

HRESULT OutputPin::QueryAccept(const AM_MEDIA_TYPE*) { return S_OK; }

void OutputPin::RunEnumerationHook() {
  if (_enumHook) _enumHook();
}

HRESULT OutputPin::EnumMediaTypes(IEnumMediaTypes** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  std::lock_guard lock(_streamLock);
  RunEnumerationHook();
  *ppEnum = new (std::nothrow) OutputEnumMediaTypes(this, 0);
  if (*ppEnum == nullptr) return E_OUTOFMEMORY;
  return S_OK;
}

HRESULT OutputPin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }
HRESULT OutputPin::EndOfStream() { return S_OK; }
HRESULT OutputPin::BeginFlush() { return S_OK; }
HRESULT OutputPin::EndFlush() { return S_OK; }
HRESULT OutputPin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return S_OK; }

HRESULT OutputPin::SetFormat(AM_MEDIA_TYPE* pmt) {
  // Only a video info block tells the size; a size the frame source cannot fill is refused.
  if (pmt == nullptr) return VFW_E_INVALIDMEDIATYPE;
  const VIDEOINFOHEADER* info = VideoInfoOf(*pmt);
  if (info == nullptr || info->bmiHeader.biWidth < 1 || info->bmiHeader.biWidth > vcam::kMaxFrameSide ||
      info->bmiHeader.biHeight < 1 || info->bmiHeader.biHeight > vcam::kMaxFrameSide) {
    return VFW_E_INVALIDMEDIATYPE;
  }
  std::lock_guard lock(_streamLock);
  AM_MEDIA_TYPE copy{};
  if (FAILED(CopyMediaType(copy, *pmt))) {
    FreeMediaType(copy);
    return E_OUTOFMEMORY;
  }
  auto* copyInfo = reinterpret_cast<VIDEOINFOHEADER*>(copy.pbFormat);
  copyInfo->AvgTimePerFrame = SaneInterval(copyInfo->AvgTimePerFrame);
  FreeMediaType(_current);
  _current = copy;
  if (const auto code = FormatFromMediaType(copy)) _code = *code;
  _width = copyInfo->bmiHeader.biWidth;
  _height = copyInfo->bmiHeader.biHeight;
  _interval = copyInfo->AvgTimePerFrame;
  if (_connected != nullptr) {
    // The buffers must hold the new size before the next frame is written.
    _typeChanged = true;
    if (!NegotiateAllocator(_connected, false)) return E_FAIL;
  }
  return S_OK;
}

HRESULT OutputPin::GetFormat(AM_MEDIA_TYPE** ppmt) {
  if (ppmt == nullptr) return E_POINTER;
  std::lock_guard lock(_streamLock);
  *ppmt = CreateMediaTypeCopy(_current);
  return *ppmt == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT OutputPin::GetNumberOfCapabilities(int* count, int* size) {
  std::lock_guard lock(_streamLock);
  RunEnumerationHook();
  if (count == nullptr || size == nullptr) return E_POINTER;
  *count = static_cast<int>(_types.size());
  *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

HRESULT OutputPin::GetStreamCaps(int index, AM_MEDIA_TYPE** ppmt, BYTE* caps) {
  std::lock_guard lock(_streamLock);
  RunEnumerationHook();
  if (ppmt == nullptr || caps == nullptr) return E_POINTER;
  if (index > static_cast<int>(_types.size()) - 1) return S_FALSE;
  if (index < 0) return E_INVALIDARG;
  const AM_MEDIA_TYPE& type = _types[static_cast<size_t>(index)];
  *ppmt = CreateMediaTypeCopy(type);
  if (*ppmt == nullptr) return E_OUTOFMEMORY;
  const VIDEOINFOHEADER* info = VideoInfoOf(type);
  VIDEO_STREAM_CONFIG_CAPS filled{};
  filled.guid = FORMAT_VideoInfo;
  if (info != nullptr) {
    const SIZE size{info->bmiHeader.biWidth, info->bmiHeader.biHeight};
    filled.InputSize = filled.MinCroppingSize = filled.MaxCroppingSize = size;
    filled.MinOutputSize = filled.MaxOutputSize = size;
    filled.CropGranularityX = size.cx;
    filled.CropGranularityY = size.cy;
    filled.MinFrameInterval = info->AvgTimePerFrame;
    filled.MaxFrameInterval = 2000000;
    filled.MinBitsPerSecond = filled.MaxBitsPerSecond = static_cast<LONG>(info->dwBitRate);
  }
  std::memcpy(caps, &filled, sizeof filled);
  return S_OK;
}

HRESULT OutputPin::Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) { return E_NOTIMPL; }

HRESULT OutputPin::Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD dataSize, DWORD* returned) {
  if (!(set == AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (data == nullptr && returned == nullptr) return E_POINTER;
  if (returned != nullptr) *returned = sizeof(GUID);
  if (data == nullptr) return S_OK;
  if (dataSize < sizeof(GUID)) return E_UNEXPECTED;
  std::memcpy(data, &PIN_CATEGORY_CAPTURE, sizeof(GUID));
  return S_OK;
}

HRESULT OutputPin::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (!(set == AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support != nullptr) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

void OutputPin::ClearMediaTypes() {
  std::lock_guard lock(_streamLock);
  for (AM_MEDIA_TYPE& type : _types) FreeMediaType(type);
  _types.clear();
}

void OutputPin::AddMediaType(int code, LONG width, LONG height, REFERENCE_TIME interval) {
  std::lock_guard lock(_streamLock);
  AM_MEDIA_TYPE type{};
  if (BuildMediaType(type, code, width, height, interval)) {
    _types.push_back(type);
  } else {
    FreeMediaType(type);
  }
}

bool OutputPin::SetCurrentFormat(int code, LONG width, LONG height, REFERENCE_TIME interval) {
  std::lock_guard lock(_streamLock);
  interval = SaneInterval(interval);
  AM_MEDIA_TYPE type{};
  if (!BuildMediaType(type, code, width, height, interval)) {
    FreeMediaType(type);
    return false;
  }
  FreeMediaType(_current);
  _current = type;
  if (code == _code && width == _width && height == _height && interval == _interval) return true;
  _code = code;
  _width = width;
  _height = height;
  _interval = interval;
  if (_connected == nullptr) return true;
  _typeChanged = true;
  return NegotiateAllocator(_connected, false);
}

bool OutputPin::NegotiateAllocator(IPin* inputPin, bool connectTime) {
  IMemInputPin* input = nullptr;
  if (FAILED(inputPin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input))) || input == nullptr) {
    return false;
  }
  if (_sample != nullptr) {
    _sample->Release();
    _sample = nullptr;
  }
  ReleaseAllocator();
  IMemAllocator* allocator = nullptr;
  HRESULT hr = input->GetAllocator(&allocator);
  if (hr == VFW_E_NO_ALLOCATOR) {
    if (allocator != nullptr) allocator->Release();
    allocator = nullptr;
    hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                          reinterpret_cast<void**>(&allocator));
  }
  if (FAILED(hr) || allocator == nullptr) {
    input->Release();
    return false;
  }
  _frameSize = ImageSize(_code, _width, _height);
  ALLOCATOR_PROPERTIES request;
  hr = input->GetAllocatorRequirements(&request);
  if (hr == E_NOTIMPL) {
    request = ALLOCATOR_PROPERTIES{4, 0, 32, 0};
  } else if (FAILED(hr)) {
    allocator->Release();
    input->Release();
    return false;
  }
  request.cbBuffer = static_cast<LONG>(_frameSize);
  ALLOCATOR_PROPERTIES actual;
  bool ok = SUCCEEDED(allocator->SetProperties(&request, &actual));
  if (ok && !connectTime) ok = SUCCEEDED(allocator->Commit());
  if (!ok) {
    allocator->Release();
    input->Release();
    return false;
  }
  _allocator = allocator;
  input->NotifyAllocator(allocator, FALSE);
  input->Release();
  return true;
}

HRESULT OutputPin::CommitAllocator() {
  std::lock_guard lock(_streamLock);
  return _allocator == nullptr ? S_FALSE : _allocator->Commit();
}

bool OutputPin::GetDeliveryBuffer(BYTE** data, LONG* size) {
  std::lock_guard lock(_streamLock);
  if (_connected == nullptr || _allocator == nullptr || data == nullptr) return false;
  if (_sample != nullptr) {
    _sample->Release();
    _sample = nullptr;
  }
  IMediaSample* sample = nullptr;
  if (FAILED(_allocator->GetBuffer(&sample, nullptr, nullptr, 0)) || sample == nullptr) return false;
  // A buffer negotiated for a smaller format is never written past its end.
  if (sample->GetSize() < _frameSize || FAILED(sample->SetActualDataLength(static_cast<LONG>(_frameSize))) ||
      FAILED(sample->SetDiscontinuity(FALSE)) || FAILED(sample->SetPreroll(FALSE)) ||
      FAILED(sample->SetSyncPoint(TRUE)) || FAILED(sample->GetPointer(data))) {
    sample->Release();
    return false;
  }
  // The flag stays until the sample is delivered: a dropped frame must not swallow the change.
  if (_typeChanged) sample->SetMediaType(&_current);
  _sample = sample;
  if (size != nullptr) *size = static_cast<LONG>(_frameSize);
  return true;
}

void OutputPin::Deliver(REFERENCE_TIME start, REFERENCE_TIME stop) {
  std::lock_guard lock(_streamLock);
  if (_connected == nullptr || _sample == nullptr) return;
  _sample->SetMediaTime(&start, &stop);
  _sample->SetTime(&start, &stop);
  _typeChanged = false;
  IMemInputPin* input = nullptr;
  if (SUCCEEDED(_connected->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input))) && input != nullptr) {
    input->Receive(_sample);
    input->Release();
  }
  _sample->Release();
  _sample = nullptr;
}

}  // namespace DShow
