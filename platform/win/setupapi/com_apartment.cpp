// Per-thread COM apartments, counted as the system counts them.
#include "setupapi/com_apartment.h"

#include "setupapi/device_installer.h"

#include <string>

namespace vnsetup {
namespace {

thread_local int t_apartmentDepth = 0;
thread_local uint32_t t_apartmentModel = 0;

} // namespace

HRESULT CoInitializeEx(void*, uint32_t model)
{
    LogCall("CoInitializeEx", "{\"model\":" + std::to_string(model) + "}");
    if (const DWORD scripted = ScriptedError("CoInitializeEx"))
        return static_cast<HRESULT>(scripted);
    // The model only matters inside an apartment: once the depth is back at 0, the thread may
    // enter with another one. Models 2, 2, 0 in a row give S_OK, S_FALSE, RPC_E_CHANGED_MODE and
    // leave the depth at 2, so two CoUninitialize calls balance them.
    if (t_apartmentDepth > 0 && t_apartmentModel != model)
        return RPC_E_CHANGED_MODE;
    const HRESULT result = t_apartmentDepth > 0 ? S_FALSE : S_OK;
    t_apartmentModel = model;
    ++t_apartmentDepth;
    return result;
}

void CoUninitialize()
{
    LogCall("CoUninitialize", "{}");
    if (t_apartmentDepth > 0)
        --t_apartmentDepth;
}

bool ComApartmentEntered() { return t_apartmentDepth > 0; }

} // namespace vnsetup
