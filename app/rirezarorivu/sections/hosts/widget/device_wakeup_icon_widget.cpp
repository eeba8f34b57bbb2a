#include "device_wakeup_icon_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include "app_localizations.h"
#include "host_wakeup_services.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "power_glyph.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kButton = 32;
constexpr int kGlyph = 18;

}  // namespace

DeviceWakeupIconWidget::DeviceWakeupIconWidget(std::shared_ptr<VNHost> host, MenuPosition position,
                                               QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _position(position) {
  setObjectName(u"DeviceWakeupIconWidget"_s);
  setFixedSize(kButton, kButton);
  setCursor(Qt::PointingHandCursor);
  // A glyph alone says nothing to a screen reader.
  setAccessibleName(getLocalizations(this).shutdownRestart());
  auto* glyph = new PowerGlyph(kGlyph, vn::kit::theme(this).text1, this);
  glyph->move((kButton - kGlyph) / 2, (kButton - kGlyph) / 2);
}

DeviceWakeupIconWidget::~DeviceWakeupIconWidget() {
  if (_menu) _menu->deleteLater();
}

void DeviceWakeupIconWidget::enterEvent(QEnterEvent* event) {
  _hovered = true;
  update();
  _tooltipTimer = vn::toolkit::singleShot(kTooltipDelayMs, [this] {
    _shownTooltip = getLocalizations(this).shutdownRestart();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), _shownTooltip, this);
  });
  QWidget::enterEvent(event);
}

void DeviceWakeupIconWidget::leaveEvent(QEvent* event) {
  _hovered = false;
  _tooltipTimer.reset();
  _shownTooltip.clear();
  QToolTip::hideText();
  update();
  QWidget::leaveEvent(event);
}

void DeviceWakeupIconWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    openMenu();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void DeviceWakeupIconWidget::paintEvent(QPaintEvent*) {
  if (!_hovered) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(vn::kit::theme(this).fill2);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

void DeviceWakeupIconWidget::openMenu() {
  if (_menu) _menu->deleteLater();
  const AppLocalizations& texts = getLocalizations(this);
  _menu = new QMenu(this);
  _menu->setObjectName(u"wakeupMenu"_s);
  // A menu is a window of its own and does not take the look of the window it opens over: its
  // colours are this button's look's, named.
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const auto css = [](const QColor& colour) {
    return u"rgba(%1,%2,%3,%4)"_s.arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alphaF(), 0, 'f', 3);
  };
  _menu->setStyleSheet(u"QMenu { background: %1; border: 1px solid %2; border-radius: 6px; padding: 4px; }"
                       u" QMenu::item { color: %3; background: transparent; padding: 6px 16px; border-radius: 4px; }"
                       u" QMenu::item:selected { background: %4; }"_s
                           .arg(css(colors.bg4), css(colors.border2), css(colors.text1), css(colors.fill2)));
  _menu->addAction(texts.powerOff(), this, [this] { choose(u"powerOff"_s); });
  _menu->addAction(texts.powerRestart(), this, [this] { choose(u"powerRestart"_s); });
  const QSize size = _menu->sizeHint();
  const QPoint anchor = _position == MenuPosition::rightBelow
                            ? mapToGlobal(QPoint(0, height()))
                            : mapToGlobal(QPoint(width() - size.width(), height()));
  _menu->popup(anchor);
}

void DeviceWakeupIconWidget::choose(const QString& feature) {
  if (_menu) _menu->close();
  HostWakeupServices::current().pluginItemConnect(this, _host, feature);
}
