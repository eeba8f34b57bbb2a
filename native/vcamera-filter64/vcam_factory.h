#pragma once
// The class factory of one camera instance.

#include "com_base.h"

#include <atomic>

class VCamFactory final : public vn::w32::IClassFactory {
 public:
  VCamFactory(const vn::w32::CLSID& clsid, int index);
  VCamFactory(const VCamFactory&) = delete;
  VCamFactory& operator=(const VCamFactory&) = delete;

  vn::w32::HRESULT QueryInterface(vn::w32::REFIID riid, void** ppv) override;
  vn::w32::ULONG AddRef() override;
  vn::w32::ULONG Release() override;
  vn::w32::HRESULT CreateInstance(vn::w32::IUnknown* outer, vn::w32::REFIID riid, void** ppv) override;
  vn::w32::HRESULT LockServer(vn::w32::BOOL lock) override;

 private:
  ~VCamFactory() = default;
  std::atomic<vn::w32::ULONG> _refs{1};
  vn::w32::CLSID _clsid;
  int _index;
};
