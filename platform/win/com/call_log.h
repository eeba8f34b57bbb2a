#pragma once
// A stand-in's call log: one JSON line per call, {"fn", "args", "ret"}, appended to a file in the
// runtime folder, so tests read what the platform was asked from outside the code; secrets only as
// digests, by the stand-ins' shared rules (standin_secrets.h).

#include <json/value.h>

#include <string>

namespace vn::w32 {

void WriteCallLog(const char* fileName, const char* fn, const Json::Value& args, const Json::Value& ret);

}  // namespace vn::w32
