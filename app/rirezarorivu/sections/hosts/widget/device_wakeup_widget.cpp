#include "device_wakeup_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "firmware_upgrade_detect_throttle_store.h"
#include "hardware_setting_loaders.h"
#include "extension_express_on_vn_host.h"
#include "host_panel_rows.h"
#include "host_wakeup_services.h"
#include "k_color.h"
#include "kit/kit_theme.h"
#include "panel_link_label.h"
#include "pexa_theme_extension.h"
#include "power_glyph.h"
#include "system_type.h"
#include "l10n.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

// Held weakly by the manager; forwards to the panel while it exists.
class DeviceWakeupWidget::Listener final : public IHardwareMgrListener {
 public:
  explicit Listener(DeviceWakeupWidget* panel) : _panel(panel) {}
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>& item) override {
    if (_panel) _panel->hardwareMgrHardwareDetailDidChanged(item);
  }

 private:
  QPointer<DeviceWakeupWidget> _panel;
};

namespace {

QString trimmedSn(const WakeupDeviceItem& item) { return item.sn.trimmed(); }

QLabel* panelText(const QString& text, int pixelSize, QColor color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(vn::kit::font(parent, pixelSize));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

// One line, cut with an ellipsis to the width it gets.
class ElidedLabel final : public QLabel {
 public:
  ElidedLabel(QString text, QWidget* parent) : QLabel(parent), _full(std::move(text)) {
    setText(_full);
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  const QString& fullText() const { return _full; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    const int room = contentsRect().width();
    setText(fontMetrics().elidedText(_full, Qt::ElideRight, room));
  }

 private:
  QString _full;
};

// The box of the panel: 6-px corners, the card colour (or the one given), a border when asked.
class RoundedBox final : public QWidget {
 public:
  RoundedBox(bool bordered, std::optional<QColor> color, QWidget* parent)
      : QWidget(parent), _bordered(bordered), _color(color) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    painter.setPen(_bordered ? QPen(colors.border2, 1) : QPen(Qt::NoPen));
    painter.setBrush(_color.value_or(colors.bg1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }

 private:
  bool _bordered;
  std::optional<QColor> _color;
};

}  // namespace

DeviceWakeupWidget::DeviceWakeupWidget(std::shared_ptr<VNHost> host, VNHardwareMgr* hardwareMgr,
                                       QWidget* parent)
    : DeviceWakeupWidget(std::move(host), Options{}, hardwareMgr, parent) {}

DeviceWakeupWidget::DeviceWakeupWidget(std::shared_ptr<VNHost> host, Options options,
                                       VNHardwareMgr* hardwareMgr, QWidget* parent)
    : QWidget(parent),
      _host(std::move(host)),
      _options(std::move(options)),
      _listener(std::make_shared<Listener>(this)),
      _layout(new QVBoxLayout(this)) {
  setObjectName(u"DeviceWakeupWidget"_s);
  _layout->setContentsMargins(0, 0, 0, 0);
  (hardwareMgr ? *hardwareMgr : VNHardwareMgr::share()).addWeakListener(_listener);
  _boundItem = hardware();
  rebuild();
  _checkHardwareUpgrade();
}

DeviceWakeupWidget::~DeviceWakeupWidget() = default;

std::shared_ptr<WakeupDeviceItem> DeviceWakeupWidget::hardware() const {
  return _host ? _host->hardwareInfo() : nullptr;
}

void DeviceWakeupWidget::setHost(std::shared_ptr<VNHost> host) {
  _host = std::move(host);
  const auto bound = hardware();
  rebuild();
  if (bound == _boundItem) return;
  _boundItem = bound;
  _checkHardwareUpgrade();
}

bool DeviceWakeupWidget::_isSameBoundHardware(const std::shared_ptr<WakeupDeviceItem>& item) const {
  const auto bound = hardware();
  if (!bound || !item) return false;
  if (bound == item) return true;
  const QString sn = trimmedSn(*bound);
  if (!sn.isEmpty() && sn == trimmedSn(*item)) return true;
  return bound->deviceId != 0 && bound->deviceId == item->deviceId;
}

void DeviceWakeupWidget::hardwareMgrHardwareDetailDidChanged(
    const std::shared_ptr<WakeupDeviceItem>& item) {
  if (_isSameBoundHardware(item)) _checkHardwareUpgrade(true);
}

// Counts the checks in flight, so that the panel can tell when its hint is final.
QCoro::Task<void> DeviceWakeupWidget::_checkHardwareUpgrade(bool bypassThrottle) {
  const QPointer<DeviceWakeupWidget> self(this);
  ++_checksRunning;
  QCoro::Task<void> checking = checkHardwareUpgrade(bypassThrottle);
  co_await std::move(checking);
  if (!self) co_return;
  --_checksRunning;
  Q_EMIT upgradeChecked();
}

QCoro::Task<void> DeviceWakeupWidget::checkHardwareUpgrade(bool bypassThrottle) {
  const QPointer<DeviceWakeupWidget> self(this);
  const std::shared_ptr<WakeupDeviceItem> item = hardware();
  if (!item || !item->isEnable) {
    if (_isUpgrade) {
      _isUpgrade = false;
      rebuild();
    }
    co_return;
  }
  const QString key = trimmedSn(*item);
  if (!bypassThrottle && !key.isEmpty()) {
    QCoro::Task<bool> throttled = FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(key);
    if (co_await std::move(throttled)) {
      if (!self) co_return;
      if (_isUpgrade || _upgradeInfo) {
        _isUpgrade = false;
        _upgradeInfo.reset();
        rebuild();
      }
      co_return;
    }
  }
  const QString sn = item->sn;
  QCoro::Task<std::optional<PlugUpgradeInfo>> loading = HardwareSettingLoaders::loadUpgradeInfo(sn);
  const std::optional<PlugUpgradeInfo> info = co_await std::move(loading);
  if (!key.isEmpty()) {
    QCoro::Task<void> recording = FirmwareUpgradeDetectThrottleStore::recordLastDetectionTime(key);
    co_await std::move(recording);
  }
  if (!self) co_return;
  _upgradeInfo = info;
  _isUpgrade = info && info->hasActionableFirmwareUpgrade();
  rebuild();
}

bool DeviceWakeupWidget::isShown() const {
  if (!_host || !HostWakeupServices::current().isShowSmartHardware()) return false;
  return ExtensionExpressOnVNHost::platform(*_host) == SystemType::windows && !_host->fcStateInfo;
}

void DeviceWakeupWidget::detect() {
  const HostWakeupServices& services = HostWakeupServices::current();
  if (services.isServiceConnected()) services.rediscoveryWakeup();
  services.showDetectBootStickDialog(this);
}

QWidget* DeviceWakeupWidget::buildBox() {
  auto* box = new RoundedBox(_options.bordered, _options.bgColor, this);
  box->setObjectName(u"wakeupBox"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(_options.spacing, _options.spacing, _options.spacing, _options.spacing);
  column->setSpacing(0);
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const auto item = hardware();
  auto* row = new QWidget(box);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(new PowerGlyph(16, colors.text1, row));
  column->addWidget(row);
  if (!item) {
    const bool thisPc = _host->isSelfClient();
    row->setObjectName(thisPc ? u"stickRow"_s : u"hardwareRow"_s);
    if (thisPc) {
      line->addWidget(panelText(texts.withStick(), 14, colors.text1, row));
    } else {
      auto* hardwarePage = new PanelLinkLabel(texts.powerOnHardware(), colors.text1, QColor::fromRgba(KColor::kBlueHover),
                                              [this] { HostWakeupServices::current().openHardwarePage(this); }, row);
      hardwarePage->setObjectName(u"hardwarePageLink"_s);
      hardwarePage->setFont(vn::kit::font(this, 14));
      line->addWidget(hardwarePage);
    }
    line->addStretch(1);
    if (thisPc) {
      auto* link = new PanelLinkLabel(texts.detection(), QColor::fromRgba(KColor::kBlue),
                                      QColor::fromRgba(KColor::kBlueHover), [this] { detect(); }, row);
      link->setObjectName(u"detectLink"_s);
      link->setFont(vn::kit::font(this, 14));
      line->addWidget(link);
    }
    return box;
  }
  row->setObjectName(u"hardwareRow"_s);
  line->addWidget(panelText(item->name, 14, colors.text1, row), 1);
  const QString description = item->description;
  if (!description.isEmpty()) {
    auto* text = new ElidedLabel(description, box);
    text->setObjectName(u"hardwareDescription"_s);
    text->setFont(vn::kit::font(this, 12));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, colors.text2);
    text->setPalette(palette);
    text->setContentsMargins(24, 0, 0, 0);
    column->addWidget(text);
  }
  if (_isUpgrade) {
    column->addSpacing(16);
    auto* notice = new QWidget(box);
    notice->setObjectName(u"upgradeHint"_s);
    auto* noticeLine = new QHBoxLayout(notice);
    noticeLine->setContentsMargins(0, 0, 0, 0);
    noticeLine->setSpacing(8);
    const QString version = _upgradeInfo ? _upgradeInfo->version : QString();
    noticeLine->addWidget(panelText(texts.findNewFirmware() + version, 12, colors.warning, notice));
    auto* link = new PanelLinkLabel(texts.updateNow(), colors.warning, colors.warningHover, _options.updateNow, notice);
    link->setObjectName(u"updateNowLink"_s);
    link->setFont(vn::kit::font(this, 12));
    noticeLine->addWidget(link);
    noticeLine->addStretch(1);
    column->addWidget(notice);
  }
  return box;
}

void DeviceWakeupWidget::rebuild() {
  host_panel_rows::clear(_layout);
  _layout->setContentsMargins(_options.margin);
  if (!isShown()) return;
  auto* caption = panelText(getLocalizations(this).pairWithSmartDevices(), 12, vn::kit::theme(this).text2, this);
  caption->setObjectName(u"wakeupCaption"_s);
  _layout->addWidget(caption);
  _layout->addSpacing(8);
  _layout->addWidget(buildBox());
}
