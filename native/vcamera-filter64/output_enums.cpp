#include "output_enums.h"

#include "output_filter.h"
#include "output_pin.h"

#include <mutex>
#include <new>

namespace DShow {

OutputEnumPins::OutputEnumPins(OutputFilter* filter, ULONG position) : _filter(filter), _position(position) {
  _filter->AddRef();
}

OutputEnumPins::~OutputEnumPins() { _filter->Release(); }

HRESULT OutputEnumPins::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IEnumPins) {
    *ppv = static_cast<IEnumPins*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG OutputEnumPins::Release() {
  const ULONG left = --_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT OutputEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched) {
  ULONG got = 0;
  if (_position == 0 && count > 0 && pins != nullptr) {
    pins[0] = _filter->Pin();
    pins[0]->AddRef();
    _position = 1;
    got = 1;
  }
  if (fetched != nullptr) *fetched = got;
  return got == count ? S_OK : S_FALSE;
}

HRESULT OutputEnumPins::Skip(ULONG count) {
  _position += count;
  return _position > 1 ? S_FALSE : S_OK;
}

HRESULT OutputEnumPins::Reset() {
  _position = 0;
  return S_OK;
}

HRESULT OutputEnumPins::Clone(IEnumPins** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = new (std::nothrow) OutputEnumPins(_filter, _position);
  return *ppEnum == nullptr ? E_OUTOFMEMORY : S_OK;
}

OutputEnumMediaTypes::OutputEnumMediaTypes(OutputPin* pin, ULONG position) : _pin(pin), _position(position) {
  _pin->AddRef();
}

OutputEnumMediaTypes::~OutputEnumMediaTypes() { _pin->Release(); }

HRESULT OutputEnumMediaTypes::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IEnumMediaTypes) {
    *ppv = static_cast<IEnumMediaTypes*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG OutputEnumMediaTypes::Release() {
  const ULONG left = --_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT OutputEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) {
  ULONG got = 0;
  if (types != nullptr) {
    std::lock_guard lock(_pin->StreamLock());
    while (got < count && _position < _pin->MediaTypeCount()) {
      AM_MEDIA_TYPE* copy = CreateMediaTypeCopy(*_pin->MediaTypeAt(_position));
      if (copy == nullptr) break;
      types[got++] = copy;
      ++_position;
    }
  }
  if (fetched != nullptr) *fetched = got;
  return got == count ? S_OK : S_FALSE;
}

HRESULT OutputEnumMediaTypes::Skip(ULONG count) {
  _position += count;
  std::lock_guard lock(_pin->StreamLock());
  return _position > _pin->MediaTypeCount() ? S_FALSE : S_OK;
}

HRESULT OutputEnumMediaTypes::Reset() {
  _position = 0;
  return S_OK;
}

HRESULT OutputEnumMediaTypes::Clone(IEnumMediaTypes** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = new (std::nothrow) OutputEnumMediaTypes(_pin, _position);
  return *ppEnum == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace DShow
