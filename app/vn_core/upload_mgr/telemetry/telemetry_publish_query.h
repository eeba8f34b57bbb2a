#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

// A package the update service publishes: where to download its version and its MD5 digest.
struct TelemetryPublication {
  QString versionNo;
  QString downloadUrl;
  QString md5;
};

// The update service's publish query for one helper program, as far as the measuring program
// needs it: GET "/softwares/<key>/publish" on the client API host. A publication is valid while
// its "expiredtime" is empty or lies ahead.
class TelemetryPublishQuery final {
 public:
  TelemetryPublishQuery(QString softwareKey, QString currentVersion, QString channel);

  // None for a failed request, a status other than 200, a body without "version" or an expired
  // or unreadable "expiredtime" (logged).
  QCoro::Task<std::optional<TelemetryPublication>> checkUpgrade() const;

  // The publication of a decoded answer body at `nowMs`; none as above.
  static std::optional<TelemetryPublication> readPublication(const QVariantMap& body, qint64 nowMs);

 private:
  QString _softwareKey;
  QString _currentVersion;
  QString _channel;
};
