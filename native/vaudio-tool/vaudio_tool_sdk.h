/*
 * Declares a C-style interface in which a client pointer from VaudioToolCreate is passed to the
 * stream, state and wait calls and finally to VaudioToolDestroy. The format, in-use, installed and
 * log functions take no client.
 */
#pragma once
// The audio SDK of vaudio-tool: a client of the virtual audio driver's control device, the
// driver's life cycle, and the SDK's log.

#include "audio/win/device_io.h"

#include <cstdarg>
#include <cstdint>

#pragma pack(push, 1)
// Packed to 2+2+4+4+2+2 = 16 bytes, the size of a plain PCM "fmt " chunk body, so it can be
// compared or copied as raw bytes.
struct PCMWAVEFORMAT {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(PCMWAVEFORMAT) == 16);

// Owns its handles. The defaults mark what is not open yet, which lets VaudioToolDestroy handle a
// partly built client.
struct VaudioToolClient {
    HANDLE device = INVALID_HANDLE_VALUE;
    HANDLE speakEvent = nullptr;
    HANDLE micEvent = nullptr;
    HANDLE inUseEvent = nullptr;
};

using VaudioToolLogCallback = int (*)(const char* source, const char* function, int line, int level,
                                      const char* text, uint64_t context);

VaudioToolClient* VaudioToolCreate();
void VaudioToolDestroy(VaudioToolClient* client);
BOOL VaudioToolSetEnable(VaudioToolClient* client, BOOL speakOn, BOOL micOn);
BOOL VaudioToolGetInUseState(VaudioToolClient* client, DWORD* speakInUse, DWORD* micInUse);
DWORD VaudioToolSpeakRead(VaudioToolClient* client, void* buffer, DWORD size);
DWORD VaudioToolMicWrite(VaudioToolClient* client, const void* data, DWORD size);
BOOL VaudioToolGetSupportedFormat(PCMWAVEFORMAT* format);
BOOL VaudioToolWaitSpeakEvent(VaudioToolClient* client, DWORD timeoutMs);
BOOL VaudioToolWaitMicEvent(VaudioToolClient* client, DWORD timeoutMs);
BOOL VaudioToolWaitInUseEvent(VaudioToolClient* client, DWORD timeoutMs);

BOOL VaudioToolIsInUse(BOOL* inUse);
BOOL VaudioToolIsInstalled();
void VaudioToolSetLogCallback(VaudioToolLogCallback callback, uint64_t context);
int VaudioToolLog(const char* source, const char* function, int line, int level, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// A macro, so that __func__ and __LINE__ name the place of the call and not the log function.
#define VAUDIO_LOG(source, level, ...) VaudioToolLog(source, __func__, __LINE__, level, __VA_ARGS__)
