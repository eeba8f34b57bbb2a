#pragma once

// Records of the non-desktop feature functions, shared with the stand-in core.

#include <cstdint>

extern "C" {

// The file feature's transfer progress. The core keeps it; the app only reads it.
struct VN_Transfer_Info_ {
  int64_t transferred;
  int64_t total;
};

// The answer of an asynchronous USB unmap; the core may call it from any of its threads.
typedef void (*VN_UsbipUnmapCallback_)(int32_t requestId, int32_t result, const char* message);

}  // extern "C"

static_assert(sizeof(VN_Transfer_Info_) == 16);
