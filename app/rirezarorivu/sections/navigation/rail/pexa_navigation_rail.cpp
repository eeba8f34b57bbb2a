/*
 * Gathers what the rail depends on into a Selection and builds a whole new BaseNavigationRail
 * whenever that value changes. Signals from the notifier and the account lead to refresh(), which
 * compares before it rebuilds; a language change or a new chosen destination rebuilds directly,
 * because neither is part of the Selection. Taps come back through the closures made in rebuild(),
 * which move the focus away first and then call the owner's callbacks. The drag strip and the
 * context menu both change the layout in the notifier and store the matching key.
 */
#include "pexa_navigation_rail.h"

#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include "app_account.h"
#include "app_localizations.h"
#include "asset_paths.h"
#include "base_navigation_rail.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "localization_scope.h"
#include "navigation_record.h"
#include "navigator_notifier.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "pexa_navigation_trailing.h"
#include "pexa_navigation_view_model.h"
#include "popup_menu/pexa_popup_menu_box.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "provider_scope.h"
#include "shell_events.h"
#include "vn_event_bus.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kExpandImage = "assets/images/tab/tab_expand_rail@3x.png";
constexpr int kMenuMinWidth = 140;
constexpr int kMenuMaxWidth = 300;

QList<PexaNavigationDestination> destinations(const QList<PexaNavigationDestinationModel>& models) {
  QList<PexaNavigationDestination> list;
  for (const PexaNavigationDestinationModel& model : models) list.append(PexaNavigationDestination::fromModel(model));
  return list;
}

// The menu row: the expand picture (turned by half a circle while expanded), a gap, the text.
class MenuRow final : public QWidget {
 public:
  MenuRow(QString text, bool turned, QWidget* parent) : QWidget(parent), _text(std::move(text)), _turned(turned) {
    setObjectName(u"navRailMenuRow"_s);
    setAccessibleName(_text);
    _picture = QImageReader(vn::platform::assetPath(QString::fromLatin1(kExpandImage))).read();
  }
  // 16 for the picture and 8 for the gap, which add up to the 24 where paintEvent() starts the
  // text. The three numbers must change together.
  QSize sizeHint() const override { return {16 + 8 + vn::kit::textWidth(vn::kit::font(this, 14), _text), 24}; }
  QString text() const { return _text; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, (height() - 16) / 2.0, 16, 16);
    // If the picture could not be read, only the text is painted, at its usual place.
    if (!_picture.isNull()) {
      painter.save();
      if (_turned) {
        // Rotation works about the painter's origin, so the origin is moved to the middle of the
        // picture and back. Without this the half turn would throw the picture out of the row. The
        // save and restore around it keep the text upright.
        painter.translate(square.center());
        painter.rotate(180);
        painter.translate(-square.center());
      }
      painter.drawImage(square, _picture);
      painter.restore();
    }
    painter.setFont(vn::kit::font(this, 14));
    painter.setPen(vn::kit::theme(this).text1);
    painter.drawText(QRect(24, 0, width() - 24, height()), Qt::AlignLeft | Qt::AlignVCenter, _text);
  }

 private:
  QString _text;
  bool _turned;
  QImage _picture;
};

void runStoredLayout(const QString& key) {
  // Fire and forget: the preference write finishes on its own.
  QCoro::Task<> stored = NavigationRecord::_instance().setLeftNavMenuType(key);
  Q_UNUSED(stored);
}

}  // namespace

// One set of hooks shared by all rails. Setting a hook does not rebuild anything: hasPublish is
// asked at the next selection(), serviceIcon is copied at the next rebuild(), and the other two
// are looked up when they are needed.
PexaNavigationRail::Services& PexaNavigationRail::services() {
  static Services hooks;
  return hooks;
}

void PexaNavigationRail::resetServices() { services() = {}; }

PexaNavigationRail::PexaNavigationRail(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"pexaNavigationRail"_s);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  _layout = new QHBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  _notifier = notifier();
  if (_notifier) connect(_notifier, &NavigatorNotifier::changed, this, &PexaNavigationRail::refresh);
  // Any account change (sign-in state, name, plan) is a new selection.
  connect(&AppAccount::current(), &AppAccount::changed, this, &PexaNavigationRail::refresh);
  // The entries' labels and tooltips are made as the rail is built.
  if (LocalizationScope* scope = LocalizationScope::current()) {
    // Queued, so the rebuild runs from the event loop after the code that emitted the signal has
    // returned. It does not go through refresh(), which would stop at an equal selection although
    // the texts have changed.
    connect(
        scope, &LocalizationScope::localizationsChanged, this,
        [this] {
          // The plan's name is read in the current language too.
          _selection = selection();
          rebuild();
        },
        Qt::QueuedConnection);
  }
  // The first build is made directly. refresh() would build nothing if the values read happened to
  // equal a default Selection, and the rail would stay empty.
  _selection = selection();
  rebuild();
}

