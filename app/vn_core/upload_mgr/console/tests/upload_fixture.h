#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>

#include "api_interceptor.h"
#include "app_main_windows_listener_manager.h"
#include "http_test_support.h"
#include "i_main_window_messenger.h"
#include "main_window_link.h"
#include "manual_time_source.h"
#include "upload_log_sources.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"

namespace vn::test {

// The window framework as the HTTP layer and the upload entry see it: "getLogUploadApi" answers
// the stand-in's "log" host; any other message goes to the main window's handler table, as a
// sub-window's message would.
class UploadWindowLink final : public IMainWindowMessenger {
 public:
  bool subWindow = false;
  QString logUploadApi;
  QStringList sent;

  bool isSubWindow() const override { return subWindow; }
  QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap request) override {
    sent << method;
    if (method == QStringLiteral("getLogUploadApi")) co_return QCborValue(logUploadApi);
    auto dispatch = AppMainWindowsListenerManager::share().dispatchMessage(
        method, std::move(request), QStringLiteral("notConfig"));
    QCborValue answer = co_await std::move(dispatch);
    co_return answer;
  }
};

// The stand-in back end on "api" (the standard host points nowhere, so only the log-upload
// redirection reaches it), a log folder with one fresh log, and sources the test sets.
class UploadTest : public StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    VnLogger::setImpl(&log);
    ASSERT_TRUE(_dir.isValid());
    QDir().mkpath(logDir());
    _oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", _dir.filePath(QStringLiteral("tmp")).toLocal8Bit());
    _oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", _dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    QDir().mkpath(_dir.filePath(QStringLiteral("tmp")));
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::stdApi,
                             QStringLiteral("127.0.0.1:") + QString::number(closedPort()));
    window.logUploadApi = standin().authority(QStringLiteral("log"));
    MainWindowLink::setMessenger(&window);
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    option.interceptors = {std::make_shared<ApiInterceptor>()};
    VNHttp::share().initBaseOption(std::move(option));
    UploadLogEnvironment::setSources(
        {[this] { return userId; }, [] { return QStringLiteral("u-fast"); },
         [] { return QStringLiteral("2.1.0.77"); }, [this] { return logDir(); },
         [this] { return license; }, [this] { ++toasts; }});
    writeLog(QStringLiteral("shell.log"), "hello\n");
  }
  void TearDown() override {
    AppMainWindowsListenerManager::share().clear();
    UploadLogEnvironment::setSources({});
    MainWindowLink::setMessenger(nullptr);
    VNHttp::share().initBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    qputenv("TMPDIR", _oldTmp);
    qputenv("XDG_CACHE_HOME", _oldCache);
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }

  QString logDir() const { return _dir.filePath(QStringLiteral("logs")); }
  // Archives are packed in the user's own cache folder.
  QString workDir() const { return _dir.filePath(QStringLiteral("cache/Vornic/log_upload")); }
  QByteArray _oldCache;
  void writeLog(const QString& name, const QByteArray& bytes) const {
    QFile file(QDir(logDir()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The route's entry of the last upload.
  QJsonObject lastUpload() const {
    const auto calls = standin().calls();
    for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
      if (it->value(QStringLiteral("route")).toString() == QStringLiteral("console/upload")) return *it;
    }
    return {};
  }
  QList<QJsonObject> requestsTo(const QString& path) const {
    QList<QJsonObject> found;
    const auto calls = standin().calls();
    for (const QJsonObject& call : calls) {
      if (call.value(QStringLiteral("path")).toString() == path && call.contains(QStringLiteral("method"))) {
        found << call;
      }
    }
    return found;
  }

  UploadWindowLink window;
  QString userId;
  std::optional<UploadLogSources::License> license;
  int toasts = 0;

 private:
  QTemporaryDir _dir;
  QByteArray _oldTmp;
};

}  // namespace vn::test
