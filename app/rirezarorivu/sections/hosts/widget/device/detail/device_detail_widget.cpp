#include "device_detail_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>

#include <exception>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "destination_handler_type.h"
#include "device_column_type.h"
#include "mixin_mobile_grant.h"
#include "vn_rc_config.h"
#include "vn_rc_config_keys.h"
#include "device_detail_base_widget.h"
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
  column->addWidget(new DeviceDetailBaseWidget(HostDetailViewModelExtension::getDetailTopList(*_host), editable,
                                               _editCallback, false, this));
  if (!_host->fcStateInfo) {
    column->addWidget(new DeviceDetailInfoWidget(HostDetailViewModelExtension::getDetailBottomList(*_host), this), 1);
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
    const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
    const bool bound = hook.bindDevicelist
                           ? hook.bindDevicelist()
                           : config && config->boolField(VNRcConfigKeys::bindDevicelist).value_or(false);
    if (bound) {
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
  const AppLocalizations& texts = getLocalizations(parent);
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
  auto* section = new QWidget(this);
  section->setObjectName(u"unattendedSection"_s);
  auto* sectionLayout = new QVBoxLayout(section);
  sectionLayout->setContentsMargins(16, 8, 16, 8);
  sectionLayout->addWidget(new UnattendedInfoWidget(section));
  column->addWidget(section);
  if (_host) {
    column->addWidget(
        new DeviceDetailBaseWidget(HostDetailViewModelExtension::getDetailTopList(*_host), true, {}, true, this));
    if (!_host->fcStateInfo) {
      column->addWidget(new DeviceDetailInfoWidget(HostDetailViewModelExtension::getDetailBottomList(*_host), this));
    }
  }
  column->addStretch(1);
}

SelfDeviceDetailWidget::~SelfDeviceDetailWidget() = default;
