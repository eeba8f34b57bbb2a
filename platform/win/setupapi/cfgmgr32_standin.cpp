// The configuration manager library the setup tool loads by name: node status and
// re-enumeration over the device installer's store.
#include "setupapi/device_installer.h"

using DEVINST = vnsetup::DWORD;
using CONFIGRET = vnsetup::DWORD;

extern "C" __attribute__((visibility("default"))) CONFIGRET CM_Get_DevNode_Status(vnsetup::DWORD* status,
                                                                                    vnsetup::DWORD* problem,
                                                                                    DEVINST devInst, vnsetup::DWORD)
{
    vnsetup::DWORD value = 0;
    const CONFIGRET result = vnsetup::DevNodeStatus(devInst, &value);
    if (status)
        *status = result == vnsetup::CR_SUCCESS ? value : 0;
    if (problem)
        *problem = 0;
    return result;
}

extern "C" __attribute__((visibility("default"))) CONFIGRET CM_Reenumerate_DevNode(DEVINST devInst, vnsetup::DWORD)
{
    return vnsetup::ReenumerateDevNode(devInst);
}
