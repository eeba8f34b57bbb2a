#include "sentry_initializer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QRandomGenerator>

#include <cxxabi.h>

#include <algorithm>

#include <cstdlib>
#include <deque>
#include <memory>
#include <typeinfo>

#include "install_settings.h"
#include "pexa_path_define.h"
#include "sentry_dsn.h"
#include "sentry_envelope.h"
#include "sentry_native_crash.h"
#include "sentry_timeout_http_client.h"
#include "time_source.h"
#include "user_agent_utils.h"
#include "user_folders.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct SentryState {
  bool enabled = false;
  bool native = false;
  std::optional<SentryDsn> dsn;
  QString release;
  std::unique_ptr<SentryTimeoutHttpClient> client;
  QHash<QString, qint64> dedup;
  std::deque<QJsonObject> breadcrumbs;
  std::function<double()> random;
};

SentryState& state() {
  static SentryState value;
  return value;
}

void post(const SentryReport& report) {
  SentryState& s = state();
  if (!s.client || !s.dsn) return;
  s.client->enqueue({s.dsn->envelopeUrl(), s.dsn->authHeader(), "application/x-sentry-envelope",
                     report.envelope(s.dsn->text)});
}

SentryReport baseReport() {
  SentryReport report;
  report.eventId = SentryReport::newEventId();
  report.release = state().release;
  report.environment = u"development"_s;
  report.timestampMs = vn::toolkit::nowMs();
  return report;
}

}  // namespace

QString SentryInitializer::releaseName() { return PPathDefine::softName() + u"@"_s + UserAgentUtils::appVersion(); }

QString SentryInitializer::settingsFilePath() {
  return PPathDefine::windowsProgramDataPath(PPathDefine::softName(), u"sentry-db/pexa_setting.json"_s);
}

QString SentryInitializer::nativeDatabaseFolder() {
  // Crash reporting starts before the path roots are installed; the same folder is named from
  // the platform's data home then.
  try {
    return QDir(PPathDefine::getUserAppSupport()).filePath(u"sentry-db"_s);
  } catch (const std::exception&) {
    return QDir(vn::platform::appDataRoamingDir()).filePath(u"Pexa/"_s + PPathDefine::softName() + u"/sentry-db"_s);
  }
}

QString SentryInitializer::sentryDsnForCurrentPlatform() {
  return vn::platform::installSetting(u"crash_report"_s, u"dsn"_s).trimmed();
}

_SentryConfig SentryInitializer::_loadSentryConfig() {
  _SentryConfig config;
  QFile file(settingsFilePath());
  if (!file.exists()) return config;
  if (!file.open(QIODevice::ReadOnly)) {
    VnLogger::info(u"[sentry_initializer] parse config failed: "_s + file.errorString());
    return config;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError) {
    VnLogger::info(u"[sentry_initializer] parse config failed: "_s + error.errorString());
    return config;
  }
  if (!document.isObject()) return config;
  const QJsonObject object = document.object();
  const QJsonValue dsn = object.value(u"dsn"_s);
  if (dsn.isString() && !dsn.toString().isEmpty()) config.dsn = dsn.toString();
  const QJsonValue rate = object.value(u"collectionRate"_s);
  if (rate.isDouble()) config.collectionRate = std::clamp(rate.toDouble(), 0.0, 1.0);
  return config;
}

bool SentryInitializer::shouldInitializeByRate(double rate) {
  if (rate <= 0.0) return false;
  if (rate >= 1.0) return true;
  const double drawn = state().random ? state().random() : QRandomGenerator::global()->generateDouble();
  return drawn <= rate;
}

QCoro::Task<> SentryInitializer::initSentry(bool isMainWindow) {
  SentryState& s = state();
  const _SentryConfig config = _loadSentryConfig();
  if (!shouldInitializeByRate(config.collectionRate)) {
    VnLogger::info(u"[sentry_initializer] skip sentry init by collection rate "_s + QString::number(config.collectionRate));
    co_return;
  }
  const QString address = config.dsn.value_or(sentryDsnForCurrentPlatform());
  if (address.isEmpty()) co_return;
  const std::optional<SentryDsn> dsn = SentryDsn::parse(address);
  // Reports carry screenshots of remote screens and typed text: never over plain HTTP.
  if (!dsn || !dsn->isSecure()) {
    VnLogger::info(u"[sentry_initializer] skip sentry init, insecure dsn"_s);
    co_return;
  }
  s.dsn = dsn;
  s.release = releaseName();
  s.client = std::make_unique<SentryTimeoutHttpClient>();
  s.enabled = true;
  if (isMainWindow) {
    const QString folder = nativeDatabaseFolder();
    sendNativeRecords();
    s.native = SentryNativeCrash::install(folder, s.release);
  }
  co_return;
}

