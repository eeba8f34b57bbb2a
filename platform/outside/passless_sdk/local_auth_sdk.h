#pragma once

// The five C functions of the password-free login library, as a caller binds them by name.
// Texts are zero-terminated UTF-8.

#include <cstdint>

extern "C" {

using LocalAuthSDK_Callback = void (*)(int64_t requestId, const char* resultJson, void* userData);

using LocalAuthSDK_InitializeFn = int32_t (*)(const char* config);
using LocalAuthSDK_RegisterCallbackFn = void (*)(LocalAuthSDK_Callback callback, void* userData);
using LocalAuthSDK_PostEventAsyncFn = int64_t (*)(int32_t eventId, const char* payload);
using LocalAuthSDK_FreeStringFn = void (*)(const char* text);
using LocalAuthSDK_ShutdownFn = int32_t (*)();
}
