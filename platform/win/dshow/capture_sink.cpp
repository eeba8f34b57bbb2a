#include "capture_sink.h"

#include "win_clock.h"

#include <cstring>

namespace vn::w32 {

HRESULT CopyMediaTypeTo(AM_MEDIA_TYPE& target, const AM_MEDIA_TYPE& source) {
  target = source;
  target.pbFormat = nullptr;
  target.cbFormat = 0;
  if (source.cbFormat != 0 && source.pbFormat != nullptr) {
    target.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source.cbFormat));
    if (target.pbFormat == nullptr) return E_OUTOFMEMORY;
    std::memcpy(target.pbFormat, source.pbFormat, source.cbFormat);
    target.cbFormat = source.cbFormat;
  }
  if (target.pUnk != nullptr) target.pUnk->AddRef();
  return S_OK;
}

const BITMAPINFOHEADER* BitmapHeaderOf(const AM_MEDIA_TYPE& type) {
  if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER) && type.pbFormat != nullptr) {
    return &reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
  }
  return nullptr;
}

CaptureSink::CaptureSink(SampleHandler handler, const ALLOCATOR_PROPERTIES* requirements)
    : _handler(std::move(handler)) {
  if (requirements != nullptr) {
    _hasRequirements = true;
    _requirements = *requirements;
  }
}

CaptureSink::~CaptureSink() {
  if (_allocator != nullptr) _allocator->Release();
  if (_connector != nullptr) _connector->Release();
  FreeMediaType(_type);
}

HRESULT CaptureSink::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IPin) {
    *ppv = static_cast<IPin*>(this);
  } else if (riid == IID_IMemInputPin) {
    *ppv = static_cast<IMemInputPin*>(this);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CaptureSink::Release() {
  const ULONG left = --_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CaptureSink::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* pmt) {
  if (connector == nullptr || pmt == nullptr) return E_POINTER;
  std::lock_guard lock(_mutex);
  if (_connector != nullptr) return VFW_E_ALREADY_CONNECTED;
  FreeMediaType(_type);
  if (FAILED(CopyMediaTypeTo(_type, *pmt))) return E_OUTOFMEMORY;
  _connector = connector;
  _connector->AddRef();
  return S_OK;
}

HRESULT CaptureSink::Disconnect() {
  std::lock_guard lock(_mutex);
  if (_connector == nullptr) return S_FALSE;
  _connector->Release();
  _connector = nullptr;
  return S_OK;
}

HRESULT CaptureSink::ConnectedTo(IPin** pin) {
  if (pin == nullptr) return E_POINTER;
  std::lock_guard lock(_mutex);
  *pin = _connector;
  if (_connector == nullptr) return VFW_E_NOT_CONNECTED;
  _connector->AddRef();
  return S_OK;
}

HRESULT CaptureSink::ConnectionMediaType(AM_MEDIA_TYPE* pmt) {
  if (pmt == nullptr) return E_POINTER;
  std::lock_guard lock(_mutex);
  if (_connector == nullptr) return VFW_E_NOT_CONNECTED;
  return CopyMediaTypeTo(*pmt, _type);
}

HRESULT CaptureSink::QueryPinInfo(PIN_INFO* info) {
  if (info == nullptr) return E_POINTER;
  *info = {};
  info->dir = PINDIR_INPUT;
  std::wcsncpy(info->achName, L"Capture Input", 127);
  return S_OK;
}

HRESULT CaptureSink::QueryDirection(PIN_DIRECTION* dir) {
  if (dir == nullptr) return E_POINTER;
  *dir = PINDIR_INPUT;
  return S_OK;
}

HRESULT CaptureSink::QueryId(LPWSTR* id) {
  if (id == nullptr) return E_POINTER;
  static constexpr wchar_t kId[] = L"In";
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof kId));
  if (*id == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*id, kId, sizeof kId);
  return S_OK;
}

HRESULT CaptureSink::BeginFlush() {
  ++_flushes;
  return S_OK;
}

HRESULT CaptureSink::GetAllocator(IMemAllocator** allocator) {
  if (allocator == nullptr) return E_POINTER;
  *allocator = nullptr;
  return VFW_E_NO_ALLOCATOR;
}

HRESULT CaptureSink::NotifyAllocator(IMemAllocator* allocator, BOOL) {
  std::lock_guard lock(_mutex);
  if (allocator != nullptr) allocator->AddRef();
  if (_allocator != nullptr) _allocator->Release();
  _allocator = allocator;
  return S_OK;
}

HRESULT CaptureSink::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) {
  if (props == nullptr) return E_POINTER;
  if (!_hasRequirements) return E_NOTIMPL;
  *props = _requirements;
  return S_OK;
}

ALLOCATOR_PROPERTIES CaptureSink::allocatorProperties() {
  std::lock_guard lock(_mutex);
  ALLOCATOR_PROPERTIES props;
  if (_allocator != nullptr) _allocator->GetProperties(&props);
  return props;
}

void CaptureSink::setHandler(SampleHandler handler) {
  std::lock_guard lock(_mutex);
  _handler = std::move(handler);
}

HRESULT CaptureSink::Receive(IMediaSample* sample) {
  if (sample == nullptr) return E_POINTER;
  CapturedSample captured;
  AM_MEDIA_TYPE* changed = nullptr;
  if (sample->GetMediaType(&changed) == S_OK && changed != nullptr) {
    std::lock_guard lock(_mutex);
    FreeMediaType(_type);
    CopyMediaTypeTo(_type, *changed);
    DeleteMediaType(changed);
    captured.typeChanged = true;
  }
  SampleHandler handler;
  {
    std::lock_guard lock(_mutex);
    if (const BITMAPINFOHEADER* header = BitmapHeaderOf(_type)) {
      captured.fourcc = header->biCompression;
      captured.width = header->biWidth;
      captured.height = header->biHeight;
    }
    handler = _handler;
  }
  sample->GetTime(&captured.start, &captured.stop);
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const LONG length = sample->GetActualDataLength();
  if (data != nullptr && length > 0) captured.bytes.assign(data, data + length);
  if (handler) handler(captured);
  return S_OK;
}

HRESULT CaptureSink::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) {
  LONG done = 0;
  for (LONG i = 0; i < count && samples != nullptr; ++i, ++done) Receive(samples[i]);
  if (processed != nullptr) *processed = done;
  return S_OK;
}

HRESULT SystemClock::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IReferenceClock) {
    *ppv = static_cast<IReferenceClock*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG SystemClock::Release() {
  const ULONG left = --_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT SystemClock::GetTime(REFERENCE_TIME* time) {
  if (time == nullptr) return E_POINTER;
  int64_t count = 0, frequency = 1;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  *time = static_cast<REFERENCE_TIME>(static_cast<double>(count) * 10000000.0 / static_cast<double>(frequency));
  return S_OK;
}

}  // namespace vn::w32
