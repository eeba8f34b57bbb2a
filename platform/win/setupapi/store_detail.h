#pragma once
// Access to the JSON store shared by the stand-in's files.

#include "setupapi/device_installer.h"

#include <json/json.h>

#include <functional>
#include <string>

namespace vnsetup::store_detail {

std::string storePath();
// Runs `change` on the store under an exclusive lock; writes back when it returns true.
void withStore(const std::function<bool(Json::Value&)>& change);
bool sameText(const std::string& a, const std::string& b);
DeviceInfo toDevice(const Json::Value& d);
Json::Value* findDevice(Json::Value& root, const std::string& instance);
// A device node's number: its own, or its 1-based place for a device written by hand.
DWORD devInstOf(const Json::Value& root, const Json::Value& device);
DWORD nextDevInst(const Json::Value& root);
// Logs the call and answers its scripted error, 0 when none.
DWORD failIfScripted(const char* call, const std::string& args);

} // namespace vnsetup::store_detail
