#include "extend_screen_api_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<qint64> intIfPresent(const QCborMap& data, const QString& key) {
  if (!data.contains(key)) return std::nullopt;
  const QCborValue value = data.value(key);
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) return static_cast<qint64>(value.toDouble());
  // Null, or a value of another type, counts as 0.
  return 0;
}

}  // namespace

ExtendScreenApiInfo ExtendScreenApiInfo::fromSuccess(const QCborMap& data, QString seed, qint64 nowTime) {
  ExtendScreenApiInfo info;
  info.seed = std::move(seed);
  info.nowTime = nowTime;
  info.lastTime = intIfPresent(data, u"last_time"_s);
  info.seedTtl = intIfPresent(data, u"seed_ttl"_s);
  return info;
}

ExtendScreenApiInfo ExtendScreenApiInfo::fromError(int errorCode) {
  ExtendScreenApiInfo info;
  info.errorCode = errorCode;
  return info;
}
