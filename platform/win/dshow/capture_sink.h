#pragma once
// The receiving side of a capture graph: an input pin with IMemInputPin that hands every sample to
// a callback, and the graph's reference clock.

#include "dshow_api.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace vn::w32 {

struct CapturedSample {
  uint32_t fourcc = 0;  // biCompression of the sample's type
  LONG width = 0;
  LONG height = 0;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  bool typeChanged = false;
  std::vector<BYTE> bytes;
};

class CaptureSink final : public IPin, public IMemInputPin {
 public:
  using SampleHandler = std::function<void(const CapturedSample&)>;

  // requirements null: GetAllocatorRequirements answers E_NOTIMPL.
  CaptureSink(SampleHandler handler, const ALLOCATOR_PROPERTIES* requirements);
  CaptureSink(const CaptureSink&) = delete;
  CaptureSink& operator=(const CaptureSink&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++_refs; }
  ULONG Release() override;

  HRESULT Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* pmt) override;
  HRESULT Disconnect() override;
  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* pmt) override;
  HRESULT QueryPinInfo(PIN_INFO* info) override;
  HRESULT QueryDirection(PIN_DIRECTION* dir) override;
  HRESULT QueryId(LPWSTR* id) override;
  HRESULT QueryAccept(const AM_MEDIA_TYPE*) override { return S_OK; }
  HRESULT EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
  HRESULT QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  HRESULT EndOfStream() override { return S_OK; }
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override { return S_OK; }
  HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

  HRESULT GetAllocator(IMemAllocator** allocator) override;
  HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
  HRESULT ReceiveCanBlock() override { return S_FALSE; }

  // What the connected allocator was set to; zero before.
  ALLOCATOR_PROPERTIES allocatorProperties();
  int flushCount() const { return _flushes; }
  void setHandler(SampleHandler handler);

 private:
  ~CaptureSink();
  std::atomic<ULONG> _refs{1};
  std::mutex _mutex;
  SampleHandler _handler;
  bool _hasRequirements = false;
  ALLOCATOR_PROPERTIES _requirements;
  IPin* _connector = nullptr;
  IMemAllocator* _allocator = nullptr;
  AM_MEDIA_TYPE _type{};
  std::atomic<int> _flushes{0};
};

// A reference clock on the performance counter, in 100-ns units.
class SystemClock final : public IReferenceClock {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++_refs; }
  ULONG Release() override;
  HRESULT GetTime(REFERENCE_TIME* time) override;

 private:
  ~SystemClock() = default;
  std::atomic<ULONG> _refs{1};
};

// Copies a media type (format block and pUnk reference included).
HRESULT CopyMediaTypeTo(AM_MEDIA_TYPE& target, const AM_MEDIA_TYPE& source);
const BITMAPINFOHEADER* BitmapHeaderOf(const AM_MEDIA_TYPE& type);

}  // namespace vn::w32
