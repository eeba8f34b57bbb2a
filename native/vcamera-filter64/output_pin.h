#pragma once
// The filter's one video output pin: IPin, IAMStreamConfig and IKsPropertySet on one object.

#include "media_types.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace DShow {

class OutputFilter;

class OutputPin final : public IPin, public IAMStreamConfig, public IKsPropertySet {
 public:
  explicit OutputPin(OutputFilter* filter);
  OutputPin(const OutputPin&) = delete;
  OutputPin& operator=(const OutputPin&) = delete;

  // IUnknown (shared by the three faces)
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IPin
  HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* pmt) override;
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* pmt) override;
  HRESULT Disconnect() override;
  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* pmt) override;
  HRESULT QueryPinInfo(PIN_INFO* info) override;
  HRESULT QueryDirection(PIN_DIRECTION* dir) override;
  HRESULT QueryId(LPWSTR* id) override;
  HRESULT QueryAccept(const AM_MEDIA_TYPE* pmt) override;
  HRESULT EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
  HRESULT QueryInternalConnections(IPin** pins, ULONG* count) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // IAMStreamConfig
  HRESULT SetFormat(AM_MEDIA_TYPE* pmt) override;
  HRESULT GetFormat(AM_MEDIA_TYPE** ppmt) override;
  HRESULT GetNumberOfCapabilities(int* count, int* size) override;
  HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** ppmt, BYTE* caps) override;

  // IKsPropertySet
  HRESULT Set(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize) override;
  HRESULT Get(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize,
              DWORD* returned) override;
  HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

  // Used by the frame source.
  void ClearMediaTypes();
  void AddMediaType(int code, LONG width, LONG height, REFERENCE_TIME interval);
  bool SetCurrentFormat(int code, LONG width, LONG height, REFERENCE_TIME interval);
  bool GetDeliveryBuffer(BYTE** data, LONG* size);
  void Deliver(REFERENCE_TIME start, REFERENCE_TIME stop);
  int CurrentCode() const { return _code; }
  LONG CurrentWidth() const { return _width; }
  LONG CurrentHeight() const { return _height; }
  REFERENCE_TIME CurrentInterval() const { return _interval; }
  bool IsConnected() const { return _connected != nullptr; }
  void SetEnumerationHook(std::function<void()> hook) { _enumHook = std::move(hook); }
  // Held by every graph call that touches the connection, the types or the sample, and by each
  // worker tick, so nothing is released while the worker uses it.
  std::recursive_mutex& StreamLock() { return _streamLock; }
  // Read by the media type enumerator.
  size_t MediaTypeCount() const { return _types.size(); }
  const AM_MEDIA_TYPE* MediaTypeAt(size_t index) const { return index < _types.size() ? &_types[index] : nullptr; }
  HRESULT CommitAllocator();

 private:
  ~OutputPin();
  bool NegotiateAllocator(IPin* inputPin, bool connectTime);
  void RunEnumerationHook();
  void ReleaseAllocator();

  std::atomic<ULONG> _refs{0};
  OutputFilter* _filter;
  std::recursive_mutex _streamLock;
  std::vector<AM_MEDIA_TYPE> _types;
  AM_MEDIA_TYPE _current{};
  int _code = kNoFormat;
  REFERENCE_TIME _interval = 0;
  LONG _width = 0;
  LONG _height = 0;
  bool _typeChanged = false;
  IPin* _connected = nullptr;
  IMemAllocator* _allocator = nullptr;
  IMediaSample* _sample = nullptr;
  int64_t _frameSize = 0;
  std::function<void()> _enumHook;
};

}  // namespace DShow
