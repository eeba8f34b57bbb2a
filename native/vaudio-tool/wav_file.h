#pragma once
// The small WAV reader and writer of the PCM test transfers, and the sample-width conversion.

#include "vaudio_tool_sdk.h"

#include <cstdio>

FILE* CreateWavFile(const char* path);
void FinishWavFile(FILE* file);
bool WriteWavHeader(FILE* file, const PCMWAVEFORMAT& format, DWORD dataSize);
bool ParseWavFile(FILE* file, long* dataOffset, DWORD* dataSize, PCMWAVEFORMAT* format);
// Converts frames x channels samples to signed 16-bit; `destination` holds frames x channels x 2 bytes.
void ConvertToPcm16(const void* source, int16_t* destination, DWORD frames, WORD bitsPerSample, WORD channels,
                    WORD formatTag);
