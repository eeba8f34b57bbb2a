#include "single_device_destop_offline_widget.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "l10n.h"
#include "poweron_icon_widget.h"
#include "extension_express_on_vn_host.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

SingleDeviceDestopOfflineWidget::SingleDeviceDestopOfflineWidget(std::shared_ptr<VNHost> host, QWidget* parent)
    : QWidget(parent), _host(std::move(host)) {
  setObjectName(u"singleDeviceDestopOffline"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch(1);
  if (_host->hardwareInfo()) {
    _powerOn = new PoweronIconWidget({.host = _host, .isIconOnly = false, .color = Qt::white, .iconSize = 26}, this);
    column->addWidget(_powerOn, 0, Qt::AlignHCenter);
  } else {
    // Font 12 at line height 1.5: 18 px a line.
    for (const QString& tip : offlineTipsList()) {
      auto* line = new QLabel(tip, this);
      line->setObjectName(u"offlineTip"_s);
      line->setAlignment(Qt::AlignCenter);
      line->setFixedHeight(18);
      line->setStyleSheet(u"color: white; font-size: 12px;"_s);
      column->addWidget(line);
    }
  }
  column->addStretch(1);
}

SingleDeviceDestopOfflineWidget::~SingleDeviceDestopOfflineWidget() = default;

QStringList SingleDeviceDestopOfflineWidget::offlineTipsList() const {
  const AppLocalizations& texts = getLocalizations(this);
  const SystemType platform = ExtensionExpressOnVNHost::platform(*_host);
  if (platform == SystemType::kvm || platform == SystemType::pexaw7) {
    return {texts.smartDeviceOffline(), texts.checkNetwork()};
  }
  return {texts.deviceOfflineLoginAccount()};
}
