#pragma once
// The source filter base: IBaseFilter with one output pin, and its IAMFilterMiscFlags companion.

#include "media_types.h"

#include <atomic>
#include <mutex>

namespace DShow {

class OutputPin;

class SourceMiscFlags final : public IAMFilterMiscFlags {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++_refs; }
  ULONG Release() override;
  ULONG GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_SOURCE; }

 private:
  ~SourceMiscFlags() = default;
  std::atomic<ULONG> _refs{0};
};

class OutputFilter : public IBaseFilter {
 public:
  OutputFilter();
  OutputFilter(const OutputFilter&) = delete;
  OutputFilter& operator=(const OutputFilter&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(DWORD timeout, FILTER_STATE* state) override;
  HRESULT SetSyncSource(IReferenceClock* clock) override;
  HRESULT GetSyncSource(IReferenceClock** clock) override;
  HRESULT EnumPins(IEnumPins** ppEnum) override;
  HRESULT FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT QueryVendorInfo(LPWSTR* info) override;

  virtual const wchar_t* GetName() const;
  OutputPin* Pin() const { return _pin; }
  FILTER_STATE State() const { return _state.load(); }

 protected:
  virtual ~OutputFilter();
  // The held clock with a reference for the caller, or null.
  IReferenceClock* AcquireClock();

 private:
  std::atomic<ULONG> _refs{0};
  std::atomic<FILTER_STATE> _state{State_Stopped};
  IFilterGraph* _graph = nullptr;
  OutputPin* _pin = nullptr;
  SourceMiscFlags* _misc = nullptr;
  std::mutex _clockMutex;
  IReferenceClock* _clock = nullptr;
};

}  // namespace DShow
