#pragma once

#include <QtWidgets/QWidget>

#include <memory>

#include "setup_content_widget.h"
#include "vn_rc_config_keys.h"

class AppLocalizations;

class SetupLinkDefaults;
class IVNRcConfigRpcListener;
class VNAccountMgr;
class VNRcConfigRpc;

// The settings page at "/appSetup": the page background, the navigation's view model for the
// controls inside (made here, released with the page) and the content. While the page lives,
// each connect of the service link hides hidden files by default where nothing was chosen, and a
// setting the service refuses is named in a toast (its control already shows the stored value).
class SetupWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The account manager the navigation follows (none: it stays signed out).
    VNAccountMgr* accounts = nullptr;
    // The service settings for the link defaults (none: not applied).
    VNRcConfigRpc* rpc = nullptr;
    bool international = false;
    SetupContentServices services = SetupContentServices::defaults();
  };

  // The product page: the engine's account manager and service settings.
  static Options productOptions();

  explicit SetupWidget(Options options, QWidget* parent = nullptr);
  ~SetupWidget() override;

  SetupNavigationViewModel& navigationModel() const { return *_model; }
  SetupContentWidget* content() const { return _content; }
  SetupLinkDefaults* linkDefaults() const { return _linkDefaults.get(); }

  // The toast for a refused write of `key`: the setting's title where the page has one.
  static QString refusedText(VNRcConfigKeys key, const AppLocalizations& texts);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<SetupNavigationViewModel> _model;
  std::shared_ptr<SetupLinkDefaults> _linkDefaults;
  std::shared_ptr<IVNRcConfigRpcListener> _refusals;
  VNRcConfigRpc* _rpc = nullptr;
  SetupContentWidget* _content = nullptr;

  Q_DISABLE_COPY_MOVE(SetupWidget)
};
