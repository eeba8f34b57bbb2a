#include "app_setup_message_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "app_setup_item.h"
#include "app_setup_page.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "message_owners.h"
#include "message_setup_services.h"
#include "switch/pexa_switch.h"
#include "text/pexa_link.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

AppSetupMessageWidget::AppSetupMessageWidget(VNRcConfigModel& model, QWidget* parent)
    : QWidget(parent), _model(model) {
  setObjectName(u"appSetupMessageWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QPointer<AppSetupMessageWidget> self(this);
  PexaSwitch::Options toggle;
  toggle.enabled = switchValue();
  toggle.onChanged = [self](bool value) {
    if (self) self->onSwitch(value);
  };
  _switch = new PexaSwitch(std::move(toggle));
  _switch->setObjectName(u"appWechatNotifySwitch"_s);
  AppSetupItemWidget::Options notify;
  notify.title = texts.wechatNotify();
  notify.trailing = _switch;
  column->addWidget(new AppSetupItemWidget(std::move(notify), content));
  if (MessageSetupServices::personalAtHome()) {
    const bool subscribed = InfoViewModelBase::current().isBindWechatMp();
    PexaLink::Options link;
    link.title = subscribed ? texts.subcribed() : texts.subcribe();
    link.onTap = [self] {
      if (self) self->showPopup();
    };
    _link = new PexaLink(std::move(link));
    _link->setObjectName(u"appDeviceSecurityLink"_s);
    auto* extra = new QWidget;
    auto* extraLine = new QHBoxLayout(extra);
    extraLine->setContentsMargins(0, 0, 0, 0);
    extraLine->setSpacing(4);
    extraLine->addWidget(_link);
    GlyphIcon::Options arrow;
    arrow.icon = PexaIconData(AppSetupItemWidget::kArrowGlyph);
    arrow.size = 16;
    arrow.themeColor = [](const PexaThemeExtension& palette) { return palette.text3; };
    extraLine->addWidget(new GlyphIcon(std::move(arrow)));
    AppSetupItemWidget::Options security;
    security.title = texts.deviceSecurityNotification();
    security.description = texts.deviceSecurityNotificationDesc();
    // No arrow after the title: an empty trailing part.
    security.trailing = new QWidget;
    security.extra = extra;
    security.onTap = [self] {
      if (self) self->showPopup();
    };
    _security = new AppSetupItemWidget(std::move(security), content);
    _security->setObjectName(u"appDeviceSecurityRow"_s);
    column->addWidget(_security);
  }
  column->addStretch(1);
  AppSetupPageWidget::Options page;
  page.title = texts.messageNotify();
  page.body = makeAppScroll(content);
  page.horizontalInset = 16;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new AppSetupPageWidget(std::move(page), this));
  connect(&_model, &VNRcConfigModel::changed, this, [this] { refresh(); });
  connect(&InfoViewModelBase::current(), &InfoViewModelBase::changed, this, [this] { refresh(); });
}

bool AppSetupMessageWidget::switchValue() const {
  return _model.deviceMessage() && MessageSetupServices::current().wechatBound();
}

void AppSetupMessageWidget::refresh() {
  const bool on = switchValue();
  if (_switch->options().enabled != on) {
    PexaSwitch::Options options = _switch->options();
    options.enabled = on;
    _switch->setOptions(std::move(options));
  }
  if (_link != nullptr) {
    const AppLocalizations& texts = getLocalizations(this);
    const QString title = InfoViewModelBase::current().isBindWechatMp() ? texts.subcribed() : texts.subcribe();
    if (_link->options().title != title) {
      PexaLink::Options options = _link->options();
      options.title = title;
      _link->setOptions(std::move(options));
    }
  }
}

void AppSetupMessageWidget::onSwitch(bool value) {
  const QPointer<AppSetupMessageWidget> self(this);
  if (!MessageSetupServices::current().wechatBound()) {
    // The popup refreshes the binding answer when it closes.
    QCoro::connect(AppWechatBindPopup::showBindPopup(this), this, [self, value] {
      if (!self) return;
      self->refresh();
      Q_EMIT self->switchDone(value);
    });
    return;
  }
  _model.setDeviceMessage(value);
  QCoro::connect(MessageSetupServices::current().sendWechatNotify(value), this, [self, value] {
    if (self) Q_EMIT self->switchDone(value);
  });
}

void AppSetupMessageWidget::showPopup() {
  const QPointer<AppSetupMessageWidget> self(this);
  QCoro::connect(AppWechatBindPopup::showBindPopup(this), this, [self] {
    if (self) self->refresh();
  });
}