PexaNavigationRail::~PexaNavigationRail() = default;

NavigatorNotifier* PexaNavigationRail::notifier() const {
  // A notifier given in the options wins over the one in the provider scope. The result may be
  // null, and then the layout and width stay at the Selection's defaults, drawer and 180.
  if (_options.notifier != nullptr) return _options.notifier;
  return ProviderScope::maybeRead<NavigatorNotifier>();
}

PexaNavigationRail::Selection PexaNavigationRail::selection() const {
  Selection s;
  if (_notifier) {
    s.layout = _notifier->navigationType();
    s.width = _notifier->width();
  }
  const AppAccount& account = AppAccount::current();
  s.signedOut = !account.isSignedIn();
  if (!s.signedOut) {
    // The account name stands in for an empty nickname. Signed out, both names stay empty, which
    // makes rebuild() show the login text.
    s.displayName = account.nickName().isEmpty() ? account.accountName() : account.nickName();
    s.planName = account.serviceNameLocale();
  }
  // The first half tests whether the hook is set, as calling an empty std::function throws.
  s.hasNewVersion = services().hasPublish && services().hasPublish();
  return s;
}

// The chosen destination lives in the options and not in the Selection, so refresh() would not
// notice it. The test for an equal type spares a needless rebuild.
void PexaNavigationRail::setSelectedHandlerType(DestinationHandlerType type) {
  if (_options.selectedHandlerType == type) return;
  _options.selectedHandlerType = type;
  rebuild();
}

void PexaNavigationRail::refresh() {
  // A signal alone is no reason to rebuild. An account change that leaves the sign-in state, shown
  // name and plan as they were ends here.
  const Selection next = selection();
  if (next == _selection) return;
  _selection = next;
  rebuild();
}

void PexaNavigationRail::focusScope() {
  // A text field being edited loses the focus to its window.
  QWidget* top = window();
  if (QWidget* focused = top->focusWidget(); focused != nullptr && focused != top) focused->clearFocus();
  top->setFocus(Qt::OtherFocusReason);
}

// Builds everything from _selection, not from the notifier or the account, so _selection must be
// up to date before the call.
void PexaNavigationRail::rebuild() {
  ++_rebuilds;
  const Selection& s = _selection;
  const AppLocalizations& texts = getLocalizations(this);

  PexaNavigationDestination account;
  account.label = s.displayName.isEmpty() ? texts.loginRegister() : s.displayName;
  if (!s.planName.isEmpty()) account.subtitle = s.planName;
  account.handlerType = DestinationHandlerType::none;
  account.tooltip = texts.tabMyService();

  QList<PexaNavigationDestination> trailing = destinations(PexaNavigationViewModel::trailingDestinations());
  for (PexaNavigationDestination& entry : trailing) {
    // Entries are marked invisible instead of being removed, so the index reported for a tap stays
    // the position in the full list.
    if (entry.handlerType == DestinationHandlerType::newVersionFound) entry.visible = s.hasNewVersion;
    if (entry.handlerType == DestinationHandlerType::enterprise) entry.visible = s.signedOut;
  }
  const QList<PexaNavigationDestination> pure = destinations(PexaNavigationViewModel::pureDestinations());

  BaseNavigationRail::Options base;
  base.pureList = pure;
  base.railList = pure;
  base.drawerList = destinations(PexaNavigationViewModel::drawerDestinations());
  base.layout = s.layout;
  base.account = {.destination = account,
                  .layout = s.layout,
                  .signedIn = !s.signedOut,
                  .serviceIcon = services().serviceIcon,
                  .onServiceIconTap =
                      [this] {
                        focusScope();
                        if (_options.onAccountTap) _options.onAccountTap();
                      },
                  .onNameTap = [this] { onAccountNameTap(); }};
  base.trailing = new PexaNavigationTrailing({.layout = s.layout,
                                              .destinations = trailing,
                                              .onTrailingSelected =
                                                  [this](DestinationHandlerType type, int index) {
                                                    focusScope();
                                                    if (_options.onTrailingSelected) _options.onTrailingSelected(type, index);
                                                  },
                                              .selectedHandlerType = _options.selectedHandlerType});
  base.selectedHandlerType = _options.selectedHandlerType;
  // The inner rail reports index first and type second, while the owner's callback takes them the
  // other way round.
  base.onDestinationSelected = [this](int index, DestinationHandlerType type) {
    focusScope();
    if (_options.onDestinationSelected) _options.onDestinationSelected(type, index);
  };
  base.onDragStrip = [this](double delta) { onDragDelta(delta); };
  base.onSecondaryTap = [this](QPoint at) { showContextMenu(at); };
  base.onEmptyTap = [] {
    if (services().closeAboutPopup) services().closeAboutPopup();
  };
  // Dragging is refused only while the hook is set and returns true; without the hook it is
  // allowed.
  base.canDragWindow = [] { return !(services().isHostSearchOpen && services().isHostSearchOpen()); };

  auto* next = new BaseNavigationRail(std::move(base), this);
  // The fraction is dropped, so 180.6 gives 180. Rail and inner rail get the same value to keep
  // the edges together.
  next->setFixedWidth(int(s.width));
  setFixedWidth(int(s.width));
  if (_base != nullptr) {
    // The old rail may be running the tap that led here.
    _layout->replaceWidget(_base, next);
    // deleteLater() frees the old rail only once control is back in the event loop. Until then it
    // is still a child of this widget but no longer in the layout, so it has to be hidden now.
    _base->hide();
    _base->deleteLater();
  } else {
    _layout->addWidget(next);
  }
  _base = next;
  _base->show();
}

