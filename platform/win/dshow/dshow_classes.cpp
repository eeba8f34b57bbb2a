#include "dshow_api.h"

namespace vn::w32 {

namespace {
// Loading DirectShow makes its classes available to CoCreateInstance.
const bool directShowClassesRegistered = [] {
  RegisterBuiltinClass(CLSID_FilterMapper2, CreateFilterMapper);
  RegisterBuiltinClass(CLSID_MemoryAllocator, CreateMemoryAllocator);
  return true;
}();
}  // namespace

void FreeMediaType(AM_MEDIA_TYPE& type) {
  (void)directShowClassesRegistered;
  if (type.cbFormat != 0 || type.pbFormat != nullptr) CoTaskMemFree(type.pbFormat);
  type.cbFormat = 0;
  type.pbFormat = nullptr;
  if (type.pUnk != nullptr) {
    type.pUnk->Release();
    type.pUnk = nullptr;
  }
}

void DeleteMediaType(AM_MEDIA_TYPE* type) {
  if (type == nullptr) return;
  FreeMediaType(*type);
  CoTaskMemFree(type);
}

}  // namespace vn::w32
