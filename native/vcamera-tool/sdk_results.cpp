#include "vcamera_tool_sdk.h"

namespace {
thread_local VcameraToolResult lastToolResult = VCAMERA_TOOL_OK;
}  // namespace

VcameraToolResult VcameraToolGetLastResult() { return lastToolResult; }
void VcameraToolSetLastResult(VcameraToolResult result) { lastToolResult = result; }

const char* VcameraToolResultName(int result) {
  switch (result) {
    case VCAMERA_TOOL_OK: return "OK";
    case VCAMERA_TOOL_INVALID_ARGUMENT: return "Invalid argument";
    case VCAMERA_TOOL_NOT_INITIALIZED: return "Not initialized";
    case VCAMERA_TOOL_ALREADY_IN_USE: return "Already in use";
    case VCAMERA_TOOL_ACCESS_DENIED: return "Access denied";
    case VCAMERA_TOOL_NOT_FOUND: return "Not found";
    case VCAMERA_TOOL_NOT_INSTALLED: return "Not installed";
    case VCAMERA_TOOL_REGISTRATION_FAILED: return "Registration failed";
    case VCAMERA_TOOL_FAILED: return "Failed";
    default: return "Unknown error";
  }
}
