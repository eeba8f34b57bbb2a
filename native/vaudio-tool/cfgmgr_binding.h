#pragma once
// The configuration manager, bound on first need and kept for the life of the process. When
// the library or one of its two functions is missing, `available()` is false and the steps
// that need it are skipped.

#include "audio/win/device_io.h"

using CONFIGRET = DWORD;
using DEVINST = DWORD;
constexpr CONFIGRET CR_SUCCESS = 0;
constexpr CONFIGRET CR_FAILURE = 0x13;
constexpr DWORD DN_NEED_RESTART = 0x100;

namespace cfgmgr {

bool available();
// CR_FAILURE when the library is unavailable.
CONFIGRET GetDevNodeStatus(DWORD* status, DWORD* problem, DEVINST devInst, DWORD flags);
CONFIGRET ReenumerateDevNode(DEVINST devInst, DWORD flags);

} // namespace cfgmgr
