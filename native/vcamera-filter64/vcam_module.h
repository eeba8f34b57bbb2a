#pragma once
// Module-wide state of the filter: its handle, the object count, the per-instance class ids and names.

#include "com_base.h"

namespace vcam {

constexpr int kMaxInstances = 2;

vn::w32::HMODULE ModuleHandle();
void SetModuleHandle(vn::w32::HMODULE module);
void AddObject();
void RemoveObject();
long ObjectCount();

vn::w32::CLSID InstanceClassId(int index);
// Instance index of a class id, or -1.
int InstanceOfClassId(const vn::w32::CLSID& clsid);
void InstanceFriendlyName(int index, wchar_t (&name)[64]);
// "%s_%d" with a name stem and the instance index.
void InstanceObjectName(const wchar_t* stem, int index, wchar_t (&name)[260]);

}  // namespace vcam
