#include "push_environment.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSysInfo>

#include "p_store.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PushStartupSources& startupSources() {
  static PushStartupSources sources;
  return sources;
}

// The main window's neighbours: the local service link, the app store and the host's name.
class DefaultPushEnvironment final : public PushEnvironment {
 public:
  QString serviceClientId() override { return VNRpcclientMgr::share().getClientId(); }
  QString serviceSecretId() override { return VNRpcclientMgr::share().getSecretId(); }
  QString serviceConfig(const QString& section, const QString& key, const QString& defaultValue) override {
    return VNRpcclientMgr::share().getConfig(section, key, defaultValue);
  }
  void setServiceConfig(const QString& section, const QString& key, const QString& value) override {
    VNRpcclientMgr::share().setConfig(section, key, value);
  }
  QCoro::Task<std::optional<QString>> storeGet(QString key) override {
    auto read = PStore::share().get(key);
    co_return co_await read;
  }
  QCoro::Task<> storeSet(QString key, std::optional<QString> value) override {
    auto write = PStore::share().set(key, value);
    co_await write;
  }
  QCoro::Task<std::optional<QString>> deviceName() override {
    const auto source = startupSources().deviceName;
    if (source) {
      auto read = source();
      co_return co_await read;
    }
    co_return QSysInfo::machineHostName();
  }
  QCoro::Task<std::optional<QString>> finalLoginAccName() override {
    const auto source = startupSources().finalLoginAccName;
    if (source) {
      auto read = source();
      co_return co_await read;
    }
    auto read = PStore::share().get(u"finalLoginName"_s);
    co_return co_await read;
  }
  QString userAgent() override {
    if (startupSources().userAgent) return startupSources().userAgent();
    return QCoreApplication::applicationName() + u"/"_s + QCoreApplication::applicationVersion();
  }
  std::shared_ptr<void> subscribeConnectivity(std::function<void(const QString&)> onChange) override {
    if (startupSources().subscribeConnectivity) return startupSources().subscribeConnectivity(std::move(onChange));
    return nullptr;
  }
};

std::shared_ptr<PushEnvironment>& installedEnvironment() {
  static std::shared_ptr<PushEnvironment> environment = std::make_shared<DefaultPushEnvironment>();
  return environment;
}

}  // namespace

PushEnvironment& PushEnvironment::current() { return *installedEnvironment(); }

void PushEnvironment::setStartupSources(PushStartupSources sources) { startupSources() = std::move(sources); }

void PushEnvironment::install(std::shared_ptr<PushEnvironment> environment) {
  installedEnvironment() = environment ? std::move(environment) : std::make_shared<DefaultPushEnvironment>();
}
