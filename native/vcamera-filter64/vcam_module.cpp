#include "vcam_module.h"

#include <atomic>
#include <cwchar>

namespace vcam {

namespace {
vn::w32::HMODULE moduleHandle = nullptr;
std::atomic<long> objectCount{0};
}  // namespace

vn::w32::HMODULE ModuleHandle() { return moduleHandle; }
void SetModuleHandle(vn::w32::HMODULE module) { moduleHandle = module; }
void AddObject() { ++objectCount; }
void RemoveObject() { --objectCount; }
long ObjectCount() { return objectCount.load(); }

vn::w32::CLSID InstanceClassId(int index) {
  return vn::w32::CLSID{0x51CA008D, 0x8B01, 0x478E,
                        {0xAD, 0x95, 0xA8, 0x0E, 0x11, 0x25, 0xAA, static_cast<uint8_t>(index + 1)}};
}

int InstanceOfClassId(const vn::w32::CLSID& clsid) {
  for (int i = 0; i < kMaxInstances; ++i) {
    if (clsid == InstanceClassId(i)) return i;
  }
  return -1;
}

void InstanceFriendlyName(int index, wchar_t (&name)[64]) {
  if (index == 0) {
    std::swprintf(name, 64, L"%ls", L"Pexa Remote AI Camera");
  } else {
    std::swprintf(name, 64, L"%ls %d", L"Pexa Remote AI Camera", index + 1);
  }
}

void InstanceObjectName(const wchar_t* stem, int index, wchar_t (&name)[260]) {
  std::swprintf(name, 260, L"%ls_%d", stem, index);
}

}  // namespace vcam
