#include "device_detail_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <exception>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "destination_handler_type.h"
#include "device_column_type.h"
#include "mixin_mobile_grant.h"
#include "vn_rc_config.h"
#include "vn_rc_config_keys.h"
#include "detail_panel_watches.h"
#include "device_detail_base_widget.h"
#include "device_detail_section_widget.h"
#include "device_wakeup_widget.h"
#include "device_detail_info_widget.h"
#include "host_detail_view_model_extension.h"
#include "l10n.h"
#include "navigator_notifier.h"
#include "setup_anchor.h"
#include "track_log.h"
#include "unattended_info_widget.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

QPushButton* listButton(const QString& name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  QFont font = button->font();
  font.setPixelSize(14);
  button->setFont(font);
  return button;
}

// Calls the panel's redraw after the notice's turn of the loop, while the panel lives.
template <typename Panel>
std::function<void()> redrawLater(Panel* panel) {
  return [self = QPointer<Panel>(panel)] {
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(), [self] { if (self) self->redraw(); }, Qt::QueuedConnection);
  };
}

bool boundToDeviceList(const std::function<bool()>& hook) {
  if (hook) return hook();
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config && config->boolField(VNRcConfigKeys::bindDevicelist).value_or(false);
}

// The card rows' section: 4 inside, above and below.
QWidget* cardSection(QWidget* rows, QWidget* parent) {
  auto* section = new DeviceDetailSectionWidget(rows, QMargins(0, 4, 0, 4), parent);
  section->setObjectName(u"cardSection"_s);
  return section;
}

QWidget* infoSection(QWidget* rows, QWidget* parent) {
  auto* section = new DeviceDetailSectionWidget(rows, QMargins(0, 4, 0, 4), parent);
  section->setObjectName(u"infoSection"_s);
  return section;
}

// The information section of any host's panel takes the height left under the cards and scrolls
// within it; a computer's eleven rows do not fit a short window.
QWidget* scrolledInfoSection(QWidget* rows, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(u"infoScroll"_s);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(infoSection(rows, scroll));
  scroll->widget()->setAutoFillBackground(false);
  return scroll;
}

}  // namespace

DeviceDetailWidget::Hooks& DeviceDetailWidget::hooks() {
  static Hooks instance;
  return instance;
}