void SentryInitializer::sendNativeRecords() {
  const QList<SentryNativeCrash::Record> records = SentryNativeCrash::pendingRecords(nativeDatabaseFolder());
  for (const SentryNativeCrash::Record& record : records) {
    SentryReport report = baseReport();
    report.level = u"fatal"_s;
    report.errorType = u"NativeCrash"_s;
    report.errorText = u"signal "_s + QString::number(record.signal);
    if (!record.release.isEmpty()) report.release = record.release;
    if (record.timeSeconds > 0) report.timestampMs = record.timeSeconds * 1000;
    post(report);
    // Sent at most once: a record that cannot be delivered now is not worth a crash loop of retries.
    QFile::remove(record.file);
  }
}

QString SentryInitializer::_uncaughtErrorDedupKey(const QString& errorType, const QString& errorText) {
  return errorType + u"|"_s + errorText.left(kDedupTextLength);
}

bool SentryInitializer::shouldReportUncaughtError(const QString& errorType, const QString& errorText) {
  QHash<QString, qint64>& table = state().dedup;
  const qint64 now = vn::toolkit::nowMs();
  const QString key = _uncaughtErrorDedupKey(errorType, errorText);
  for (auto it = table.begin(); it != table.end();) {
    it = now - it.value() >= kDedupWindowMs ? table.erase(it) : std::next(it);
  }
  if (table.contains(key)) return false;
  table.insert(key, now);
  return true;
}

void SentryInitializer::reportUncaughtError(const QString& errorType, const QString& errorText,
                                            const QString& stackTrace) {
  try {
    if (!state().enabled) return;
    if (!shouldReportUncaughtError(errorType, errorText)) return;
    SentryReport report = baseReport();
    report.errorType = errorType;
    report.errorText = errorText;
    report.stackTrace = stackTrace;
    for (const QJsonObject& crumb : state().breadcrumbs) report.breadcrumbs.append(crumb);
    report.screenshotJpeg = sentryScreenshotJpeg();
    report.viewHierarchyJson = sentryViewHierarchyJson();
    post(report);
  } catch (...) {
    // A failing report must never become a second uncaught error.
  }
}

QString SentryInitializer::exceptionTypeName(std::exception_ptr error) {
  if (!error) return u"unknown"_s;
  try {
    std::rethrow_exception(error);
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return u"unknown"_s;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled != nullptr ? demangled : type->name());
    std::free(demangled);
    return name;
  }
}

void SentryInitializer::reportException(std::exception_ptr error, const QString& stackTrace) {
  QString text;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    text = QString::fromUtf8(exception.what());
  } catch (...) {
  }
  reportUncaughtError(exceptionTypeName(error), text, stackTrace);
}

void SentryInitializer::addBreadcrumb(const QString& category, const QString& message) {
  std::deque<QJsonObject>& crumbs = state().breadcrumbs;
  crumbs.push_back({{u"category"_s, category},
                    {u"message"_s, message},
                    {u"timestamp"_s, double(vn::toolkit::nowMs()) / 1000.0}});
  while (crumbs.size() > size_t(kMaxBreadcrumbs)) crumbs.pop_front();
}

bool SentryInitializer::isEnabled() { return state().enabled; }
bool SentryInitializer::isNativeHandlingOn() { return state().native && SentryNativeCrash::isInstalled(); }

void SentryInitializer::setRandomForTest(std::function<double()> random) { state().random = std::move(random); }
SentryTimeoutHttpClient* SentryInitializer::clientForTest() { return state().client.get(); }

void SentryInitializer::resetForTest() {
  SentryNativeCrash::uninstall();
  state() = SentryState{};
}
