#include "pexa_ssl_cert.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFuture>
#include <QtNetwork/QSslCertificate>

#include <qcoro/qcorofuture.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "default_trust.h"
#include "http_connection_client.h"
#include "install_settings.h"
#include "pexa_root_bundle.h"
#include "single_flight.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The roots parsed from one bundle's bytes, shared by every context built from those bytes.
struct RootsParse {
  QByteArray bytes;
  QFuture<QList<QSslCertificate>> roots;
};

QList<QSslCertificate> checkedRoots(QList<QSslCertificate> roots) {
  if (roots.isEmpty()) {
    throw std::runtime_error("the root bundle holds no certificate");
  }
  return roots;
}

// The roots' one installation into the default configuration. Its gate may be asked from any
// thread, so it keeps its own lock and its own copy of the parse.
class DefaultTrust final {
 public:
  explicit DefaultTrust(QFuture<QList<QSslCertificate>> parsing) : _parsing(std::move(parsing)) {}

  // Returns once the roots are in; the first caller waits for the parse and puts them in.
  void install() {
    // Waiting for a parse no worker has begun runs it, and its continuation, on this thread: the
    // continuation's call comes back here while this one still holds the lock and will finish.
    if (_installer.load() == std::this_thread::get_id()) return;
    std::lock_guard lock(_mutex);
    if (_done) return;
    _installer.store(std::this_thread::get_id());
    try {
      const QList<QSslCertificate> roots = checkedRoots(_parsing.result());
      QSslConfiguration config = QSslConfiguration::defaultConfiguration();
      config.addCaCertificates(roots);
      QSslConfiguration::setDefaultConfiguration(config);
    } catch (const std::exception& failure) {
      VnLogger::error(u"[pexa_ssl_cert] [defaultSecurityContextInitPexaSSLCert] error "_s +
                      QString::fromUtf8(failure.what()));
    }
    _done = true;
    _installer.store(std::thread::id());
    if (!_superseded.load()) vn::http::setDefaultTrustGate({});
  }

  // An engine reset forgets this installation; a late install must not clear its successor's gate.
  void supersede() { _superseded.store(true); }

 private:
  const QFuture<QList<QSslCertificate>> _parsing;
  std::mutex _mutex;
  bool _done = false;
  std::atomic<bool> _superseded{false};
  std::atomic<std::thread::id> _installer{};
};

struct SslState {
  std::optional<QByteArray> bundle;
  std::optional<QByteArray> deploymentRoots;
  std::optional<RootsParse> parse;
  std::shared_ptr<DefaultTrust> defaultTrust;
  std::optional<QSslConfiguration> appContext;
  std::shared_ptr<SingleRun> initRun;
  std::optional<bool> lastMode;
  std::shared_ptr<HttpConnectionClient> checking;
  std::shared_ptr<HttpConnectionClient> relaxed;
  std::vector<std::shared_ptr<HttpConnectionClient>> pendingClose;
  std::unique_ptr<vn::toolkit::Timer> closeTimer;
};

SslState& sslState() {
  static SslState state;
  return state;
}

QByteArray deploymentRoots() {
  SslState& state = sslState();
  if (state.deploymentRoots) {
    return *state.deploymentRoots;
  }
  QString path = qEnvironmentVariable("VN_DEPLOYMENT_ROOTS");
  if (path.isEmpty()) {
    const QString named = vn::platform::installSetting(u"backend"_s, u"trusted_roots"_s);
    // A relative name belongs to the installation's settings, wherever the app was started.
    if (!named.isEmpty()) {
      path = QFileInfo(vn::platform::installSettingsPath()).absoluteDir().filePath(named);
    }
  }
  QFile file(path);
  if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
    return file.readAll();
  }
  return {};
}

// Parsed on a worker, once for both contexts: OpenSSL decodes each certificate's key slowly, some
// fifty of them held the main window's start some 25 ms, and the bundle was parsed twice.
QFuture<QList<QSslCertificate>> bundleRoots() {
  SslState& state = sslState();
  const QByteArray bytes = PexaSslCert::bundleBytes();
  if (!state.parse || state.parse->bytes != bytes) {
    state.parse = RootsParse{bytes, QtConcurrent::run([bytes] { return QSslCertificate::fromData(bytes, QSsl::Pem); })};
  }
  return state.parse->roots;
}

