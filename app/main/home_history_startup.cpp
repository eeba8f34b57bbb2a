#include "home_history_startup.h"

#include <memory>

#include "account_services.h"
#include "add_fastcode_handler.h"
#include "credit_app_auth_model.h"
#include "home_fc_history_view_model.h"
#include "home_view_model.h"
#include "plugin_store_services.h"
#include "provider_scope.h"

namespace vn::app {

namespace {

// The session store's services with the fast-code history of the provided home view model.
class HomeHistoryStoreServices final : public PluginStoreServices {
 public:
  QCoro::Task<bool> recordFastcodeControl(const QString& fastCode, qint64 pluginType,
                                          const QString& visitCode) override {
    HomeViewModel* home = ProviderScope::maybeRead<HomeViewModel>();
    if (home == nullptr) co_return false;
    QCoro::Task<bool> recording = ExtensionHomeFcHistoryViewModel::setFastcodeCtrl(
        *home, fastCode, pluginType, visitCode.isEmpty() ? std::nullopt : std::optional<QString>(visitCode));
    co_return co_await std::move(recording);
  }

  // The keys kept per host for session windows, through the engine's authorisation model.
  QString creditPublicKey(const QString& remoteId) override {
    return CreditAppAuthModel::_instance().getCreditPublicKey(remoteId);
  }
  QString creditSignature() override { return CreditAppAuthModel::_instance().getCreditSignature().value_or(QString()); }
  void saveCreditPublicKey(const QMap<QString, QString>& keys) override {
    CreditAppAuthModel::_instance().saveCreditPublicKey(keys);
  }
  void saveCreditSignature(const QString& signature) override {
    CreditAppAuthModel::_instance().saveCreditSignature(signature);
  }
  QCoro::Task<> openCreditControlAuthPage() override {
    QCoro::Task<> opening = CreditAppAuthModel::_instance().openCreditControlAuthPage();
    co_await std::move(opening);
  }
  QCoro::Task<> deleteCreditApplying(qint64 remoteId, const QString& sid) override {
    QCoro::Task<bool> deleting = CreditAppAuthModel::_instance().deleteCreditApplying(remoteId, sid);
    co_await std::move(deleting);
  }
};

}  // namespace

void installHomeHistoryServices() {
  AccountServices::hooks().loadFastCodeHistory = [] {
    if (HomeViewModel* home = ProviderScope::maybeRead<HomeViewModel>()) {
      ExtensionHomeFcHistoryViewModel::loadHistoryByLogin(*home);
    }
  };
  PluginStoreServices::install(std::make_shared<HomeHistoryStoreServices>());
  // The history's add-to-starred and the device list add through the add-device pages' handler.
  AddFastcodeHandler::install(std::make_shared<AddDeviceFastcodeHandler>());
}

}  // namespace vn::app