DeviceDetailWidget::DeviceDetailWidget(std::shared_ptr<VNHost> host, bool historyGroup,
                                       std::function<void(const HostDetailItemViewModel&)> editCallback,
                                       QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _history(historyGroup), _editCallback(std::move(editCallback)) {
  setObjectName(u"DeviceDetailWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const Hooks& hook = hooks();
  _configWatch = hook.onConfigChanged ? hook.onConfigChanged(redrawLater(this))
                                      : detail_panel_watches::watchConfig(redrawLater(this));
  _hostListWatch = hook.onHostListChanged ? hook.onHostListChanged(redrawLater(this))
                                          : detail_panel_watches::watchHostList(redrawLater(this));
  redraw();
}

DeviceDetailWidget::~DeviceDetailWidget() = default;

void DeviceDetailWidget::redraw() {
  clearLayout(layout());
  if (!_host) return;
  auto* column = static_cast<QVBoxLayout*>(layout());
  const Hooks& hook = hooks();
  const AppLocalizations& texts = getLocalizations(this);
  const bool editable =
      hook.canEditRemark ? hook.canEditRemark(_host, _history) : DeviceItemUtils::canEditRemark(_host, _history);
  column->addWidget(cardSection(new DeviceDetailBaseWidget(HostDetailViewModelExtension::getDetailTopList(*_host),
                                                          editable, _editCallback, false, this),
                                this));
  if (!_host->fcStateInfo) {
    column->addWidget(scrolledInfoSection(
                          new DeviceDetailInfoWidget(HostDetailViewModelExtension::getDetailBottomList(*_host), this),
                          this),
                      1);
  }
  if (_host->isMobGranted.value_or(false)) {
    QPushButton* revoke = listButton(u"revokeButton"_s, texts.unGrant(), this);
    connect(revoke, &QPushButton::clicked, this, [this] {
      if (hooks().mobileGrant) {
        hooks().mobileGrant(this, _host);
      } else {
        MixinMobileGrant::mobileGrant(this, _host);
      }
    });
    column->addWidget(revoke);
  }
  if (_host->isSelfClient()) {
    if (boundToDeviceList(hook.bindDevicelist)) {
      QPushButton* unbind = listButton(u"removeButton"_s, texts.unbindThisDevice(), this);
      connect(unbind, &QPushButton::clicked, this, [this] {
        if (hooks().unbindLocalHost) {
          hooks().unbindLocalHost(this, _host);
        } else {
          [](QPointer<QWidget> where, std::shared_ptr<VNHost> host) -> QCoro::Task<> {
            try {
              co_await DeviceItemUtils::unbindLocalHost(where.data(), host);
            } catch (const std::exception& error) {
              VnLogger::error(u"[device_detail_widget] [unbind] "_s + QString::fromUtf8(error.what()));
            }
          }(this, _host);
        }
      });
      column->addWidget(unbind);
    }
  } else {
    QPushButton* remove = listButton(u"removeButton"_s, texts.deleteDevice(), this);
    connect(remove, &QPushButton::clicked, this, [this] {
      if (hooks().deleteHost) {
        hooks().deleteHost(this, _host);
      } else {
        DeviceItemUtils::deleteHost(this, _host);
      }
    });
    column->addWidget(remove);
  }
  column->addStretch(_host->fcStateInfo ? 1 : 0);
}

DeviceDetailSettingWidget::DeviceDetailSettingWidget(std::shared_ptr<VNHost> host,
                                                     std::function<void(const HostDetailItemViewModel&)> editCallback,
                                                     QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _editCallback(std::move(editCallback)) {
  setObjectName(u"DeviceDetailSettingWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  redraw();
}

DeviceDetailSettingWidget::~DeviceDetailSettingWidget() = default;

void DeviceDetailSettingWidget::redraw() {
  clearLayout(layout());
  if (!_host) return;
  layout()->addWidget(new DeviceDetailBaseWidget(getMacTopList(*_host), true, _editCallback, false, this));
}

SelfDeviceDetailWidget::Hooks& SelfDeviceDetailWidget::hooks() {
  static Hooks instance;
  return instance;
}

SelfDeviceDetailWidget::SelfDeviceDetailWidget(std::shared_ptr<VNHost> host, QWidget* parent)
    : QWidget(parent), _host(std::move(host)) {
  setObjectName(u"SelfDeviceDetailWidget"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const Hooks& hook = hooks();
  _configWatch = hook.onConfigChanged ? hook.onConfigChanged(redrawLater(this))
                                      : detail_panel_watches::watchConfig(redrawLater(this));
  redraw();
}

void SelfDeviceDetailWidget::redraw() {
  clearLayout(layout());
  auto* column = static_cast<QVBoxLayout*>(layout());
  const AppLocalizations& texts = getLocalizations(this);
  QPushButton* settings = listButton(u"localSettingsButton"_s, texts.localhostSet(), this);
  settings->setFixedHeight(36);
  connect(settings, &QPushButton::clicked, this, [this] {
    const Hooks& hook = hooks();
    if (hook.track) {
      hook.track(u"设备_设备详情"_s, u"本机_本机设置"_s);
    } else {
      TrackLog::Event event;
      event.clientPage = u"设备_设备详情"_s;
      event.action = u"本机_本机设置"_s;
      TrackLog::sendDataAnalysisEvent(event);
    }
    if (hook.openThisHostSettings) {
      hook.openThisHostSettings(this);
    } else {
      NavigatorNotifier::changeTab(
          this, DestinationHandlerType::setup,
          QVariant::fromValue(SetupAnchor{SetupNavigationHandlerType::thisHost, SetupAnchorNames::none}));
    }
  });
  column->addWidget(settings);
  column->addSpacing(16);
  // The switch is drawn 12 further right than the section's inner space would put it.
  auto* unattended = new DeviceDetailSectionWidget(
      new UnattendedInfoWidget(this), QMargins(16, 8, 16 - UnattendedInfoWidget::kSwitchShift, 8), this);
  unattended->setObjectName(u"unattendedSection"_s);
  column->addWidget(unattended);
  if (!_host) {
    column->addStretch(1);
    return;
  }
  const Hooks& hook = hooks();
  const QString remoteId = _host->remoteId();
  if (boundToDeviceList(hook.bindDevicelist) && !remoteId.isEmpty() && remoteId != u"-1"_s) {
    QWidget* product = hook.productLocalEntrySection ? hook.productLocalEntrySection(_host, this) : new QWidget(this);
    product->setObjectName(u"PexaProductLocalEntrySection"_s);
    column->addWidget(product);
  }
  QWidget* wakeup = nullptr;
  if (hook.wakeupPanel) {
    wakeup = hook.wakeupPanel(_host, this);
  } else {
    auto* panel = new DeviceWakeupWidget(_host, DeviceWakeupWidget::Options{.bgColor = QColor(Qt::transparent)},
                                         nullptr, this);
    if (panel->isShown()) {
      wakeup = panel;
    } else {
      delete panel;
    }
  }
  if (wakeup) {
    column->addSpacing(8);
    auto* section = new DeviceDetailSectionWidget(wakeup, QMargins(16, 14, 16, 14), this);
    section->setObjectName(u"wakeupSection"_s);
    column->addWidget(section);
    // 16 below, the section's own 8 included.
    column->addSpacing(8);
  }
  column->addWidget(cardSection(
      new DeviceDetailBaseWidget(HostDetailViewModelExtension::getDetailTopList(*_host), true, {}, true, this), this));
  if (!_host->fcStateInfo) {
    column->addWidget(
        infoSection(new DeviceDetailInfoWidget(HostDetailViewModelExtension::getDetailBottomList(*_host), this), this));
  }
  column->addStretch(1);
}

SelfDeviceDetailWidget::~SelfDeviceDetailWidget() = default;
