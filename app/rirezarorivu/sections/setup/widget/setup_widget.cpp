#include "setup_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "config_rpc/vn_rc_config_rpc.h"
#include "global.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"
#include "rpcclient_events.h"
#include "setup_page_rules.h"
#include "vn_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

SetupWidget::Options SetupWidget::productOptions() {
  Options options;
  options.accounts = &VNAccountMgr::share();
  options.rpc = &VNRcConfigRpc::share();
  options.international = Global::isInternational();
  return options;
}

SetupWidget::SetupWidget(Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(u"setupWidget"_s);
  _model = std::make_unique<SetupNavigationViewModel>(options.accounts, options.international);
  // The navigation hears of sign-ins only through the manager's callbacks; a page made while an
  // account is already signed in starts from that state, not from signed out.
  if (options.accounts != nullptr) _model->accountMgrStateModify(options.accounts->state());
  if (options.rpc != nullptr) {
    _linkDefaults = std::make_shared<SetupLinkDefaults>(*options.rpc);
    vnAddStatusListener(_linkDefaults);
  }
  _content = new SetupContentWidget(*_model, std::move(options.services), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_content);
}

SetupWidget::~SetupWidget() {
  if (_linkDefaults) vnRemoveStatusListener(_linkDefaults.get());
  // The content goes before the view model it shows.
  delete _content;
  _content = nullptr;
  _model->dispose();
}

void SetupWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg2);
}
