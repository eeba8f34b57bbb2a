#pragma once
// Installation, endpoint and service operations of the tool, over the device installer,
// the multimedia device interfaces and the service manager.

#include "audio/win/device_io.h"

#include <cstdint>

BOOL PexaDriverEnable(const char* hardwareId, BOOL enable, BOOL* rebootRequired);
BOOL PexaGetDriverInfo(const char* hardwareId, BOOL* installed, BOOL* rebootPending, uint64_t* version);
BOOL PexaGetInfVersion(const char* infPath, uint64_t* version);
BOOL VaudioToolDriverReInstall(const char* infPath);
BOOL VaudioToolDriverUninstall();
BOOL VaudioToolChangeDefault(BOOL pexa);
BOOL VaudioToolNeverSetAsDefault(BOOL mark);
BOOL StartAudioServices();
BOOL StopAudioServices();
// Parses "a.b.c.d" (missing parts 0) into a<<48|b<<32|c<<16|d; false when no number was read.
bool ParseDriverVersion(const char* text, uint64_t* version);
