#include "home_fastcode_swicth_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "home_alert.h"
#include "home_permission_widget.h"
#include "home_unattended.h"
#include "home_unattended_widget.h"
#include "home_view_model.h"
#include "l10n.h"
#include "pexa_router_delegate.h"
#include "show_feature_map.h"
#include "switch/pexa_switch.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t kHomeRoute[] = u"/home";

HomeUnattendedServices& services() { return HomeUnattendedServices::instance(); }

}  // namespace

HomeFastcodeSwicthWidget::HomeFastcodeSwicthWidget(HomeViewModel& home, SignInCallback onSignIn, QWidget* parent)
    : QWidget(parent), _home(&home), _onSignIn(std::move(onSignIn)) {
  setObjectName(u"HomeFastcodeSwicthWidget"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  _title = new QLabel(getLocalizations(this).homeControlThisDevice(), this);
  _title->setObjectName(u"homeControlThisDevice"_s);
  QFont font = _title->font();
  font.setPixelSize(kTitleSize);
  font.setWeight(QFont::Medium);
  _title->setFont(font);
  _title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  row->addWidget(_title);
  row->addSpacing(8);
  PexaSwitch::Options options;
  options.enabled = home.enableAssistance();
  options.onChanged = [this](bool on) { switchChanged(on); };
  _switch = new PexaSwitch(std::move(options), this);
  _switch->setObjectName(u"assistSwitch"_s);
  _switch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  row->addWidget(_switch, 0, Qt::AlignVCenter);
  if (ShowFeatureMap::showUnattendedFeature()) {
    _unattended = new HomeUnattendedWidget(_onSignIn, this);
    row->addWidget(_unattended, 0, Qt::AlignVCenter);
  }
  _permission = new HomePermissionWidget(this);
  row->addWidget(_permission, 1);
  // While the permission panel is hidden its share of the width stays empty.
  row->addStretch(0);
  connect(&home, &HomeViewModel::changed, this, &HomeFastcodeSwicthWidget::rebuild);

  const auto activated = [self = QPointer<HomeFastcodeSwicthWidget>(this)](const PexaNavigatorKeyPtr&,
                                                                          const QVariant& arguments) {
    if (self) self->onHomeActivated(arguments);
  };
  PexaRouterDelegate::registerInRouteCallback(QString::fromUtf16(kHomeRoute), this, activated);
  PexaRouterDelegate::registerForceInRouteCallback(QString::fromUtf16(kHomeRoute), this, activated);
  QTimer::singleShot(0, this, [this] { rebuild(); });
  rebuild();
}

HomeFastcodeSwicthWidget::~HomeFastcodeSwicthWidget() {
  PexaRouterDelegate::removeInRouteCallback(QString::fromUtf16(kHomeRoute), this);
  PexaRouterDelegate::removeForceInRouteCallback(QString::fromUtf16(kHomeRoute), this);
}

void HomeFastcodeSwicthWidget::rebuild() {
  if (!_home) return;
  const bool on = _home->enableAssistance();
  if (_switch->options().enabled != on) {
    PexaSwitch::Options options = _switch->options();
    options.enabled = on;
    _switch->setOptions(std::move(options));
  }
  _switch->setToolTip(on ? QString() : getLocalizations(this).homeOpenForFastcodeControl());
}

void HomeFastcodeSwicthWidget::switchChanged(bool on) {
  if (!_home) return;
  const AppLocalizations& texts = getLocalizations(this);
  if (on) {
    if (_permission) _permission->startFlash();
    _home->setEnableAssistance(true);
    services().track(QString::fromUtf16(vn::home::kHomePage), u"首页_本机识别码_开启临时控制本机"_s);
    return;
  }
  vn::home::HomeAlert alert;
  if (services().isSignedIn()) {
    alert.title = texts.homeCloseFastcodeControll();
    alert.content = texts.homeCloseFastcodeControllHint();
    alert.cancelText = texts.cancel();
    alert.sureText = texts.shellOkBtn();
    alert.onSure = [home = _home] {
      if (home) home->setEnableAssistance(false);
      services().track(QString::fromUtf16(vn::home::kHomePage), u"首页_本机识别码_关闭临时控制本机"_s, u"确定"_s);
    };
    alert.onCancel = [] {
      services().track(QString::fromUtf16(vn::home::kHomePage), u"首页_本机识别码_关闭临时控制本机"_s, u"取消"_s);
    };
  } else {
    alert.title = texts.warmTips();
    alert.content = texts.homeUnattendedColseLogin();
    alert.cancelText = texts.cancel();
    alert.sureText = texts.login();
    alert.onSure = [self = QPointer<HomeFastcodeSwicthWidget>(this)] {
      if (self) services().requestSignIn(self);
    };
  }
  vn::home::openHomeAlert(this, std::move(alert));
}

void HomeFastcodeSwicthWidget::onHomeActivated(const QVariant& arguments) {
  if (arguments.typeId() != QMetaType::QVariantMap) return;
  const QVariant guide = arguments.toMap().value(u"showProjectionGuide"_s);
  if (guide.typeId() != QMetaType::Bool || !guide.toBool()) return;
  QTimer::singleShot(0, this, [self = QPointer<HomeFastcodeSwicthWidget>(this)] {
    if (self && self->_home && !self->_home->enableAssistance()) self->showProjectionGuide();
  });
}

void HomeFastcodeSwicthWidget::showProjectionGuide() {
  const AppLocalizations& texts = getLocalizations(this);
  vn::home::HomeAlert alert;
  alert.title = texts.homeOpenFastcodeControl();
  alert.content = texts.homeProjectionNeedRemoteAssistMessage();
  alert.cancelText = texts.cancel();
  alert.sureText = texts.switchOn();
  alert.onSure = [home = _home] {
    services().track(QString::fromUtf16(vn::home::kHomePage), u"投屏开启远程协助本机"_s, u"开启"_s);
    if (home) home->setEnableAssistance(true);
  };
  alert.onCancel = [] { services().track(QString::fromUtf16(vn::home::kHomePage), u"投屏开启远程协助本机"_s, u"取消"_s); };
  vn::home::openHomeAlert(this, std::move(alert));
}