// Arms the gate and installs the roots on this thread once their parse ends, unless an earlier
// call of this engine already did.
std::shared_ptr<DefaultTrust> defaultTrust() {
  SslState& state = sslState();
  if (!state.defaultTrust) {
    QFuture<QList<QSslCertificate>> parsing = bundleRoots();
    auto trust = std::make_shared<DefaultTrust>(parsing);
    state.defaultTrust = trust;
    vn::http::setDefaultTrustGate([trust] { trust->install(); });
    parsing.then(QCoreApplication::instance(), [trust](const QList<QSslCertificate>&) { trust->install(); });
  }
  return state.defaultTrust;
}

}  // namespace

QByteArray PexaSslCert::bundleBytes() {
  SslState& state = sslState();
  if (!state.bundle) {
    QByteArray bytes(pexaRootBundlePem());
    const QByteArray own = deploymentRoots();
    if (!own.isEmpty()) {
      bytes += "\n# deployment roots\n" + own;
    }
    state.bundle = bytes;
  }
  return *state.bundle;
}

void PexaSslCert::parseRootsAhead() { bundleRoots(); }

void PexaSslCert::beginDefaultTrust() { defaultTrust(); }

void PexaSslCert::setDeploymentRoots(QByteArray pem) {
  SslState& state = sslState();
  state.deploymentRoots = std::move(pem);
  state.bundle.reset();
}

std::optional<QSslConfiguration> PexaSslCert::appSecurityContext() { return sslState().appContext; }

int PexaSslCert::pendingCloseCount() { return static_cast<int>(sslState().pendingClose.size()); }

void PexaSslCert::reset() {
  SslState& state = sslState();
  state.closeTimer.reset();
  for (const auto& client : state.pendingClose) {
    client->close(true);
  }
  if (state.defaultTrust) {
    state.defaultTrust->supersede();
    vn::http::setDefaultTrustGate({});
  }
  state = SslState();
}

QCoro::Task<> initAppSecurityContext() {
  SslState& state = sslState();
  if (state.appContext) {
    co_return;
  }
  if (!state.initRun) {
    state.initRun = std::make_shared<SingleRun>();
  }
  const std::shared_ptr<SingleRun> run = state.initRun;
  auto shared = run->run([]() -> QCoro::Task<> {
    try {
      // Parsing some fifty certificates is left to a worker so the event loop stays free.
      QFuture<QList<QSslCertificate>> parsing = bundleRoots();
      const QList<QSslCertificate> roots = checkedRoots(co_await std::move(parsing));
      QSslConfiguration context = QSslConfiguration::defaultConfiguration();
      // Only the bundle: the system's roots are not trusted by this context.
      context.setCaCertificates(roots);
      sslState().appContext = context;
      VnLogger::debug(
          u"[pexa_ssl_cert] [initAppSecurityContext] successfully initialized app security "
          "context (without system certificates)"_s);
    } catch (const std::exception& failure) {
      VnLogger::error(
          u"[pexa_ssl_cert] [initAppSecurityContext] failed to initialize app security context: "_s +
          QString::fromUtf8(failure.what()) + u"\nStack trace: "_s);
    }
  });
  co_await std::move(shared);
  if (sslState().initRun == run) {
    sslState().initRun.reset();
  }
}

QCoro::Task<> defaultSecurityContextInitPexaSSLCert() {
  // Waited for here, or parsed here when no worker has begun it. Once per engine: every
  // certificate question of a web view asks again, and each call added the roots once more.
  defaultTrust()->install();
  co_return;
}

std::shared_ptr<HttpConnectionClient> getHttpClientWithCache(bool certificateVerify) {
  SslState& state = sslState();
  if (state.lastMode && *state.lastMode != certificateVerify) {
    for (auto* cached : {&state.checking, &state.relaxed}) {
      if (*cached) {
        state.pendingClose.push_back(std::move(*cached));
        cached->reset();
      }
    }
    state.closeTimer = vn::toolkit::singleShot(PexaSslCert::kCloseDelayMs, [] {
      SslState& now = sslState();
      const auto closing = std::move(now.pendingClose);
      now.pendingClose.clear();
      for (const auto& client : closing) {
        try {
          client->close(true);
        } catch (...) {
        }
      }
    });
  }
  state.lastMode = certificateVerify;
  if (certificateVerify) {
    if (!state.appContext) {
      VnLogger::warning(
          u"[pexa_ssl_cert] [getHttpClientWithCache] the app security context is missing, the "
          "default context is used instead; initAppSecurityContext() must run first"_s);
    }
    if (!state.checking) {
      state.checking = HttpClientFactoryRegistry::create(state.appContext);
    }
    return state.checking;
  }
  if (!state.relaxed) {
    state.relaxed = HttpClientFactoryRegistry::create(std::nullopt);
    state.relaxed->setAcceptAnyCertificate(true);
  }
  return state.relaxed;
}
