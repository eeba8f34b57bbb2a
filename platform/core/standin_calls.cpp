/*
 * Passes the exported functions' calls on to the single StandinCore, which holds the queued
 * results and the call log.
 */
#include "standin_calls.h"

#include "standin_core.h"

namespace vn::core_standin::calls {

qint64 answer(const char* fn, const QJsonArray& args, qint64 fallback) {
  StandinCore& core = StandinCore::instance();
  const QJsonValue ret = core.nextResult(QString::fromLatin1(fn), QJsonValue(fallback));
  core.log().write(fn, args, ret);
  // The log shows the scripted value as queued, while the caller gets `fallback` if that value is
  // no number.
  return ret.toInteger(fallback);
}

QJsonValue scripted(const char* fn) {
  return StandinCore::instance().nextResult(QString::fromLatin1(fn),
                                            QJsonValue(QJsonValue::Undefined));
}

void logCall(const char* fn, const QJsonArray& args, const QJsonValue& ret) {
  StandinCore::instance().log().write(fn, args, ret);
}

}  // namespace vn::core_standin::calls
