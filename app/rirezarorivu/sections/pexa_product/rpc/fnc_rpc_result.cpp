#include "fnc_rpc_result.h"

#include <exception>

#include "safe_cast.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

FncRpcResult FncRpcResult::fromJson(const QString& text) {
  try {
    const vn::pexa::DecodedReply reply = vn::pexa::decodeReply(text);
    FncRpcResult result;
    readInto(result, reply.value, reply.creditVerification);
    return result;
  } catch (const std::exception& error) {
    const QString what = QString::fromUtf8(error.what());
    VnLogger::error(u"[fnc_rpc_result] [fromJson] JSON parse error: "_s + what + u", data: "_s + text);
    return fail(-1, u"JSON parse error: "_s + what);
  }
}

FncRpcResult FncRpcResult::fail(qint64 errorCode, const QString& message) {
  FncRpcResult result;
  result.success = false;
  result.errorCode = errorCode;
  result.message = message;
  return result;
}

std::optional<FncMappingListPayload> FncRpcResult::fncMappingListPayload() const {
  if (!hasPayload()) return std::nullopt;
  return FncMappingListPayload::fromJson(payload);
}

std::optional<FncMappingPayload> FncRpcResult::fncMappingPayload() const {
  if (!hasPayload()) return std::nullopt;
  return FncMappingPayload::fromJson(payload);
}

std::optional<FncNestedError> FncRpcResult::nestedError() const {
  if (!hasPayload()) return std::nullopt;
  try {
    const QVariantMap map = SafeCast::toMap(payload);
    if (!map.contains(u"code"_s) || !map.contains(u"message"_s)) return std::nullopt;
    return FncNestedError{SafeCast::toInt(map.value(u"code"_s), 0),
                          SafeCast::toStringValue(map.value(u"message"_s)), map.value(u"data"_s)};
  } catch (const std::exception& error) {
    VnLogger::warning(u"[fnc_rpc_result] [nestedError] Failed to parse error: "_s +
                      QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

QString FncRpcResult::toString() const {
  return u"FncRpcResult{success: "_s + (success ? u"true"_s : u"false"_s) + u", errorCode: "_s +
         QString::number(errorCode) + u", message: "_s + message + u", payload: "_s + payloadText() +
         u"}"_s;
}
