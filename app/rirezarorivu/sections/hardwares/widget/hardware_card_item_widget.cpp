#include "hardware_card_item_widget.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "app_localizations.h"
#include "hardware_item_utils.h"
#include "hardware_list_icons.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

namespace {
constexpr QRgb kCardOnlineGreen = 0xFF00B42A;

QFont cardFont(const QWidget* widget, int pixels) {
  QFont font = widget->font();
  font.setPixelSize(pixels);
  return font;
}
}  // namespace

HardwareCardItemWidget::HardwareCardItemWidget(std::shared_ptr<WakeupDeviceItem> data, bool selected,
                                               std::function<void(const std::shared_ptr<WakeupDeviceItem>&)> onTap,
                                               QWidget* parent)
    : QWidget(parent), _data(std::move(data)), _selected(selected), _onTap(std::move(onTap)) {
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  refresh();
}

void HardwareCardItemWidget::refresh() {
  // The card is painted: its name is given to assistive tools (and the window's text probes) here.
  setAccessibleName(_data ? WakeupDeviceItemExtension::getHardwareDetailItemString(*_data, HardwareColumnType::name)
                          : QString());
  update();
}

void HardwareCardItemWidget::setSelected(bool selected) {
  if (_selected == selected) return;
  _selected = selected;
  update();
}

QString HardwareCardItemWidget::badgeText() const {
  const AppLocalizations& texts = getLocalizations(this);
  return HardwareItemUtils::isOnline(_data) ? texts.online() : texts.offline();
}

QString HardwareCardItemWidget::hostText() const {
  if (!_data) return {};
  const AppLocalizations& texts = getLocalizations(this);
  const QString count = WakeupDeviceItemExtension::getHardwareDetailItemString(*_data, HardwareColumnType::hostCount);
  const int hosts = count.toInt();
  return hosts != 0 ? texts.hardwareBindedDeviceCount(QString::number(hosts)) : texts.hardwareNoBindedDevice();
}

void HardwareCardItemWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  QPainterPath background;
  background.addRoundedRect(QRectF(rect()), 8, 8);
  // A card stands off the page in both schemes: white on the light page, a raised grey on the dark.
  const bool dark = colors.bg1.lightness() < 128;
  const QColor normal = dark ? colors.bg3 : colors.bg2;
  painter.fillPath(background, _selected ? colors.primaryLight : (_hovered ? colors.fill2 : normal));
  if (!_data) return;

  const QRect content = rect().adjusted(16, 12, -16, -12);
  // Row 1: the picture and the badge, 42 high.
  const QRect top(content.left(), content.top(), content.width(), 42);
  hardware_list_icons::paintCardIcon(painter, top, _data, this);
  const bool online = HardwareItemUtils::isOnline(_data);
  const QFont badgeFont = cardFont(this, 12);
  const QString badge = badgeText();
  const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(badge) + 8;
  const QRectF badgeBox(top.right() - badgeWidth + 1, top.center().y() - 10, badgeWidth, 20);
  QPainterPath badgePath;
  badgePath.addRoundedRect(badgeBox, 4, 4);
  painter.fillPath(badgePath, online ? QColor::fromRgba(kCardOnlineGreen) : colors.fill3);
  painter.setFont(badgeFont);
  painter.setPen(online ? QColor(Qt::white) : colors.text2);
  painter.drawText(badgeBox, Qt::AlignCenter, badge);

  // Row 2: the name, 22 high after a gap of 8.
  const QRect nameRow(content.left(), top.bottom() + 1 + 8, content.width(), 22);
  const QFont nameFont = cardFont(this, 14);
  painter.setFont(nameFont);
  painter.setPen(colors.text1);
  const QString name = WakeupDeviceItemExtension::getHardwareDetailItemString(*_data, HardwareColumnType::name);
  painter.drawText(nameRow, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, nameRow.width()));

  // Row 3: remark | bound hosts, 20 high after a gap of 4; the remark gives way first.
  const QRect infoRow(content.left(), nameRow.bottom() + 1 + 4, content.width(), 20);
  const QFont infoFont = cardFont(this, 12);
  const QFontMetrics info(infoFont);
  painter.setFont(infoFont);
  painter.setPen(colors.text2);
  const QString hosts = hostText();
  const int hostWidth = std::min(info.horizontalAdvance(hosts), infoRow.width());
  int x = infoRow.left();
  if (!_data->description.isEmpty()) {
    const int room = std::max(0, infoRow.width() - hostWidth - 17);
    const QString remark = info.elidedText(_data->description, Qt::ElideRight, room);
    const int remarkWidth = std::min(info.horizontalAdvance(remark), room);
    painter.drawText(QRect(x, infoRow.top(), remarkWidth, infoRow.height()), Qt::AlignLeft | Qt::AlignVCenter, remark);
    x += remarkWidth + 8;
    painter.fillRect(QRect(x, infoRow.center().y() - 5, 1, 10), colors.border2);
    x += 1 + 8;
  }
  painter.drawText(QRect(x, infoRow.top(), infoRow.right() - x + 1, infoRow.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   info.elidedText(hosts, Qt::ElideRight, infoRow.right() - x + 1));
}

void HardwareCardItemWidget::enterEvent(QEnterEvent*) {
  _hovered = true;
  update();
}

void HardwareCardItemWidget::leaveEvent(QEvent*) {
  _hovered = false;
  update();
}

void HardwareCardItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !_onTap) return;
  // The action may rebuild the list this card belongs to.
  const auto tap = _onTap;
  const auto device = _data;
  tap(device);
}
