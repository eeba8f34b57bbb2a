#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>

#include <cstdint>

#include "rpc_client_library.h"

// Marks a function the stand-in library exports under its C name.
#define VN_RPC_EXPORT extern "C" __attribute__((visibility("default")))

namespace vn::service_standin {

// One client function of the stand-in library: asks the service through `client`, logs the call
// with the client index first, and converts the answer. An unknown or unconnected client gives
// false, 0 or null without asking anyone.
bool boolCall(const char* fn, uint32_t client, const QJsonArray& args);
int64_t intCall(const char* fn, uint32_t client, const QJsonArray& args);
void voidCall(const char* fn, uint32_t client, const QJsonArray& args);
// A heap copy the caller gives back with vn_rpc_client_release_string.
char* releasedTextCall(const char* fn, uint32_t client, const QJsonArray& args,
                       int timeoutMs = RpcClientLibrary::kCallTimeoutMs);
// The partner products' plug-in calls block until their plug-in answers, which takes longer than
// the service's own calls.
inline constexpr int kPartnerCallTimeoutMs = 30'000;
// A text that stays the library's until the next call of `fn` on `client`.
char* keptTextCall(const char* fn, uint32_t client, const QJsonArray& args,
                   int timeoutMs = 2000);

// The client index followed by `args`, secrets masked: what a call's log line shows.
QJsonArray loggedArgs(const char* fn, uint32_t client, const QJsonArray& args);

bool answerAsBool(const QJsonValue& value);
int64_t answerAsInt(const QJsonValue& value);

}  // namespace vn::service_standin
