#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The app version and the one user-agent text that HTTP requests, web views and the push channel
// send: "VNRC/<version> (windows,x64,<system version>,appname=vornicRemoteClient,mainyard)". The
// system version is left out when it cannot be read. Both are computed once per engine.
class UserAgentUtils final {
 public:
  UserAgentUtils() = delete;

  static constexpr char16_t kFallbackAppVersion[] = u"16.8.0.34767";

  // The package facts of this build (start-up gives them before the first use); an empty version
  // makes the app version the fallback.
  static void setPackageInfo(QString version, QString buildNumber);

  // "<version>.<build number>" of the package, the version alone without a build number, else the
  // fallback.
  static QString appVersion();
  // The version computed so far; empty before the first appVersion().
  static QString cachedAppVersion();
  static QCoro::Task<QString> getAppVersion();
  // The web-view text when `isWebview`, else the HTTP text (both are the same text). The first
  // call logs both at debug level.
  static QString userAgent(bool isWebview = false);
  static QCoro::Task<QString> getUserAgent(bool isWebview = false);

  // The text for a version and a system version (empty: left out).
  static QString buildUserAgent(const QString& appVersion, const QString& systemVersion);
  // Forgets the caches and package facts (tests).
  static void resetForTest();
};
