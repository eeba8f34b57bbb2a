#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "vn_publish.h"

// Asks the update server whether a helper package is published and gives its record while it has
// not expired: GET "/softwares/<key>/publish" on the client API host.
class PlugUpgradeHelper final {
 public:
  // Where the query's account, language and client id come from; an empty hook gives "" (the
  // language: the engine's text scope, "zh" without one).
  struct Context {
    std::function<QString()> account;
    std::function<QString()> lang;
    std::function<QString()> clientId;
  };
  static void setContext(Context context);

  explicit PlugUpgradeHelper(QString softwareKey, QString currentVersion = QStringLiteral("0.0.0"),
                             QString channel = QStringLiteral("stable"));

  // None on every failure; only request errors and unreadable expiry texts are logged.
  QCoro::Task<std::optional<VNPublish>> checkUpgrade() const;

  // The record of a decoded answer at `nowMs` (local clock); none as above.
  static std::optional<VNPublish> readPublish(const QVariantMap& body, qint64 nowMs);

  const QString& softwareKey() const { return _softwareKey; }

 private:
  QString _softwareKey;
  QString _currentVersion;
  QString _channel;
};
