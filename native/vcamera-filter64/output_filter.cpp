#include "output_filter.h"

#include "output_enums.h"
#include "output_pin.h"

#include <cstring>
#include <cwchar>
#include <new>

namespace DShow {

HRESULT SourceMiscFlags::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown) {
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG SourceMiscFlags::Release() {
  const ULONG left = --_refs;
  if (left == 0) delete this;
  return left;
}

OutputFilter::OutputFilter() : _pin(new OutputPin(this)), _misc(new SourceMiscFlags) {
  _pin->AddRef();
  _misc->AddRef();
}

OutputFilter::~OutputFilter() {
  if (_clock != nullptr) _clock->Release();
  _misc->Release();
  _pin->Release();
}

HRESULT OutputFilter::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IPersist || riid == IID_IMediaFilter || riid == IID_IBaseFilter) {
    *ppv = static_cast<IBaseFilter*>(this);
    AddRef();
    return S_OK;
  }
  if (riid == IID_IAMFilterMiscFlags) {
    *ppv = static_cast<IAMFilterMiscFlags*>(_misc);
    _misc->AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG OutputFilter::AddRef() { return ++_refs; }

ULONG OutputFilter::Release() {
  const ULONG left = --_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT OutputFilter::GetClassID(CLSID*) { return E_NOTIMPL; }

HRESULT OutputFilter::Stop() {
  std::lock_guard lock(_pin->StreamLock());
  if (_state != State_Stopped && _pin->IsConnected()) {
    IPin* connected = nullptr;
    if (SUCCEEDED(_pin->ConnectedTo(&connected)) && connected != nullptr) {
      connected->BeginFlush();
      connected->EndFlush();
      connected->Release();
    }
  }
  _state = State_Stopped;
  return S_OK;
}

HRESULT OutputFilter::Pause() {
  std::lock_guard lock(_pin->StreamLock());
  if (_state == State_Stopped) _pin->CommitAllocator();
  _state = State_Paused;
  return S_OK;
}

HRESULT OutputFilter::Run(REFERENCE_TIME) {
  _state = State_Running;
  return S_OK;
}

HRESULT OutputFilter::GetState(DWORD, FILTER_STATE* state) {
  if (state == nullptr) return E_POINTER;
  *state = _state;
  return S_OK;
}

HRESULT OutputFilter::SetSyncSource(IReferenceClock* clock) {
  std::lock_guard lock(_clockMutex);
  if (clock == _clock) return S_OK;
  if (clock != nullptr) clock->AddRef();
  if (_clock != nullptr) _clock->Release();
  _clock = clock;
  return S_OK;
}

HRESULT OutputFilter::GetSyncSource(IReferenceClock** clock) {
  if (clock == nullptr) return E_POINTER;
  *clock = AcquireClock();
  return S_OK;
}

IReferenceClock* OutputFilter::AcquireClock() {
  std::lock_guard lock(_clockMutex);
  if (_clock != nullptr) _clock->AddRef();
  return _clock;
}

HRESULT OutputFilter::EnumPins(IEnumPins** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = new (std::nothrow) OutputEnumPins(this, 0);
  return *ppEnum == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT OutputFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (id == nullptr || pin == nullptr) return E_POINTER;
  if (std::wcscmp(id, L"Output Pin") == 0) {
    *pin = _pin;
    _pin->AddRef();
    return S_OK;
  }
  *pin = nullptr;
  return VFW_E_NOT_FOUND;
}

HRESULT OutputFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (info == nullptr) return E_POINTER;
  *info = FILTER_INFO{};
  std::wcsncpy(info->achName, GetName(), 127);
  info->pGraph = _graph;
  if (_graph != nullptr) _graph->AddRef();
  return S_OK;
}

HRESULT OutputFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR) {
  _graph = graph;
  return S_OK;
}

HRESULT OutputFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

const wchar_t* OutputFilter::GetName() const { return L"Output Filter"; }

}  // namespace DShow
