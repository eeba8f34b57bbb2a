#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

#include "await_task.h"
#include "http_test_support.h"
#include "i_main_window_messenger.h"
#include "interceptor_services.h"
#include "manual_time_source.h"
#include "p_http_error.h"
#include "token_refresh_utils.h"
#include "vn_base_request.h"

// A request class of the app as a test shapes it.
class AppRequest : public VNBaseRequest {
 public:
  HostType host = HostType::vnApi;
  HttpMethod method = HttpMethod::get;
  QString path = QStringLiteral("/x");
  std::optional<QCborMap> params;
  QCborMap headers;
  bool token = true;
  bool forbidRefresh = false;
  QCborMap moreExtra;

  HostType getHostType() const override { return host; }
  HttpMethod getHttpMethod() const override { return method; }
  QString getPath() const override { return path; }
  std::optional<QCborMap> getParams() const override { return params; }
  QCborMap getHeaders() const override { return headers; }
  bool accessTokenSupport() const override { return token; }
  bool forbidRefreshToken() const override { return forbidRefresh; }
  QCborMap extraMap() const override;
};

// The main window's answers to the window messages of the chain.
class MainWindowAnswers final : public IMainWindowMessenger {
 public:
  QString clientApi;
  QString logUploadApi;
  QStringList asked;
  bool isSubWindow() const override { return false; }
  QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap request) override;
};

// The account of the main window: its token and a refresh that calls the stand-in's refresh
// path (so the call log shows it).
class StandinAccount final : public ITokenAccountSource {
 public:
  QString token;
  QString refreshPath = QStringLiteral("/oauth/authorize/refreshing");
  int refreshes = 0;
  QString getToken() override { return token; }
  QCoro::Task<QString> refreshToken() override;
};

// The app's chain (token, ETag, API, log) in front of the stand-in, on the time seam, with the
// events and the window messages recorded.
class ChainTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A token of the JWT shape that expires `seconds` after the time seam's now.
  QString tokenExpiringIn(qint64 seconds) const;
  std::shared_ptr<AppRequest> appRequest(const QString& path = QStringLiteral("/x")) const;
  PHttpResponse fire(std::shared_ptr<BaseRequest> call);
  PHttpError fireFailing(std::shared_ptr<BaseRequest> call);
  // Runs the call while moving the time seam on in steps of `stepMs` whenever it waits.
  PHttpError fireFailingAdvancingTime(std::shared_ptr<BaseRequest> call, qint64 stepMs);
  // The headers of the calls the stand-in got, in order.
  QList<QJsonObject> callHeaders() const;
  int countEvents(ExceptionEventType type) const;
  int countLogouts() const;
  int countNetworkFailures() const;

  std::shared_ptr<vn::toolkit::ManualTimeSource> manual;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> scopedTime;
  MainWindowAnswers mainWindow;
  StandinAccount account;
  std::vector<InterceptorEvent> events;
  std::optional<QLocale> uiLocale;
  QString clientId = QStringLiteral("client-1");
  bool accountChanged = false;
  int loginFailures = 0;
  quint16 deadPort = 0;
};
