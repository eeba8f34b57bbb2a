#include "message_widget.h"

#include <QtWidgets/QVBoxLayout>

#include <optional>
#include <utility>

#include "app_config_provider.h"
#include "app_localizations.h"
#include "general_option_widgets.h"
#include "install_settings.h"
#include "l10n.h"
#include "advertisement_request.h"
#include "message_owners.h"
#include "message_setup_services.h"
#include "provider_scope.h"
#include "setup_section_widget.h"
#include "setup_sections.h"
#include "text/pexa_link.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QVBoxLayout* column(QWidget* owner) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

const AppLocalizations& textsFor(QWidget* parent, QWidget* self) {
  return getLocalizations(parent != nullptr ? parent : self);
}

// Ends the block's own work with the block; nothing waits for it.
void runBlockTask(QObject* owner, QCoro::Task<> task, std::function<void()> done = {}) {
  QCoro::connect(std::move(task), owner, [done = std::move(done)] {
    if (done) done();
  });
}

}  // namespace

// --- DeviceMessageWidget

DeviceMessageWidget::DeviceMessageWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"deviceMessageWidget"_s);
  ModelCheckbox::Options options;
  options.value = [&model] { return model.deviceMessage(); };
  options.store = [&model](bool on) { model.setDeviceMessage(on); };
  options.title = textsFor(parent, this).deviceOnlineTip();
  _box = new ModelCheckbox(model, std::move(options), this);
  column(this)->addWidget(_box);
}

// --- ControlWarningMessageWidget

ControlWarningMessageWidget::ControlWarningMessageWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"controlWarningMessageWidget"_s);
  const AppLocalizations& texts = textsFor(parent, this);
  ModelCheckbox::Options options;
  options.value = [&model] { return model.controlSecurityMessage(); };
  options.store = [&model](bool on) { model.setControlSecurityMessage(on); };
  options.title = texts.controlMessageTip();
  options.description = texts.controlMessageDec();
  _box = new ModelCheckbox(model, std::move(options), this);
  column(this)->addWidget(_box);
}

// --- AdvetMessageWidget

AdvetMessageWidget::AdvetMessageWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  setObjectName(u"advetMessageWidget"_s);
  ModelCheckbox::Options options;
  options.value = [&model] { return model.advertMessage(); };
  // The box hands the opposite of what it shows; the action works with the shown value.
  options.store = [this](bool on) { onAction(!on); };
  options.title = textsFor(parent, this).advertTip();
  _box = new ModelCheckbox(model, std::move(options), this);
  column(this)->addWidget(_box);
  runBlockTask(this, AdvertisementRequest::blockMarkingCampaign(!model.advertMessage()));
}

void AdvetMessageWidget::onAction(bool current) {
  MessageSetupServices& services = MessageSetupServices::current();
  if (!services.signedIn()) {
    services.requestLogin(this);
    Q_EMIT actionDone(current);
    return;
  }
  _model.setAdvertMessage(!current);
  auto sync = [](bool shown) -> QCoro::Task<> {
    auto reading = AdvertisementRequest::isBlockMarkingCampaign();
    const std::optional<bool> blocked = co_await std::move(reading);
    if (blocked && *blocked != shown) {
      auto storing = AdvertisementRequest::blockMarkingCampaign(shown);
      co_await std::move(storing);
    }
  };
  runBlockTask(this, sync(current), [this, current] { Q_EMIT actionDone(current); });
}

// --- BindWechatSettingWidget

BindWechatSettingWidget::BindWechatSettingWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"bindWechatSettingWidget"_s);
  column(this);
  rebuild();
  connect(&InfoViewModelBase::current(), &InfoViewModelBase::changed, this, [this] { rebuild(); });
}

void BindWechatSettingWidget::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  const bool bound = MessageSetupServices::current().wechatBound();
  PexaLink::Options link;
  link.title = bound ? texts.subcribed() : texts.subcribe();
  const QPointer<BindWechatSettingWidget> self(this);
  link.onTap = [self] {
    if (self) MessageSetupServices::current().requestWechatBinding(self);
  };
  const QString title = link.title;
  auto* shown = new PexaLink(std::move(link));
  shown->setObjectName(u"wechatSubscribeLink"_s);
  // The link paints its title itself: screen readers (and the demo's drivers) read it from here.
  shown->setAccessibleName(title);
  SetupSectionWidget::Options frame;
  frame.title = texts.wechatBindSetting();
  frame.subtitle = texts.wechatBindSettingDesc();
  frame.link = shown;
  auto* section = new SetupSectionWidget(std::move(frame), this);
  if (_section != nullptr) {
    layout()->replaceWidget(_section, section);
    _section->hide();
    _section->deleteLater();
  } else {
    layout()->addWidget(section);
  }
  _section = section;
  _link = shown;
}

// --- NotifySettingWidget

QString NotifySettingWidget::helpAddress() {
  return vn::platform::installSetting(u"app_settings"_s, u"push_notification_help"_s);
}

NotifySettingWidget::NotifySettingWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"notifySettingWidget"_s);
  const AppLocalizations& texts = textsFor(parent, this);
  PexaLink::Options link;
  link.title = texts.open();
  link.onTap = [] { MessageSetupServices::current().openBrowser(QUrl(helpAddress())); };
  _link = new PexaLink(std::move(link));
  _link->setObjectName(u"pushHelpLink"_s);
  SetupSectionWidget::Options frame;
  frame.title = texts.notifySetting();
  frame.link = _link;
  column(this)->addWidget(new SetupSectionWidget(std::move(frame), this));
}

// --- MessageWidget

MessageWidget::MessageWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"messageWidget"_s);
  const MessageSetupServices& services = MessageSetupServices::current();
  const bool international = services.international();
  auto* body = new QWidget;
  auto* blocks = column(body);
  blocks->setSpacing(12);
  blocks->addWidget(new DeviceMessageWidget(model, body));
  // The page switch says "not in the international edition" and this build's switch is always
  // on, so the edition decides.
  if (AppConfigProvider::isShowPexaVornPage() && !international) {
    blocks->addWidget(new ControlWarningMessageWidget(model, body));
  }
  blocks->addWidget(new AdvetMessageWidget(model, body));
  if (MessageSetupServices::personalAtHome()) blocks->addWidget(new BindWechatSettingWidget(body));
  if (!international) blocks->addWidget(new NotifySettingWidget(body));
  SetupSectionWidget::Options frame;
  frame.title = textsFor(parent, this).messageNotify();
  frame.child = body;
  column(this)->addWidget(new SetupSectionWidget(std::move(frame), this));
}

void installMessageSetupSections() {
  SetupSections::setBuilder(u"MessageWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new MessageWidget(*model, parent) : nullptr;
  });
}
