/*
 * Draws a two-tab switch and shows the content widget that belongs to the chosen tab. A tab button
 * knows nothing of tabs: it reports a click through its callback and waits to be told whether it
 * is selected. Clicks and showTab() both set _currentTab and then call apply(), the one place that
 * carries the choice over to the buttons and the stacked layout. Switching to the extended screen
 * also starts a background coroutine.
 */
#include "projection_mode_tab_bar.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "l10n.h"
#include "pexa_theme_function.h"
#include "projection_page_style.h"
#include "projection_page_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTabHeight = 32;
constexpr int kTabWidth = 136;
constexpr int kBoxPadding = 3;
const QColor kBadgeRed(0xF5, 0x3F, 0x3F);

// Catches exceptions itself because its caller drops the task, so nobody would be left to receive
// them.
QCoro::Task<> generateExtendScreenQrCode() {
  try {
    auto generating = ProjectionPageServices::instance().generateExtendScreenQrCode();
    co_await std::move(generating);
  } catch (const std::exception& error) {
    VnLogger::error(u"[projection_mode_tab_bar] failed to generate extend screen QR code: "_s +
                    QString::fromUtf8(error.what()));
  }
}

}  // namespace

_TabButton::_TabButton(QString label, bool showNewBadge, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _label(std::move(label)), _showNewBadge(showNewBadge), _onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  // The minimum equals sizeHint(), so a layout can widen the button but not squeeze it below 136
  // by 32.
  setMinimumSize(kTabWidth, kTabHeight);
  // The label is painted; screen readers (and the window's text list) read it from here.
  setAccessibleName(_label);
}

// Changes the look only and does not invoke the tap callback, so apply() can call it without
// causing another switch.
void _TabButton::setSelected(bool selected) {
  if (_selected == selected) return;
  _selected = selected;
  update();
}

// The width is that of the text plus 8 pixels. If "NEW" measures 20, the badge is 28 wide, and in
// a 136-pixel button it starts at x = 106, leaving 2 pixels on the right. The font size and weight
// must match those in paintEvent, or the text no longer fits its box.
QRect _TabButton::badgeRect() const {
  if (!_showNewBadge) return {};
  QFont font = this->font();
  font.setPixelSize(9);
  font.setWeight(QFont::DemiBold);
  const int w = QFontMetrics(font).horizontalAdvance(u"NEW"_s) + 8;
  return {width() - w - 2, 1, w, 13};
}

QSize _TabButton::sizeHint() const { return {kTabWidth, kTabHeight}; }

void _TabButton::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& theme = projection_style::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the 1-pixel border on whole pixels, so antialiasing does not blur
  // it or cut it off at the edge.
  const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (_selected) {
    painter.setPen(QPen(theme.border2, 1));
    painter.setBrush(theme.bg4);
    painter.drawRoundedRect(body, 6, 6);
  }
  QFont font = this->font();
  font.setPixelSize(14);
  font.setWeight(_selected ? QFont::Medium : QFont::Normal);
  painter.setFont(font);
  painter.setPen(_selected ? theme.text1 : theme.text2);
  painter.drawText(rect(), Qt::AlignCenter, _label);
  if (_showNewBadge) {
    const QRect badge = badgeRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBadgeRed);
    // The radius is half the badge's height of 13, which gives fully rounded ends.
    painter.drawRoundedRect(badge, 6.5, 6.5);
    QFont small = font;
    small.setPixelSize(9);
    small.setWeight(QFont::DemiBold);
    painter.setFont(small);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, u"NEW"_s);
  }
}

// Acts on release, and Qt delivers that to the widget that was pressed even if the pointer has
// left it. The rect() test therefore lets the user cancel by dragging off the button.
void _TabButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

ProjectionModeTabBar::ProjectionModeTabBar(QWidget* projectionContent, QWidget* extendScreenContent,
                                           ProjectionPageTab initialTab, QWidget* parent)
    : QWidget(parent), _currentTab(initialTab) {
  setObjectName(u"projectionModeTabBar"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  _tabBox = new QWidget(this);
  _tabBox->setObjectName(u"projectionTabBox"_s);
  _tabBox->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(_tabBox);
  row->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
  row->setSpacing(0);
  _projectionButton = new _TabButton(texts.projectionCastButton(), false, [this] { _switchToProjection(); }, _tabBox);
  _projectionButton->setObjectName(u"projectionTabButton"_s);
  _extendScreenButton = new _TabButton(texts.extendedScreenTab(), true, [this] { _switchToExtendScreen(); }, _tabBox);
  _extendScreenButton->setObjectName(u"extendScreenTabButton"_s);
  row->addWidget(_projectionButton, 1);
  row->addWidget(_extendScreenButton, 1);
  const PexaThemeExtension& theme = projection_style::theme(this);
  // The object-name selector keeps the rule from reaching the buttons inside the box, and HexArgb
  // preserves the colour's alpha.
  _tabBox->setStyleSheet(u"#projectionTabBox { background: %1; border-radius: 8px; }"_s.arg(theme.fill1.name(QColor::HexArgb)));
  column->addWidget(_tabBox, 0, Qt::AlignLeft);

  auto* content = new QWidget(this);
  // Adding the two widgets to the layout makes them children of content, which then owns them.
  // Their order matters: apply() relies on index 0 being projection and 1 the extended screen.
  _content = new QStackedLayout(content);
  _content->addWidget(projectionContent);
  _content->addWidget(extendScreenContent);
  column->addWidget(content, 1);
  apply();
}

void ProjectionModeTabBar::showTab(ProjectionPageTab tab) {
  _currentTab = tab;
  apply();
}

void ProjectionModeTabBar::_switchToProjection() {
  // A click on the tab already shown is not a switch, so it is not tracked.
  if (_currentTab == ProjectionPageTab::projection) return;
  ProjectionPageServices::instance().track(u"导航_投屏"_s, u"切换投屏"_s);
  _currentTab = ProjectionPageTab::projection;
  apply();
}

void ProjectionModeTabBar::_switchToExtendScreen() {
  // Repeated clicks on the open tab do not generate the code again, but leaving the tab and coming
  // back does.
  if (_currentTab == ProjectionPageTab::extendScreen) return;
  ProjectionPageServices::instance().track(u"导航_投屏"_s, u"切换副屏"_s);
  _currentTab = ProjectionPageTab::extendScreen;
  apply();
  // Started after apply(), so the tab is already switched while the code is being generated.
  QCoro::Task<> generating = generateExtendScreenQrCode();
  Q_UNUSED(generating);
}

// Derives everything from _currentTab, so it can be called repeatedly. _currentTab has to be set
// first.
void ProjectionModeTabBar::apply() {
  _projectionButton->setSelected(_currentTab == ProjectionPageTab::projection);
  _extendScreenButton->setSelected(_currentTab == ProjectionPageTab::extendScreen);
  _content->setCurrentIndex(_currentTab == ProjectionPageTab::projection ? 0 : 1);
}

