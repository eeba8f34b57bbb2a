// The platform's memory allocator: a fixed pool of samples; a sample returns to the pool when its
// last reference goes, and GetBuffer waits for a free one.
#include "dshow_api.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace vn::w32 {

namespace {

class PoolAllocator;

class PoolSample final : public IMediaSample {
 public:
  PoolSample(PoolAllocator* owner, BYTE* data, LONG size) : _owner(owner), _data(data), _size(size) {}
  ~PoolSample() { clearType(); }
  PoolSample(const PoolSample&) = delete;
  PoolSample& operator=(const PoolSample&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMediaSample) {
      *ppv = static_cast<IMediaSample*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++_refs; }
  ULONG Release() override;
  HRESULT GetPointer(BYTE** buffer) override {
    if (buffer == nullptr) return E_POINTER;
    *buffer = _data;
    return S_OK;
  }
  LONG GetSize() override { return _size; }
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override {
    if (!_hasTime) return VFW_E_SIZENOTSET;
    if (start != nullptr) *start = _start;
    if (stop != nullptr) *stop = _stop;
    return S_OK;
  }
  HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override {
    _hasTime = start != nullptr;
    _start = start != nullptr ? *start : 0;
    _stop = stop != nullptr ? *stop : _start;
    return S_OK;
  }
  HRESULT IsSyncPoint() override { return _sync ? S_OK : S_FALSE; }
  HRESULT SetSyncPoint(BOOL sync) override {
    _sync = sync != FALSE;
    return S_OK;
  }
  HRESULT IsPreroll() override { return _preroll ? S_OK : S_FALSE; }
  HRESULT SetPreroll(BOOL preroll) override {
    _preroll = preroll != FALSE;
    return S_OK;
  }
  LONG GetActualDataLength() override { return _length; }
  HRESULT SetActualDataLength(LONG length) override {
    if (length < 0 || length > _size) return E_INVALIDARG;
    _length = length;
    return S_OK;
  }
  HRESULT GetMediaType(AM_MEDIA_TYPE** type) override;
  HRESULT SetMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT IsDiscontinuity() override { return _discontinuity ? S_OK : S_FALSE; }
  HRESULT SetDiscontinuity(BOOL discontinuity) override {
    _discontinuity = discontinuity != FALSE;
    return S_OK;
  }
  HRESULT GetMediaTime(LONGLONG* start, LONGLONG* stop) override {
    if (start != nullptr) *start = _mediaStart;
    if (stop != nullptr) *stop = _mediaStop;
    return S_OK;
  }
  HRESULT SetMediaTime(LONGLONG* start, LONGLONG* stop) override {
    _mediaStart = start != nullptr ? *start : 0;
    _mediaStop = stop != nullptr ? *stop : 0;
    return S_OK;
  }

  void reset() {
    _hasTime = false;
    _sync = _preroll = _discontinuity = false;
    _length = 0;
    clearType();
  }

 private:
  void clearType() {
    if (_type != nullptr) {
      DeleteMediaType(_type);
      _type = nullptr;
    }
  }

  PoolAllocator* _owner;
  BYTE* _data;
  LONG _size;
  std::atomic<ULONG> _refs{0};
  bool _hasTime = false, _sync = false, _preroll = false, _discontinuity = false;
  REFERENCE_TIME _start = 0, _stop = 0;
  LONGLONG _mediaStart = 0, _mediaStop = 0;
  LONG _length = 0;
  AM_MEDIA_TYPE* _type = nullptr;
};

AM_MEDIA_TYPE* copyType(const AM_MEDIA_TYPE& source) {
  auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (copy == nullptr) return nullptr;
  *copy = source;
  copy->pbFormat = nullptr;
  copy->cbFormat = 0;
  if (source.cbFormat != 0 && source.pbFormat != nullptr) {
    copy->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source.cbFormat));
    if (copy->pbFormat != nullptr) {
      __builtin_memcpy(copy->pbFormat, source.pbFormat, source.cbFormat);
      copy->cbFormat = source.cbFormat;
    }
  }
  if (copy->pUnk != nullptr) copy->pUnk->AddRef();
  return copy;
}

