#include "unmanned_widget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "general_option_widgets.h"
#include "global.h"
#include "install_settings.h"
#include "l10n.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"
#include "setup_section_widget.h"
#include "text/kit_url_opener.h"
#include "text/pexa_link.h"
#include "track_log.h"
#include "vn_host.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBoxGap = 8;
// The service-mode note lines up with the box's label: the 14-pixel box and its 4-pixel gap.
constexpr int kLabelIndent = 18;
constexpr int kNoteFontSize = 12;

QString onOff(bool on) { return on ? u"开启"_s : u"关闭"_s; }

QLabel* noteText(const QString& text, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(kNoteFontSize);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

}  // namespace

UnmannedServices UnmannedServices::defaults() {
  UnmannedServices services;
  services.userId = [] { return VNHost::localOwnerId(); };
  services.openBrowser = [](const QString& address) { vn::kit::openInBrowser(address); };
  services.isInternational = [] { return Global::isInternational(); };
  services.track = [](const QString& page, const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = page;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  return services;
}

UnmannedServices& UnmannedServices::current() {
  static UnmannedServices services = defaults();
  return services;
}

QString UnmannedWidget::serviceModeAddress(const QString& userId, bool international) {
  const QString host = vn::platform::installSetting(
      u"unattended_settings"_s, international ? u"service_mode_host_international"_s : u"service_mode_host"_s);
  const QString path = international ? u"/caacsq"_s : u"/ZHHdIt"_s;
  return host + path + u"?userid="_s + userId;
}

UnmannedWidget::UnmannedWidget(VNRcConfigModel& model, bool signedIn, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"unmannedWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  VNRcConfigModel* owner = &model;

  ModelCheckbox::Options powerOn;
  powerOn.value = [owner] { return owner->autoRun(); };
  powerOn.store = [owner](bool on) {
    owner->setAutoRun(on);
    UnmannedServices::current().track(u"设置_常规"_s, u"无人值守_开机自启"_s, onOff(on));
  };
  powerOn.title = texts.powerOn();
  _powerOn = new ModelCheckbox(model, std::move(powerOn), body);
  _powerOn->setObjectName(u"unmannedPowerOn"_s);
  column->addWidget(_powerOn);

  if (signedIn) {
    ModelCheckbox::Options keepLogin;
    keepLogin.value = [owner] { return owner->autoLogin(); };
    keepLogin.store = [this, owner](bool on) {
      QCoro::Task<> storing = owner->setAutoLogin(on);
      QCoro::connect(std::move(storing), this, [] {});
      UnmannedServices::current().track(u"设置_常规"_s, u"无人值守_自动登录"_s, onOff(on));
    };
    keepLogin.title = texts.autoLogin();
    keepLogin.topSpacing = kBoxGap;
    _keepLogin = new ModelCheckbox(model, std::move(keepLogin), body);
    _keepLogin->setObjectName(u"unmannedKeepLogin"_s);
    column->addWidget(_keepLogin);
    column->addWidget(buildServiceNote(body));
  }

  ModelCheckbox::Options preventSleep;
  preventSleep.value = [owner] { return owner->preventSleepOnStartup(); };
  // The model applies the wake lock at once; this box sends no analytics event.
  preventSleep.store = [owner](bool on) { owner->setPreventSleepOnStartup(on); };
  preventSleep.title = texts.startTarvelNotAllowSleep();
  preventSleep.description = texts.enableWhenUnattendedAvoidSleepDisconn();
  preventSleep.topSpacing = kBoxGap;
  _preventSleep = new ModelCheckbox(model, std::move(preventSleep), body);
  _preventSleep->setObjectName(u"unmannedPreventSleep"_s);
  column->addWidget(_preventSleep);

  SetupSectionWidget::Options frame;
  frame.title = texts.unattended();
  frame.child = body;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new SetupSectionWidget(std::move(frame), this));
}

QWidget* UnmannedWidget::buildServiceNote(QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(parent);
  const PexaThemeExtension& palette = vn::kit::theme(parent);
  auto* note = new QWidget(parent);
  note->setObjectName(u"unmannedServiceNote"_s);
  auto* row = new QHBoxLayout(note);
  row->setContentsMargins(kLabelIndent, 2, 0, 0);
  row->setSpacing(0);
  row->addWidget(noteText(u"（"_s + texts.runByService(), palette.text2, note));
  row->addSpacing(8);
  PexaLink::Options link;
  link.title = texts.runByServiceLearnMore();
  link.fontSize = kNoteFontSize;
  link.color = palette.primary;
  link.onTap = [this] { openServiceMode(); };
  _learnMore = new PexaLink(std::move(link), note);
  _learnMore->setObjectName(u"unmannedLearnMore"_s);
  row->addWidget(_learnMore);
  row->addWidget(noteText(u"）"_s, palette.text2, note));
  row->addStretch(1);
  return note;
}

void UnmannedWidget::openServiceMode() {
  UnmannedServices& services = UnmannedServices::current();
  services.openBrowser(serviceModeAddress(services.userId(), services.isInternational()));
  services.track(u"设置_常规"_s, u"自动登录_了解更多"_s, QString());
}
