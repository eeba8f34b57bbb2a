#pragma once
// The speak, mic and both verbs: PCM test transfers between WAV files and the virtual devices.

#include "vaudio_tool_sdk.h"

#include <atomic>

// Raised once by the console control handler, never lowered.
extern std::atomic<uint32_t> g_stopFlag;

void PrintTransfer(const char* tag, DWORD bytes);
int RunSpeak(const char* outputPath);
int RunMic(const char* inputPath);
int RunBoth(const char* outputPath, const char* inputPath);