HRESULT PoolSample::GetMediaType(AM_MEDIA_TYPE** type) {
  if (type == nullptr) return E_POINTER;
  if (_type == nullptr) {
    *type = nullptr;
    return S_FALSE;
  }
  *type = copyType(*_type);
  return *type == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT PoolSample::SetMediaType(AM_MEDIA_TYPE* type) {
  clearType();
  if (type == nullptr) return S_OK;
  _type = copyType(*type);
  return _type == nullptr ? E_OUTOFMEMORY : S_OK;
}

class PoolAllocator final : public IMemAllocator {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMemAllocator) {
      *ppv = static_cast<IMemAllocator*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++_refs; }
  ULONG Release() override {
    const ULONG left = --_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override {
    if (request == nullptr || actual == nullptr) return E_POINTER;
    std::lock_guard lock(_mutex);
    if (_committed) return VFW_E_ALREADY_CONNECTED;
    if (request->cBuffers <= 0 || request->cbBuffer <= 0 || request->cbAlign <= 0 || request->cbPrefix < 0) {
      return E_INVALIDARG;
    }
    _props = *request;
    *actual = _props;
    return S_OK;
  }
  HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) override {
    if (props == nullptr) return E_POINTER;
    std::lock_guard lock(_mutex);
    *props = _props;
    return S_OK;
  }
  HRESULT Commit() override {
    std::lock_guard lock(_mutex);
    if (_committed) return S_OK;
    if (_props.cBuffers <= 0) return VFW_E_SIZENOTSET;
    if (_outstanding != 0) return E_UNEXPECTED;  // an old pool is still in use
    _samples.clear();
    _free.clear();
    _blocks.clear();
    const size_t align = static_cast<size_t>(_props.cbAlign);
    const size_t bytes = (static_cast<size_t>(_props.cbBuffer) + static_cast<size_t>(_props.cbPrefix) + align - 1) / align * align;
    for (LONG i = 0; i < _props.cBuffers; ++i) {
      BYTE* block = static_cast<BYTE*>(std::aligned_alloc(align, bytes == 0 ? align : bytes));
      if (block == nullptr) return E_OUTOFMEMORY;
      _blocks.emplace_back(block, &std::free);
      _samples.push_back(std::make_unique<PoolSample>(this, block + _props.cbPrefix, _props.cbBuffer));
      _free.push_back(_samples.back().get());
    }
    _committed = true;
    return S_OK;
  }
  HRESULT Decommit() override {
    std::lock_guard lock(_mutex);
    _committed = false;
    _wake.notify_all();
    return S_OK;
  }
  HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, DWORD) override {
    if (sample == nullptr) return E_POINTER;
    *sample = nullptr;
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [this] { return !_committed || !_free.empty(); });
    if (!_committed) return VFW_E_NOT_COMMITTED;
    PoolSample* next = _free.back();
    _free.pop_back();
    ++_outstanding;
    AddRef();  // a lent sample keeps its pool alive
    next->reset();
    next->AddRef();
    *sample = next;
    return S_OK;
  }
  HRESULT ReleaseBuffer(IMediaSample*) override { return S_OK; }

  void giveBack(PoolSample* sample) {
    {
      std::lock_guard lock(_mutex);
      --_outstanding;
      if (_committed) {
        _free.push_back(sample);
      } else if (_outstanding == 0) {
        _free.clear();
      }
      _wake.notify_all();
    }
    Release();
  }

 private:
  ~PoolAllocator() = default;
  std::atomic<ULONG> _refs{0};
  std::mutex _mutex;
  std::condition_variable _wake;
  ALLOCATOR_PROPERTIES _props;
  bool _committed = false;
  int _outstanding = 0;
  std::vector<std::unique_ptr<BYTE, decltype(&std::free)>> _blocks;
  std::vector<std::unique_ptr<PoolSample>> _samples;
  std::vector<PoolSample*> _free;
};

ULONG PoolSample::Release() {
  const ULONG left = --_refs;
  if (left == 0) _owner->giveBack(this);
  return left;
}

}  // namespace

HRESULT CreateMemoryAllocator(REFIID riid, void** ppv) {
  auto* allocator = new PoolAllocator;
  allocator->AddRef();
  const HRESULT hr = allocator->QueryInterface(riid, ppv);
  allocator->Release();
  return hr;
}

}  // namespace vn::w32
