#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

// The back end's answer to an extended-screen check. `errorCode` 0 is success; the other fields
// are set only on success, `lastTime` and `seedTtl` only when the answer holds their keys.
struct ExtendScreenApiInfo {
  // The peer runs the classic version and must switch to the new one.
  static constexpr int classicVersionErrorCode = 150626318;

  std::optional<QString> seed;
  std::optional<qint64> nowTime;
  std::optional<qint64> lastTime;
  std::optional<qint64> seedTtl;
  int errorCode = 0;

  // A success answer's data: "seed_ttl" and "last_time", each only when present (a null value
  // reads as 0).
  static ExtendScreenApiInfo fromSuccess(const QCborMap& data, QString seed, qint64 nowTime);
  static ExtendScreenApiInfo fromError(int errorCode);
};