void PexaNavigationRail::onAccountNameTap() {
  focusScope();
  // Signed out, a tap on the name asks for the login and still reaches onAccountTap below. Signed
  // in, only the callback runs.
  if (_selection.signedOut) {
    VNEventBus::publish(LoginRequestEvent(this, LoginMode::login, std::nullopt, false));
  }
  if (_options.onAccountTap) _options.onAccountTap();
}

void PexaNavigationRail::onDragDelta(double deltaX) {
  // A move without a horizontal part says nothing about the direction wanted. Here, as without a
  // notifier, nothing is stored either.
  if (deltaX == 0.0 || !_notifier) return;
  if (deltaX > 0) {
    _notifier->setNavigationShowType(PexaNavigationType::drawer);
  } else {
    // Dragging left keeps a pure layout pure and turns any other into the rail. Dragging right
    // leads to the drawer from each of them.
    _notifier->setNavigationShowType(_notifier->isPure() ? PexaNavigationType::pure : PexaNavigationType::rail);
  }
  // Read after the change, so what is stored is the layout the notifier holds now.
  runStoredLayout(pexaNavigationTypeKey(_notifier->navigationType()));
}

void PexaNavigationRail::showContextMenu(QPoint windowPosition) {
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(this);
  if (overlay == nullptr) return;
  // Takes a menu that is still open off the overlay before its entry is replaced below.
  if (_menu) _menu->remove();
  const bool expanded = _selection.layout == PexaNavigationType::drawer;
  const AppLocalizations& texts = getLocalizations(this);
  const QString text = expanded ? texts.hideSideNav() : texts.showSideNav();
  // Text and direction are captured by value as they are when the menu opens; the builder does not
  // read the selection again.
  _menu = std::make_unique<vn::kit::OverlayEntry>([this, text, expanded](QWidget* parent) -> QWidget* {
    auto* row = new MenuRow(text, expanded, nullptr);
    auto* item = new PexaPopupMenuItem({.child = row, .onTap = [this] { chooseContextMenuItem(); }}, nullptr);
    auto* box = new PexaPopupMenuBox({.children = {item}, .minWidth = double(kMenuMinWidth), .maxWidth = double(kMenuMaxWidth)},
                                     parent);
    box->setObjectName(u"navRailMenu"_s);
    new vn::kit::TapRegion(box, QString(), [this](const QPoint&) {
      if (_menu) _menu->remove();
    });
    return box;
  });
  const int top = windowPosition.y();
  // The panel starts at the window's left edge, at the height of the click; the click's x is not
  // used. A hint of 120 is widened to 140 and one of 350 cut to 300.
  _menu->setLayout([top](const QSize&, QWidget* menu) {
    const QSize hint = menu->sizeHint();
    return QRect(0, top, std::clamp(hint.width(), kMenuMinWidth, kMenuMaxWidth), hint.height());
  });
  overlay->insert(*_menu);
}

// The entry is kept after remove(), so a set _menu does not mean that a menu is showing;
// isInserted() tells.
QWidget* PexaNavigationRail::contextMenu() const { return _menu && _menu->isInserted() ? _menu->widget() : nullptr; }

void PexaNavigationRail::chooseContextMenuItem() {
  // Only takes the menu off the overlay. The entry itself must live on, as this runs from the tap
  // of an item inside it.
  if (_menu) _menu->remove();
  // The drawer collapses to the rail, and both other cases expand to the drawer. The choice is
  // made before the notifier is told, since its signal may replace _selection through refresh().
  const PexaNavigationType requested =
      _selection.layout == PexaNavigationType::drawer ? PexaNavigationType::rail : PexaNavigationType::drawer;
  if (_notifier) _notifier->setNavigationShowType(requested);
  // Stores the requested layout itself, so the preference is written even without a notifier.
  runStoredLayout(pexaNavigationTypeKey(requested));
}
