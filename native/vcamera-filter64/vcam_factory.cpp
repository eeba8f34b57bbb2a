#include "vcam_factory.h"

#include "vcam_filter.h"
#include "vcam_module.h"

#include <new>

using namespace vn::w32;

VCamFactory::VCamFactory(const CLSID& clsid, int index) : _clsid(clsid), _index(index) {}

HRESULT VCamFactory::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG VCamFactory::AddRef() { return ++_refs; }

ULONG VCamFactory::Release() {
  const ULONG left = --_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT VCamFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (outer != nullptr) return E_NOINTERFACE;
  VCamFilter* filter = nullptr;
  try {
    filter = new VCamFilter(_index);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = filter->QueryInterface(riid, ppv);
  filter->Release();
  return hr;
}

HRESULT VCamFactory::LockServer(BOOL lock) {
  if (lock != FALSE) {
    vcam::AddObject();
  } else {
    vcam::RemoveObject();
  }
  return S_OK;
}
