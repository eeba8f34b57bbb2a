#include "qfl_rpc_result.h"

#include <exception>

#include "safe_cast.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QflRpcResult QflRpcResult::fromJson(const QVariant& decoded, const QVariant& creditVerification) {
  QflRpcResult result;
  readInto(result, decoded, creditVerification);
  return result;
}

QflRpcResult QflRpcResult::fromJsonString(const QString& text) {
  try {
    const vn::pexa::DecodedReply reply = vn::pexa::decodeReply(text);
    return fromJson(reply.value, reply.creditVerification);
  } catch (const std::exception& error) {
    const QString what = QString::fromUtf8(error.what());
    VnLogger::error(u"[qfl_rpc_result] [fromJsonString] parse failed: "_s + what + u", raw: "_s + text);
    return fail(u"JSON 解析失败: "_s + what);
  }
}

QflRpcResult QflRpcResult::fail(const QString& message) {
  QflRpcResult result;
  result.success = false;
  result.errorCode = -1;
  result.message = message;
  return result;
}

QVariantMap QflRpcResult::payloadMap() const { return SafeCast::toMap(payload); }

QString QflRpcResult::virtualIp() const {
  const QVariantMap map = payloadMap();
  const QString direct = SafeCast::toStringValue(map.value(u"virtual_ip"_s));
  if (!direct.isEmpty()) return direct;
  return SafeCast::toStringValue(SafeCast::toMap(map.value(u"session"_s)).value(u"virtual_ip"_s));
}

bool QflRpcResult::hasBusinessErrorCode() const { return payloadMap().contains(u"error_code"_s); }

qint64 QflRpcResult::businessErrorCode() const {
  return SafeCast::toInt(payloadMap().value(u"error_code"_s), 0);
}

QString QflRpcResult::businessErrorMessage() const {
  return SafeCast::toStringValue(payloadMap().value(u"error_message"_s));
}

bool QflRpcResult::startSuccess() const {
  const QVariantMap map = payloadMap();
  if (map.contains(u"success"_s)) return SafeCast::toBool(map.value(u"success"_s));
  if (map.contains(u"error_code"_s) && businessErrorCode() != 0) return false;
  return true;
}
