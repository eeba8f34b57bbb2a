#pragma once

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <variant>

#include "localization_scope.h"
#include "locale_settings_controller.h"
#include "rc_config_store_fixture.h"
#include "sensitive_process_services.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "config_rpc/vn_rc_config_rpc.h"

// The settings model over the in-memory service file, with the section's outside calls recorded:
// dialogs answer `confirmDialogs`, the picker hands out `picks`, binding answers `bindAnswer`.
class SensitiveSettingsTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    config = VNRcConfig::share();
    VNRcConfigRpc::share().setModel(config);
    model = std::make_unique<VNRcConfigModel>(config, VNRcConfigRpc::share(), VNUserConfigMgr::share(), hooks());
    SensitiveProcessServices& s = SensitiveProcessServices::current();
    saved = s;
    s.signedIn = [this] { return signedIn; };
    s.requestLogin = [this](QWidget*) { calls << QStringLiteral("login page"); };
    s.track = [this](const QString& page, const QString& action, const QString& value) {
      tracks << page + QStringLiteral("|") + action + QStringLiteral("|") + value;
    };
    s.showAlertDialog = [this](QWidget*, SensitiveAlertType type, QString text) -> QCoro::Task<bool> {
      const char* kind = type == SensitiveAlertType::sensitiveAlertLogin  ? "login"
                         : type == SensitiveAlertType::sensitiveAlertBind ? "bind"
                                                                          : "ok";
      dialogs << QString::fromLatin1(kind) + QStringLiteral("|") + text;
      co_return confirmDialogs;
    };
    s.pickExecutable = [this](QWidget*, const QString& start) -> std::optional<QString> {
      starts << start;
      if (picks.isEmpty()) return std::nullopt;
      return picks.takeFirst();
    };
    s.ownExecutableName = [] { return QStringLiteral("vornic-app"); };
    s.bindDeviceList = [this]() -> QCoro::Task<std::variant<int, bool>> {
      calls << QStringLiteral("bind");
      co_return bindAnswer;
    };
    s.showAddHostFailed = [this](const std::variant<int, bool>&) { calls << QStringLiteral("add-host failed"); };
    s.remoteId = [this] { return remoteId; };
  }
  void TearDown() override {
    model.reset();
    SensitiveProcessServices::current() = saved;
    RcConfigStoreTest::TearDown();
  }
  static VNRcConfigModel::Hooks hooks() {
    VNRcConfigModel::Hooks hooks;
    hooks.isBlockMarkingCampaign = []() -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; };
    hooks.blockMarkingCampaign = [](bool) -> QCoro::Task<> { co_return; };
    hooks.applyPreventSleep = [](bool) {};
    hooks.markManualBind = [] {};
    hooks.bindClient = [](std::optional<bool> bindRes) -> QCoro::Task<std::variant<int, bool>> {
      std::variant<int, bool> result = false;
      if (bindRes) result = *bindRes ? std::variant<int, bool>(true) : std::variant<int, bool>(-1);
      VNRcConfigRpc::share().notifyListeners(VNRcConfigKeys::bindDevicelist, bindRes.value_or(false));
      co_return result;
    };
    hooks.unBindClient = [](bool, std::optional<bool> unBindRes) -> QCoro::Task<bool> {
      const bool answer = unBindRes.value_or(true);
      co_return answer;
    };
    hooks.unBindDeviceListLocally = [] { return true; };
    hooks.setHideDesktopWallpaper = [](bool) -> QCoro::Task<bool> { co_return true; };
    hooks.setShowClientApplicationList = [](bool) -> QCoro::Task<bool> { co_return true; };
    hooks.fileFlashTransferEnable = [] { return false; };
    hooks.setFileFlashTransferEnable = [](bool) -> QCoro::Task<> { co_return; };
    return hooks;
  }
  void setBound(bool bound) {
    config->callbackRpcVNRcConfigChange(VNRcConfigKeys::bindDevicelist,
                                        {{vnRcConfigKeyName(VNRcConfigKeys::bindDevicelist), bound}});
  }
  void store(const QString& key, const QString& value) { port->set(QStringLiteral("Security"), key, value); }
  QString stored(const QString& key) const { return port->get(QStringLiteral("Security"), key); }

  std::unique_ptr<LocalizationScope> english = [] {
    LocaleSettingsController::instance();
    return std::make_unique<LocalizationScope>(vn::l10n::Locale(QStringLiteral("en")));
  }();
  // The section the models are made for (their texts' language and dialogs' parent).
  QWidget context;
  std::shared_ptr<VNRcConfig> config;
  std::unique_ptr<VNRcConfigModel> model;
  SensitiveProcessServices saved;
  bool signedIn = true;
  bool confirmDialogs = true;
  std::variant<int, bool> bindAnswer = true;
  QString remoteId = QStringLiteral("700123");
  QStringList calls;
  QStringList tracks;
  QStringList dialogs;
  QStringList starts;
  QList<std::optional<QString>> picks;
};
