#include "network_check_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "hardware_item_utils.h"
#include "hardware_setting_services.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

vn::kit::KitText* centred(const QString& value, double size, QFont::Weight weight, QWidget* parent,
                          std::optional<PexaThemeExtension::Role> role = std::nullopt) {
  vn::kit::KitText::Options options;
  options.text = value;
  options.style = vn::kit::KitTextLook{.size = size, .color = std::nullopt, .weight = weight, .height = 1.5};
  options.colorRole = role;
  options.alignment = Qt::AlignCenter;
  auto* text = new vn::kit::KitText(options, parent);
  text->setAccessibleName(value);
  return text;
}

}  // namespace

NetworkCheckWidget::NetworkCheckWidget(std::shared_ptr<WakeupDeviceItem> device, std::function<void()> onBack,
                                       QWidget* parent)
    : QWidget(parent), _device(std::move(device)) {
  setObjectName(u"networkCheck"_s);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new DetailNavWidget({.title = getLocalizations(this).hardwareCheckNetworkTitle(),
                                         .onBack = std::move(onBack),
                                         .rightView = nullptr,
                                         .subtitle = nullptr},
                                        this));
  column->addSpacing(72);
  _body = new QVBoxLayout;
  _body->setContentsMargins(24, 0, 24, 0);
  _body->setSpacing(12);
  column->addLayout(_body);
  column->addStretch(1);
  QCoro::Task<> loading = _load();
  Q_UNUSED(loading);
}

QCoro::Task<> NetworkCheckWidget::_load() {
  const QPointer<NetworkCheckWidget> self(this);
  const QString sn = _device ? _device->sn : QString();
  if (sn.isEmpty() || !HardwareItemUtils::isOnline(_device)) {
    _checking = false;
    _connected = false;
    _ssid.clear();
    rebuild();
    co_return;
  }
  _checking = true;
  rebuild();
  try {
    QCoro::Task<QString> asking = HardwareSettingServices::current().getPlugWifiSsid(sn);
    const QString ssid = co_await std::move(asking);
    if (!self) co_return;
    _ssid = ssid.trimmed();
    _connected = !_ssid.isEmpty();
  } catch (const std::exception&) {
    if (!self) co_return;
    _connected = false;
    _ssid.clear();
  }
  _checking = false;
  rebuild();
}

void NetworkCheckWidget::rebuild() {
  while (QLayoutItem* item = _body->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  const AppLocalizations& texts = getLocalizations(this);
  if (_checking) {
    auto* spinner = new DetailLoadingWidget(36);
    spinner->setFixedSize(36, 36);
    _body->addWidget(spinner, 0, Qt::AlignHCenter);
    _body->addWidget(centred(texts.hardwareCheckingNetworkConnection(), 12, QFont::Normal, nullptr,
                             &PexaThemeExtension::text2));
    return;
  }
  _body->addWidget(new NetworkCheckPicture(_connected), 0, Qt::AlignHCenter);
  if (_connected) {
    _body->addWidget(centred(texts.hardwareNetworkStatusGood(), 16, QFont::Bold, nullptr));
    _body->addWidget(centred(texts.hardwareConnectedWifi(_ssid), 12, QFont::Normal, nullptr, &PexaThemeExtension::text2));
  } else {
    _body->addWidget(centred(texts.hardwareNoNetworkConnection(), 16, QFont::Bold, nullptr));
    _body->addWidget(centred(texts.hardwareNetworkCheckDisconnectedHint(), 12, QFont::Normal, nullptr,
                             &PexaThemeExtension::text2));
  }
}

// ---- NetworkCheckPicture ----

NetworkCheckPicture::NetworkCheckPicture(bool connected, QWidget* parent) : QWidget(parent), _connected(connected) {
  setObjectName(connected ? u"wifiConnectedPicture"_s : u"wifiDisconnectPicture"_s);
  setFixedSize(110, 110);
}

void NetworkCheckPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  painter.setPen(QPen(colors.border2, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  // The mark fills 75 by 55 in the middle.
  const QRectF mark(QPointF(0, 0), QSizeF(75, 55));
  const QRectF box = QRectF(mark).translated(QRectF(rect()).center() - mark.center());
  const QColor ink = _connected ? colors.primary : colors.text4;
  const QPointF base(box.center().x(), box.bottom() - 4);
  painter.setBrush(ink);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(base, 5, 5);
  painter.setBrush(Qt::NoBrush);
  for (int ring = 1; ring <= 3; ++ring) {
    const double radius = 4 + ring * 13.0;
    QPen pen(ink, 6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawArc(QRectF(base.x() - radius, base.y() - radius, radius * 2, radius * 2), 45 * 16, 90 * 16);
  }
  if (!_connected) {
    painter.setPen(QPen(colors.danger, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(box.topLeft() + QPointF(14, 4), box.bottomRight() - QPointF(14, 4));
  }
}
