#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

class SentryTimeoutHttpClient;

// The values of the administrator's settings file.
struct _SentryConfig {
  std::optional<QString> dsn;
  double collectionRate = 0.1;
};

// The engine's crash-report client: uncaught errors (and, in the main window, native crashes of
// the previous run) go to the report server with a screenshot and the view hierarchy. Each
// engine sets it up once, first thing; all calls run on the engine's event loop.
class SentryInitializer final {
 public:
  SentryInitializer() = delete;

  static constexpr int kMaxBreadcrumbs = 20;
  static constexpr qint64 kDedupWindowMs = 10'000;
  static constexpr int kDedupTextLength = 200;

  // Loads the settings, draws whether this engine reports, and starts the client; the native
  // crash handler only when `isMainWindow`. Never fails.
  static QCoro::Task<> initSentry(bool isMainWindow);

  // Reports an uncaught error unless the client is off or the same error went out in the last
  // 10 seconds. Never throws; the outcome of sending is ignored.
  static void reportUncaughtError(const QString& errorType, const QString& errorText, const QString& stackTrace);
  // The same for an exception object (its dynamic type names it).
  static void reportException(std::exception_ptr error, const QString& stackTrace = {});

  static bool shouldInitializeByRate(double rate);
  // Records the error under its key when it is to be reported.
  static bool shouldReportUncaughtError(const QString& errorType, const QString& errorText);
  static QString _uncaughtErrorDedupKey(const QString& errorType, const QString& errorText);
  // The installation's report address.
  static QString sentryDsnForCurrentPlatform();
  // "pexa_setting.json" in the machine-wide "sentry-db" folder of the product.
  static QString settingsFilePath();
  static _SentryConfig _loadSentryConfig();
  // The user's "sentry-db" folder (native crash records).
  static QString nativeDatabaseFolder();
  static QString releaseName();

  static void addBreadcrumb(const QString& category, const QString& message);

  static bool isEnabled();
  static bool isNativeHandlingOn();
  // The type name of an exception, demangled; "unknown" for a non-class exception.
  static QString exceptionTypeName(std::exception_ptr error);

  // For tests: the random draw, the client (to watch its posts) and a clean slate.
  static void setRandomForTest(std::function<double()> random);
  static SentryTimeoutHttpClient* clientForTest();
  static void resetForTest();

 private:
  static void sendNativeRecords();
};
