#pragma once
// The COM apartment calls of a setup tool. An apartment is per thread and counted: the first
// CoInitializeEx of a thread gives S_OK, a repeat of the same model S_FALSE, another model
// RPC_E_CHANGED_MODE; each success is balanced by one CoUninitialize. The multimedia device
// and policy calls of this store answer CO_E_NOTINITIALIZED on a thread without an apartment.
// A failure can be scripted in the store: "errors": {"CoInitializeEx": <HRESULT>}.

#include <cstdint>

namespace vnsetup {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr uint32_t COINIT_MULTITHREADED = 0;
constexpr uint32_t COINIT_APARTMENTTHREADED = 2;

HRESULT CoInitializeEx(void* reserved, uint32_t model);
void CoUninitialize();
// True while this thread is inside an apartment.
bool ComApartmentEntered();

} // namespace vnsetup
