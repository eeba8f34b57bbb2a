#include "cfgmgr_binding.h"

#include "audio/win/module_loader.h"

#include <mutex>

namespace cfgmgr {
namespace {

using GetStatusFn = CONFIGRET (*)(DWORD*, DWORD*, DEVINST, DWORD);
using ReenumerateFn = CONFIGRET (*)(DEVINST, DWORD);

struct Binding {
    HMODULE module = nullptr;
    GetStatusFn getStatus = nullptr;
    ReenumerateFn reenumerate = nullptr;
};

const Binding& binding()
{
    static Binding bound;
    static std::once_flag once;
    std::call_once(once, [] {
        HMODULE module = LoadLibraryW(u"CfgMgr32.dll");
        if (!module)
            return;
        auto getStatus = reinterpret_cast<GetStatusFn>(GetProcAddress(module, "CM_Get_DevNode_Status"));
        auto reenumerate = reinterpret_cast<ReenumerateFn>(GetProcAddress(module, "CM_Reenumerate_DevNode"));
        if (!getStatus || !reenumerate) {
            FreeLibrary(module);
            SetLastError(ERROR_PROC_NOT_FOUND);
            return;
        }
        bound = {module, getStatus, reenumerate};
    });
    return bound;
}

} // namespace

bool available() { return binding().module != nullptr; }

CONFIGRET GetDevNodeStatus(DWORD* status, DWORD* problem, DEVINST devInst, DWORD flags)
{
    const Binding& b = binding();
    return b.getStatus ? b.getStatus(status, problem, devInst, flags) : CR_FAILURE;
}

CONFIGRET ReenumerateDevNode(DEVINST devInst, DWORD flags)
{
    const Binding& b = binding();
    return b.reenumerate ? b.reenumerate(devInst, flags) : CR_FAILURE;
}

} // namespace cfgmgr
