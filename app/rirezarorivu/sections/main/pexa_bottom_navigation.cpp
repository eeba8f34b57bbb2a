/*
 * Paints a four-tab bar and turns mouse releases into tab changes. A release goes through tap(),
 * which asks NavigatorNotifier for the change, calls the hooks that are set and then runs the
 * owner's callback. The highlight is not set there: it follows when the notifier signals a change
 * and refresh() reads its index. Painting and hit testing share tabRect() and the order of
 * destinations().
 */
#include "pexa_bottom_navigation.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "app_localizations.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "localization_scope.h"
#include "navigator_notifier.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBottomBarHeight = 56;
constexpr int kTabIconSize = 22;
const QColor kSelectedTabColor(0x37, 0x73, 0xF5);

}  // namespace

// One set of hooks for the whole process, returned by reference so that it can be filled in from
// outside.
PexaBottomNavigation::Services& PexaBottomNavigation::services() {
  static Services hooks;
  return hooks;
}

// The order must agree with the cases in label() and with index 3, which tap() treats as the tab
// that raises the about panel.
const QList<PexaBottomNavigation::Destination>& PexaBottomNavigation::destinations() {
  static const QList<Destination> list{{DestinationHandlerType::home, 59037, 59032},
                                       {DestinationHandlerType::device, 59035, 59040},
                                       {DestinationHandlerType::hardware, 59029, 59044},
                                       {DestinationHandlerType::profile, 59117, 59116}};
  return list;
}

PexaBottomNavigation* PexaBottomNavigation::bottomNavigation(QWidget* context, std::function<void(int)> onTap) {
  return new PexaBottomNavigation(std::move(onTap), context);
}

PexaBottomNavigation::PexaBottomNavigation(std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
  setObjectName(u"pexaBottomNavigation"_s);
  setFixedHeight(kBottomBarHeight);
  // With no notifier in scope there is nothing to follow, and refresh() shows tab 0.
  if (auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>()) {
    connect(notifier, &NavigatorNotifier::changed, this, &PexaBottomNavigation::refresh);
  }
  refresh();
}

PexaBottomNavigation::~PexaBottomNavigation() = default;

void PexaBottomNavigation::refresh() {
  const auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>();
  _currentIndex = tabOf(notifier != nullptr ? notifier->selectedIndex() : 0);
  update();
}

QString PexaBottomNavigation::label(int index) const {
  // Empty until the texts of the window are in place.
  if (LocalizationScope::current() == nullptr) return {};
  const AppLocalizations& texts = getLocalizations(this);
  switch (index) {
    case 0:
      return texts.assistance();
    case 1:
      return texts.pureTabDevice();
    case 2:
      return texts.hardware();
    case 3:
      return texts.profile();
    default:
      return {};
  }
}

// Both edges are derived from the full width, so rounding leaves neither gaps nor overlaps: at a
// width of 375 the tabs start at 0, 93, 187 and 281 and are 93, 94, 94 and 94 wide.
QRect PexaBottomNavigation::tabRect(int index) const {
  const int count = static_cast<int>(destinations().size());
  const int left = width() * index / count;
  const int right = width() * (index + 1) / count;
  return QRect(left, 0, right - left, height());
}

void PexaBottomNavigation::tap(int index) {
  Services& hooks = services();
  // The range test also guards at(), which needs an index inside the list. Tabs 0 to 2 lower the
  // about panel and tab 3 raises it.
  if (index >= 0 && index <= 3) {
    NavigatorNotifier::changeTab(this, destinations().at(index).type);
    if (hooks.setAboutPanel) hooks.setAboutPanel(index == 3);
  } else if (hooks.setAboutPanel) {
    hooks.setAboutPanel(true);
  }
  if (hooks.notifyHostManager) hooks.notifyHostManager();
  if (_onTap) _onTap(index);
}

// The tab is found from the release point, so letting go outside the bar matches no tab and does
// nothing.
void PexaBottomNavigation::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  for (int index = 0; index < destinations().size(); ++index) {
    if (tabRect(index).contains(event->position().toPoint())) {
      tap(index);
      return;
    }
  }
}

void PexaBottomNavigation::changeEvent(QEvent* event) {
  // Labels are looked up during painting, so a repaint is enough to show the new language.
  if (event->type() == QEvent::LanguageChange) update();
  QWidget::changeEvent(event);
}

void PexaBottomNavigation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  painter.fillRect(rect(), colors.bg4);
  painter.setPen(colors.border1);
  painter.drawLine(0, 0, width(), 0);
  for (int index = 0; index < destinations().size(); ++index) {
    const bool selected = index == _currentIndex;
    const QRect area = tabRect(index);
    const QColor color = selected ? kSelectedTabColor : colors.text3;
    const Destination& destination = destinations().at(index);
    QFont glyphFont(PexaIconData::pexaIconFamily());
    glyphFont.setPixelSize(kTabIconSize);
    painter.setFont(glyphFont);
    painter.setPen(color);
    const QRect iconArea(area.left(), 6, area.width(), kTabIconSize + 2);
    const char32_t glyph = static_cast<char32_t>(selected ? destination.selectedIcon : destination.icon);
    // The icon is a character of the icon font, so that font must be set before this call; the
    // label below switches back to the widget's own font.
    painter.drawText(iconArea, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    QFont textFont = font();
    textFont.setPixelSize(11);
    painter.setFont(textFont);
    painter.drawText(QRect(area.left(), 32, area.width(), 18), Qt::AlignCenter, label(index));
  }
}
