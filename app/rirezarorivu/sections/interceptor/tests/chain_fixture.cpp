#include "chain_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include "api_interceptor.h"
#include "box_store.h"
#include "etag_cache_interceptor.h"
#include "hive_key_store_impl.h"
#include "interceptor_services.h"
#include "main_window_link.h"
#include "pexa_http.h"
#include "pexa_log_interceptor.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "token_interceptor.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

QCborMap AppRequest::extraMap() const {
  QCborMap extra = VNBaseRequest::extraMap();
  for (auto it = moreExtra.begin(); it != moreExtra.end(); ++it) {
    extra.insert(it.key(), it.value());
  }
  return extra;
}

QCoro::Task<QCborValue> MainWindowAnswers::sendMessageToMain(QString method, QCborMap) {
  asked << method;
  if (method == u"getClientApi"_s) {
    co_return QCborValue(clientApi);
  }
  if (method == u"getLogUploadApi"_s) {
    co_return QCborValue(logUploadApi);
  }
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QString> StandinAccount::refreshToken() {
  ++refreshes;
  auto call = std::make_shared<AppRequest>();
  call->method = HttpMethod::post;
  call->path = refreshPath;
  call->token = false;
  try {
    auto fire = VNHttp::share().fire(call);
    const PHttpResponse response = co_await std::move(fire);
    co_return response.data.toMap().value(u"access_token"_s).toString();
  } catch (const PHttpError&) {
  }
  co_return QString();
}

void ChainTest::SetUp() {
  StandinHttpTest::SetUp();
  manual = std::make_shared<vn::toolkit::ManualTimeSource>(1'700'000'000'000);
  scopedTime = std::make_unique<vn::toolkit::ScopedTimeSource>(manual);

  const QString dir = QDir::tempPath() + u"/vn-chain-test-"_s + QString::number(QCoreApplication::applicationPid());
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  StoreFolderProvider::set([dir] { return dir; });
  BoxStore::share().setBaseFolder(dir);
  SharedPreferencesUtils::setStoreEnabled(true);

  deadPort = closedPort();
  VNHttpConfig::resetHosts();
  VNHttpConfig::setBaseUrl(HostType::stdApi, u"127.0.0.1:"_s + QString::number(deadPort));
  VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
  mainWindow.clientApi = standin().authority(u"api"_s);
  mainWindow.logUploadApi = standin().authority(u"log"_s);
  MainWindowLink::setMessenger(&mainWindow);
  TokenRefreshUtils::setAccountSource(&account);
  account.token = tokenExpiringIn(3600);

  InterceptorServices& hooks = InterceptorServices::hooks();
  hooks.publish = [this](const InterceptorEvent& event) { events.push_back(event); };
  hooks.clientId = [this] { return clientId; };
  hooks.takeAccountChanged = [this] { return std::exchange(accountChanged, false); };
  hooks.setLoginStateFailure = [this] { ++loginFailures; };
  hooks.currentLocale = [this] { return uiLocale; };

  const auto client = trustingClient();
  BaseOption option;
  option.defaultHeaders = {{u"User-Agent"_s, u"VornicTest/1.0"_s},
                           {u"Content-Type"_s, u"application/json"_s}};
  option.connectionClientFactory = [client] { return client; };
  option.interceptors = {std::make_shared<TokenInterceptor>(trustingClient()),
                         std::make_shared<EtagCacheInterceptor>(),
                         std::make_shared<ApiInterceptor>(), logInterceptor()};
  VNHttp::share().initBaseOption(std::move(option));
}

void ChainTest::TearDown() {
  InterceptorServices::reset();
  TokenRefreshUtils::setAccountSource(nullptr);
  MainWindowLink::setMessenger(nullptr);
  vn::test::awaitTask(BoxStore::share().closeAll());
  HiveKeyStoreImpl::share().forget();
  StoreIoQueue::share().waitForIdle();
  QDir(StoreFolderProvider::folder()).removeRecursively();
  BoxStore::share().setBaseFolder({});
  StoreFolderProvider::set({});
  VNHttpConfig::resetHosts();
  scopedTime.reset();
  StandinHttpTest::TearDown();
}

QString ChainTest::tokenExpiringIn(qint64 seconds) const {
  const qint64 exp = manual->nowMs() / 1000 + seconds;
  const auto b64 = [](const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  };
  return QString::fromLatin1(b64(R"({"alg":"none"})") + '.' +
                             b64(R"({"iss":"tester","exp":)" + QByteArray::number(exp) + '}') +
                             ".sig");
}

std::shared_ptr<AppRequest> ChainTest::appRequest(const QString& path) const {
  auto call = std::make_shared<AppRequest>();
  call->path = path;
  return call;
}

PHttpResponse ChainTest::fire(std::shared_ptr<BaseRequest> call) {
  return vn::test::awaitTask(VNHttp::share().fire(std::move(call)));
}

PHttpError ChainTest::fireFailing(std::shared_ptr<BaseRequest> call) {
  try {
    fire(std::move(call));
  } catch (const PHttpError& error) {
    return error;
  }
  ADD_FAILURE() << "the call succeeded";
  return PHttpError(0, {}, std::shared_ptr<BaseRequest>());
}

PHttpError ChainTest::fireFailingAdvancingTime(std::shared_ptr<BaseRequest> call, qint64 stepMs) {
  auto state = std::make_shared<vn::test::detail::AwaitState<PHttpResponse>>();
  auto runner = vn::test::detail::runInto<PHttpResponse>(VNHttp::share().fire(std::move(call)), state);
  for (int round = 0; !state->done && round < 2000; ++round) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
    if (!state->done && manual->pendingTimerCount() > 0) {
      manual->advance(stepMs);
    }
  }
  if (!state->done) {
    ADD_FAILURE() << "the call did not end";
    return PHttpError(0, {}, std::shared_ptr<BaseRequest>());
  }
  try {
    if (state->error) {
      std::rethrow_exception(state->error);
    }
  } catch (const PHttpError& error) {
    return error;
  }
  ADD_FAILURE() << "the call succeeded";
  return PHttpError(0, {}, std::shared_ptr<BaseRequest>());
}

QList<QJsonObject> ChainTest::callHeaders() const {
  QList<QJsonObject> result;
  for (const QJsonObject& call : standin().calls()) {
    result << call.value(u"headers"_s).toObject();
  }
  return result;
}

int ChainTest::countEvents(ExceptionEventType type) const {
  int count = 0;
  for (const auto& event : events) {
    if (const auto* exception = std::get_if<ExceptionEvent>(&event)) {
      count += exception->type == type ? 1 : 0;
    }
  }
  return count;
}

int ChainTest::countLogouts() const {
  int count = 0;
  for (const auto& event : events) {
    count += std::holds_alternative<TokenRefreshLogout>(event) ? 1 : 0;
  }
  return count;
}

int ChainTest::countNetworkFailures() const {
  int count = 0;
  for (const auto& event : events) {
    count += std::holds_alternative<NetworkFailureEvent>(event) ? 1 : 0;
  }
  return count;
}
