#pragma once

#include <QtWidgets/QWidget>

#include <memory>

#include "setup_content_widget.h"

class SetupLinkDefaults;
class VNAccountMgr;
class VNRcConfigRpc;

// The settings page at "/appSetup": the page background, the navigation's view model for the
// controls inside (made here, released with the page) and the content. While the page lives,
// each connect of the service link hides hidden files by default where nothing was chosen.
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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<SetupNavigationViewModel> _model;
  std::shared_ptr<SetupLinkDefaults> _linkDefaults;
  SetupContentWidget* _content = nullptr;

  Q_DISABLE_COPY_MOVE(SetupWidget)
};
