// bubble-menu-scene: a PC session window of 1280 x 800 (a 32-high title bar over a striped remote
// picture) with the floating toolbar of five icons on it, for the screen tests.
//   VN_BUBBLE_SCENE_STATE: "row" (placed with no saved anchor), "column", "hover" (the pointer on
//     the bar and the recording icon's tooltip), "dock-left", "dock-right", "dock-top",
//     "dock-bottom", "mobile-panel" (the mobile-host panel opened by the menu tool) or "drive"
//     (nothing done: a test moves the real pointer).
//   VN_BUBBLE_SCENE_THEME: "light" (default) or "dark".
// Prints one JSON line once the toolbar is placed: the window and bubble rectangles. Then one JSON
// line per call the toolbar makes into the session (anchor, menu data, screen size, menu open and
// close, taps, usage events) and a "state" line whenever the bubble moves or changes form.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <memory>

#include "bubble_menu_services.h"
#include "change_full_screen_provider.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "bubble_menu_buttons.h"
#include "bubble_menu_mobile.h"
#include "bubble_menu_to_mobile.h"
#include "item/bubble_menu_item_slider.h"
#include "slider/pexa_shaped_slider.h"
#include "item/bubble_menu_item.h"
#include "app_localizations.h"
#include "model/desktop/r_desktop_property.h"
#include "pexa_bubble_menu.h"
#include "tooltip/pc_menu_normal_text_tooltip.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Flushed after each object because stdout is buffered in blocks when it is a pipe; a test waiting
// for the next line would otherwise see nothing until the buffer filled.
void scenePrint(const QJsonObject& object) {
  std::fprintf(stdout, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

// The report comes first (the tests read it as the scene's first line); calls made before it are
// held and follow it.
bool sceneReported = false;
// A static inside the function is built on first use, so a call made early finds the list ready.
QList<QJsonObject>& sceneHeldLines() {
  static QList<QJsonObject> lines;
  return lines;
}

// Lines are queued in call order until the report is out, then printed at once.
void sceneLine(const QJsonObject& object) {
  if (!sceneReported) {
    sceneHeldLines().append(object);
    return;
  }
  scenePrint(object);
}

// Prints directly, because sceneLine would queue the report itself while sceneReported is still
// false. The held lines follow in their old order and are cleared so that they cannot appear
// twice.
void sceneReport(const QJsonObject& report) {
  scenePrint(report);
  sceneReported = true;
  for (const QJsonObject& held : sceneHeldLines()) scenePrint(held);
  sceneHeldLines().clear();
}

// The widget must be the window itself or lie inside it, as mapTo requires. Coordinates include
// the title bar: a widget at y 300 in the body, which starts at 32, is reported at y 332.
QJsonObject sceneRect(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// There is no default label, so a compiler that checks switches can point here when Edge gains a
// value; such a value would be reported as "none".
QString sceneEdge(Edge edge) {
  switch (edge) {
    case Edge::top:
      return u"top"_s;
    case Edge::bottom:
      return u"bottom"_s;
    case Edge::left:
      return u"left"_s;
    case Edge::right:
      return u"right"_s;
    case Edge::none:
      break;
  }
  return u"none"_s;
}

// The remote picture: coloured stripes, so that the bar's blur shows.
class ScenePicture final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient sky(0, 0, width(), height());
    sky.setColorAt(0, QColor(0x2E, 0x6C, 0xB8));
    sky.setColorAt(1, QColor(0x8A, 0xC8, 0x6A));
    painter.fillRect(rect(), sky);
    // A stripe 12 wide starts every 48, which makes 27 of them across 1280 (x 0 to 1248). Their
    // alpha of 150 lets the gradient show through.
    for (int x = 0; x < width(); x += 48) painter.fillRect(x, 0, 12, height(), QColor(255, 200, 40, 150));
  }
};

// The PC menu as its anchor will open it: it only says what it was asked.
class ScenePcMenu final : public BubbleMenuPcController {
 public:
  // Both handlers may be empty, so they are tested before each call.
  explicit ScenePcMenu(BubbleMenuServices::MenuHandlers handlers) : _handlers(std::move(handlers)) {}
  bool isOpen() const override { return _open; }
  void open(const BubbleMenuPcOpenArguments& arguments) override {
    // Set before the handler runs, so that a handler asking isOpen() already gets the new answer.
    // close() keeps the same order, and reports even when nothing was open.
    _open = true;
    sceneLine({{u"event"_s, u"pcMenuOpen"_s},
               {u"menuOutType"_s, arguments.menuOutType == MenuOutTpye::left ? u"left"_s : u"none"_s},
               {u"isForceCol"_s, arguments.isForceCol}});
    if (_handlers.onOpen) _handlers.onOpen();
  }
  void close() override {
    _open = false;
    sceneLine({{u"event"_s, u"pcMenuClose"_s}});
    if (_handlers.onClose) _handlers.onClose();
  }

 private:
  BubbleMenuServices::MenuHandlers _handlers;
  bool _open = false;
};

class SceneServices final : public BubbleMenuServices {
 public:
  // The handlers are moved into whichever menu is built, real or reporting, so opening and closing
  // reach the toolbar either way.
  std::shared_ptr<BubbleMenuPcController> pcMenuAnchor(QWidget* bubble, const BubbleMenuData& data,
                                                       MenuHandlers handlers) override {
    // The menu states show the real cascade; the others only say what the toolbar asked.
    if (realMenus) return BubbleMenuServices::pcMenuAnchor(bubble, data, std::move(handlers));
    return std::make_shared<ScenePcMenu>(std::move(handlers));
  }
  void trackPage(const QString& page, const QString& action) override {
    sceneLine({{u"event"_s, u"track"_s}, {u"clientPage"_s, page}, {u"action"_s, action}});
  }
  // Both switches are read at the moment the toolbar asks for a menu or panel, so main sets them
  // before it creates the toolbar.
  bool realMenus = false;
  bool realMobileHost = false;
  QWidget* mobileHostPanel(QWidget* parent, const BubbleMenuData& data, std::function<void()> close,
                           MenuHandlers handlers, QPointF bubbleOffset) override {
    // The mobile-host cascade state shows the real control buttons and their menus.
    if (realMobileHost) {
      return BubbleMenuServices::mobileHostPanel(parent, data, std::move(close), std::move(handlers), bubbleOffset);
    }
    // The parent owns this empty panel. It uses neither close nor the handlers, so it reports no
    // opening or closing of its own.
    auto* panel = new QWidget(parent);
    panel->setObjectName(u"sceneMobileHostContent"_s);
    return panel;
  }
  // Hands out the address of a member, which stays valid as long as this object does; main keeps a
  // shared pointer to it until after the window is gone.
  ChangeFullScreenProvider* fullScreenProvider() override { return &provider; }
  void setSystemCursor(Cursor cursor) override {
    sceneLine({{u"event"_s, u"cursor"_s}, {u"cursor"_s, int(cursor)}});
  }
  // Shares the event name "track" with trackPage, but fills in a fixed page and adds a value, so a
  // reader can tell the two apart by the "value" key.
  void track(const QString& action, const QString& value) override {
    sceneLine({{u"event"_s, u"track"_s}, {u"clientPage"_s, u"远程电脑桌面_悬浮球"_s}, {u"action"_s, action},
               {u"value"_s, value}});
  }

  ChangeFullScreenProvider provider;
};

// The order matters: main clicks cell 0 to open the menu and hovers cell 2 for the recording
// tooltip, and the recording entry is adjusted below by its index.
BubbleMenuItemList sceneIcons() {
  auto icon = [](int glyph, BubbleMenuTapType tap, const QString& tip) {
    return std::make_shared<BubbleMenuItemModel>(
        BubbleMenuItemModel{.title = tip, .iconData = PexaIconData(glyph), .tipText = tip, .tapType = tap});
  };
  BubbleMenuItemList list{icon(59225, BubbleMenuTapType::menuTool, u"Menu"_s),
                          icon(59315, BubbleMenuTapType::menuKeyboard, u"Keyboard"_s),
                          icon(59167, BubbleMenuTapType::menuRecording, u"Recording"_s),
                          icon(59232, BubbleMenuTapType::privacyScreen, u"Privacy screen"_s),
                          icon(59361, BubbleMenuTapType::quit, u"Exit"_s)};
  BubbleMenuItemModel& recording = *list[2];
  recording.isMenuIng = true;
  recording.showIngWidget = true;
  // A start time in whole seconds, so the milliseconds are divided by 1000. 3661 seconds back is 1
  // hour, 1 minute and 1 second, which gives hours, minutes and seconds each a value other than
  // zero.
  recording.value = vn::toolkit::nowMs() / 1000 - 3661;
  recording.expandTipTextBuilder = [](const AppLocalizations&) {
    return std::optional<QString>(u"Click icon to stop recording"_s);
  };
  list[1]->showBadge = true;
  return list;
}

// The toolbar's menus: three levels, and one row of every kind the rows draw themselves.
BubbleMenuItemList sceneMenus(bool everyKind) {
  using M = BubbleMenuItemModel;
  // make_shared cannot take a braced list with named fields, so the lambda receives a finished
  // model and moves it into the shared one. The same helper appears wherever entries are built.
  auto make = [](M m) { return std::make_shared<M>(std::move(m)); };
  // Built from the inside out, since each list goes into the entry that opens it: Quality opens
  // this one, Display opens the next.
  BubbleMenuItemList quality{make({.title = u"High"_s}), make({.title = u"Balanced"_s}), make({.title = u"Low"_s})};
  BubbleMenuItemList display{make({.title = u"Screen 1"_s, .value = true, .type = BubbleMenuType::selectedGreen}),
                             make({.title = u"Quality"_s, .showArrow = true, .subList = quality})};
  // The titles serve as keys: main finds "Display" and "Quality" by them to open the submenus, and
  // "Recording" to show its tip. Renaming one here means renaming it there.
  BubbleMenuItemList list{make({.id = 100, .title = u"Display"_s, .showArrow = true, .subList = display}),
                          make({.title = u"Audio"_s, .showArrow = true,
                                .subList = {make({.title = u"Sound"_s, .value = true, .type = BubbleMenuType::switches})}}),
                          make({.type = BubbleMenuType::divider}),
                          make({.title = u"Recording"_s,
                                .hoverTipTextBuilder = [](const AppLocalizations&) {
                                  return std::optional<QString>(u"Not available in this session"_s);
                                },
                                .disabled = true}),
                          make({.title = u"Quit"_s, .iconData = PexaIconData(59361)})};
  if (!everyKind) return list;
  QList<BubbleMenuGroupModel> screens;
  // Labels count from 1 and values from 0, so "Screen 1" carries 0. The first grid below is given
  // the single value 1, the one "Screen 2" carries; the second takes a list of values and just the
  // first two screens.
  for (int i = 0; i < 4; ++i) screens.append({.optionLabel = u"Screen %1"_s.arg(i + 1), .value = i});
  return {make({.title = u"Section"_s, .type = BubbleMenuType::label}),
          make({.title = u"Resolution"_s, .valueLabel = u"1920x1080"_s, .showArrow = true}),
          make({.title = u"Sound"_s, .value = true, .type = BubbleMenuType::switches}),
          make({.title = u"Mute"_s, .value = true, .type = BubbleMenuType::selectedGreen}),
          make({.title = u"Smooth"_s, .value = true, .type = BubbleMenuType::normalCheckedV2}),
          make({.title = u"Lock on exit"_s, .value = true, .type = BubbleMenuType::settingCheckBox}),
          make({.title = u"Presets"_s, .type = BubbleMenuType::labelButton,
                .labelList = {make({.title = u"Reset"_s})}}),
          make({.type = BubbleMenuType::divider}),
          make({.value = 1, .type = BubbleMenuType::screenGrid, .list = screens}),
          make({.value = QVariantList{0}, .type = BubbleMenuType::screenGridV2, .list = screens.mid(0, 2)}),
          make({.title = u"New mode"_s, .type = BubbleMenuType::normalBeta}),
          make({.title = u"Badge"_s, .showBadge = true})};
}

// One entry of each kind with its own controls, in two menus that each fit the window.
BubbleMenuItemList sceneKinds(bool controls, const std::shared_ptr<BubbleHoveredValueNotifier>& hovered) {
  using M = BubbleMenuItemModel;
  using O = BubbleMenuGroupModel;
  auto make = [](M m) { return std::make_shared<M>(std::move(m)); };
  // The first menu holds the kinds that pick from options, the second the sliders, the folded rows
  // and the screen layout. The notifier is used in the second alone and must not be null there.
  if (!controls) {
    // A row's value refers to an option's value, not to its position: the segment row below starts
    // with 1, "Clear", and the scrolling one with 60, the second of its four.
    QList<O> qualities{{.optionLabel = u"Smooth"_s, .value = 0}, {.optionLabel = u"Clear"_s, .value = 1},
                       {.optionLabel = u"HD"_s, .value = 2}};
    QList<O> fps{{.optionLabel = u"30"_s, .value = 30}, {.optionLabel = u"60"_s, .value = 60},
                 {.optionLabel = u"90"_s, .value = 90}, {.optionLabel = u"120"_s, .value = 120}};
    QList<O> grid{{.optionLabel = u"Auto"_s, .value = 0}, {.optionLabel = u"2K"_s, .value = 1},
                  {.optionLabel = u"4K"_s, .value = 2, .goldWhenSelected = true}};
    QList<O> scale{{.optionLabel = u"Fit window"_s, .value = 0}, {.optionLabel = u"Original size"_s, .value = 1}};
    return {make({.title = u"Options"_s, .type = BubbleMenuType::label}),
            make({.value = 1, .type = BubbleMenuType::segment, .list = qualities}),
            make({.value = 60, .type = BubbleMenuType::scrollSegment, .list = fps}),
            make({.value = 2, .type = BubbleMenuType::settingSection, .list = grid, .itemsPerRow = 3}),
            make({.value = 1, .type = BubbleMenuType::checked, .list = scale}),
            make({.value = 0, .type = BubbleMenuType::checkedV2, .list = scale}),
            make({.type = BubbleMenuType::buttons,
                  .background = QColor::fromRgba(0x143773F5),
                  .subList = {make({.title = u"Record"_s, .isMenuIng = true}), make({.title = u"Screenshot"_s})}})};
  }
  // Ten divisions from 0.5 to 1.5 make steps of 0.1, so the value 1.2 used below is the seventh
  // step. Both bitrate rows share this model; one of them is disabled, which leaves a single
  // enabled track for the report in main.
  BubbleSegSliderModel bitrate{
      .divisions = 10, .min = 0.5, .max = 1.5,
      .scaleLabels = {[](const AppLocalizations& l) { return std::optional<QString>(l.rdMenuDesktopBitrateSpeed()); },
                      [](const AppLocalizations& l) { return std::optional<QString>(l.rdMenuDesktopBitrateBalance()); },
                      [](const AppLocalizations& l) { return std::optional<QString>(l.rdMenuDesktopBitrateQuality()); }}};
  // Two equal screens side by side: the second starts at x 1920, where the first ends.
  auto details = std::make_shared<QList<RDisplayDetail>>(QList<RDisplayDetail>{
      {.x = 0, .y = 0, .width = 1920, .height = 1080}, {.x = 1920, .y = 0, .width = 1920, .height = 1080}});
  // Set before the rows are built, so the layout row finds a hovered value from the start.
  hovered->setValue(1);
  return {make({.type = BubbleMenuType::collapsed,
                .collapsedList = {make({.title = u"Folded row"_s}), make({.title = u"Another"_s})},
                .collapseTipTextBuilder = [](const AppLocalizations&) { return std::optional<QString>(u"Show less"_s); },
                .isExpanded = true}),
          make({.title = u"Bitrate"_s, .value = 1.2, .type = BubbleMenuType::segSlider, .segSlider = bitrate}),
          make({.title = u"Bitrate (game mode only)"_s, .value = 1.0, .type = BubbleMenuType::segSlider,
                .hoverTipTextBuilder = [](const AppLocalizations& l) {
                  return std::optional<QString>(l.rdMenuDesktopBitrateDisableTips());
                },
                .disabled = true, .segSlider = bitrate}),
          make({.title = u"Volume"_s, .value = 60, .type = BubbleMenuType::slider}),
          make({.title = u"Screen layout"_s, .type = BubbleMenuType::screenLayout, .screenDetails = details,
                .hoveredValueNotifier = hovered}),
          make({.title = u"Split screen"_s, .value = false, .type = BubbleMenuType::splitScreenSwitch,
                .disabled = true, .autoCloseMenu = false})};
}

// Opens the submenu of the entry titled `title` in the open cascade.
bool sceneOpenSubmenu(QWidget* window, const QString& title) {
  // The search covers the whole window, so the submenu's button must exist already: the panel
  // holding it has to be open first. False means that no such button was found.
  for (BubbleSubmenuButton* button : window->findChildren<BubbleSubmenuButton*>()) {
    // A button without an item is skipped. An entry without a title holds an empty optional, which
    // never equals a string.
    if (button->item() && button->item()->options().model->title == title) {
      // This is a toggle: a second call for the same title would ask the open submenu to close.
      button->toggleShowMenu();
      return true;
    }
  }
  return false;
}

// Looks panels up by object name at any depth and leaves out hidden ones, so a closed panel that
// still exists is not counted.
QJsonArray scenePanels(QWidget* window, const char* name) {
  QJsonArray panels;
  for (QWidget* panel : window->findChildren<QWidget*>(QString::fromLatin1(name))) {
    if (panel->isVisible()) panels.append(sceneRect(panel, window));
  }
  return panels;
}

// The events go to the toolbar, not to the target, which merely supplies the point: its centre,
// taken through global coordinates into the toolbar's own. sendEvent delivers at once, so the
// press and release can live on the stack and have both been handled on return. The real pointer
// does not move.
void sceneClick(PexaBubbleMenu* menu, QWidget* target) {
  const QPointF at = menu->mapFromGlobal(target->mapToGlobal(QPointF(target->width() / 2.0, target->height() / 2.0)));
  QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(menu, &press);
  // A release carries the buttons still held after it, hence NoButton here where the press has the
  // left one.
  QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(menu, &release);
}

// Accepts null, so a cell or tooltip that was not found can be passed straight in. No matching
// leave is sent: the widget stays hovered as far as this event goes.
void sceneEnter(QWidget* widget) {
  if (widget == nullptr) return;
  QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(widget, &event);
}

// Reports the bubble's rectangle and form after every move or change of form.
class SceneStateReporter final : public QObject {
 public:
  // The toolbar is both parent and watched object, so the reporter goes when the toolbar goes.
  SceneStateReporter(PexaBubbleMenu* menu, QWidget* window) : QObject(menu), _menu(menu), _window(window) {
    menu->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) {
      // A change of form can bring a resize and a move together. The first event starts a timer of
      // zero length and the rest are absorbed, so one line comes out, with the rectangle and form
      // as they are once control is back in the event loop.
      if (!_pending) {
        _pending = true;
        QTimer::singleShot(0, this, [this] {
          // Cleared before the line is made, so that a later change starts a new report.
          _pending = false;
          sceneLine({{u"event"_s, u"state"_s},
                     {u"edge"_s, sceneEdge(_menu->edge())},
                     {u"unfoldedByHover"_s, _menu->unfoldedByHover()},
                     {u"column"_s, _menu->isForceCol()},
                     {u"bubble"_s, sceneRect(_menu, _window)}});
        });
      }
    }
    // The toolbar must still receive its events; true would swallow them.
    return false;
  }

 private:
  PexaBubbleMenu* _menu;
  QWidget* _window;
  bool _pending = false;
};

// With VN_BUBBLE_SCENE_TRACE set: the pointer's comings and goings on the toolbar's parts.
class SceneHoverTrace final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Installed on the application, it sees the events of its objects in the main thread, so the
  // filter on type and class name keeps the output short. className() gives the nearest class that
  // has its own meta-object, and false passes the event on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
      const QString name = QString::fromLatin1(watched->metaObject()->className());
      if (name.startsWith(u"Bubble"_s) || name == u"PexaBubbleMenu"_s) {
        sceneLine({{u"event"_s, event->type() == QEvent::Enter ? u"enter"_s : u"leave"_s}, {u"widget"_s, name}});
      }
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_BUBBLE_SCENE_STATE", u"row"_s);
  const bool dark = qEnvironmentVariable("VN_BUBBLE_SCENE_THEME") == u"dark"_s;
  // The scope has to last for the whole run, as texts are also looked up later, when menus open.
  LocalizationScope texts(vn::l10n::Locale::fromString(u"en"_s));
  PexaIconFonts::ensureLoaded();
  auto services = std::make_shared<SceneServices>();
  const bool kinds = state.startsWith(u"kinds"_s);
  // "tip", "items" and the "kinds" states count as cascades too: they use real menus and get the
  // click that opens the root. The submenus are opened just for names that begin with "cascade".
  const bool cascade = state.startsWith(u"cascade"_s) || state == u"tip"_s || state == u"items"_s || kinds;
  auto hoveredScreen = std::make_shared<BubbleHoveredValueNotifier>();
  const bool sheet = state.startsWith(u"sheet"_s);
  services->realMenus = cascade;
  const bool mobileCascade = state == u"mobile-cascade"_s;
  services->realMobileHost = mobileCascade;
  BubbleMenuServices::install(services);

  // Declared before the window, so it is destroyed after the window and the theme that is handed
  // its address. The bus path leads nowhere, which keeps the desktop's own setting out of the
  // scene.
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  QWidget window;
  window.setWindowTitle(u"vn-bubble-menu-scene"_s);
  // The one upright window, for the sheet at the bottom. The size is fixed so that coordinates
  // known to the tests stay valid.
  const QSize windowSize = state == u"sheet-bottom"_s ? QSize(400, 800) : QSize(1280, 800);
  window.setFixedSize(windowSize);
  window.setAutoFillBackground(true);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  auto* titleBar = new QWidget(&window);
  titleBar->setAttribute(Qt::WA_StyledBackground);
  titleBar->setStyleSheet(dark ? u"background: #232324;"_s : u"background: #F2F3F5;"_s);
  titleBar->setGeometry(0, 0, windowSize.width(), 32);
  auto* body = new QWidget(&window);
  // The body starts below the title bar and is 1280 x 768 in the wide window. It is the toolbar's
  // parent.
  body->setGeometry(0, 32, windowSize.width(), windowSize.height() - 32);
  auto* picture = new ScenePicture(body);
  picture->setGeometry(body->rect());

  PexaBubbleMenu::Inputs inputs;
  inputs.isPc = state != u"mobile-panel"_s && !mobileCascade && !sheet;
  if (cascade || sheet) inputs.menuData.menuList = sceneMenus(state == u"items"_s || sheet);
  // Has to follow the line above: a "kinds" state is also a cascade, so it first receives the
  // common menu and then has it replaced here.
  if (kinds) inputs.menuData.menuList = sceneKinds(state == u"kinds-controls"_s, hoveredScreen);
  // The comparison and the flag are joined before the choice: "items" and the "kinds" states get
  // 304, the others 200.
  inputs.menuData.menuWidth = state == u"items"_s || kinds ? 304 : 200;
  // Must match the height of the title bar and the top of the body set above.
  inputs.menuData.bodyTitleBarHeight = 32;
  inputs.isMobileToMobile = state == u"mobile-panel"_s || mobileCascade;
  if (mobileCascade) {
    using M = BubbleMenuItemModel;
    auto make = [](M m) { return std::make_shared<M>(std::move(m)); };
    BubbleMenuItemList keys{make({.title = u"Esc"_s}), make({.title = u"Tab"_s}),
                            make({.title = u"Combinations"_s, .showArrow = true, .subWidth = 288,
                                  .subList = {make({.title = u"Ctrl + Alt + Del"_s}), make({.title = u"Alt + F4"_s})}})};
    inputs.menuData.controlMobileBottonList = {
        make({.title = u"Keys"_s, .showArrow = true, .subWidth = 200, .subList = keys, .alignmentOffsetY = 12}),
        make({.title = u"Sound"_s, .value = true, .type = BubbleMenuType::switches}),
        make({.type = BubbleMenuType::buttons, .subList = {make({.title = u"Home"_s}), make({.title = u"Back"_s})}})};
  }
  inputs.showGradient = true;
  inputs.menuData.expandMenuIconList = sceneIcons();
  inputs.menuData.tapHandler = [](const std::shared_ptr<BubbleMenuItemModel>& item) {
    sceneLine({{u"event"_s, u"tap"_s},
               {u"title"_s, item->title.value_or(QString())},
               {u"value"_s, QJsonValue::fromVariant(item->value)},
               {u"tapType"_s, item->tapType ? int(*item->tapType) : -1}});
  };
  inputs.onAnchorChanged = [](const BubbleAnchorPointScale& anchor) {
    sceneLine({{u"event"_s, u"onAnchorChanged"_s}, {u"xPointScale"_s, anchor.xPointScale},
               {u"yPointScale"_s, anchor.yPointScale}});
  };
  inputs.onMenuDataChanged = [](const BubbleMenuData& data) {
    sceneLine({{u"event"_s, u"onMenuDataChanged"_s}, {u"data"_s, data.toJson().toJsonObject()}});
  };
  inputs.onScreenSizeChanged = [](const QSizeF& size) {
    sceneLine({{u"event"_s, u"onScreenSizeChanged"_s}, {u"w"_s, size.width()}, {u"h"_s, size.height()}});
  };
  inputs.onMenuOpen = [] { sceneLine({{u"event"_s, u"onMenuOpen"_s}}); };
  inputs.onMenuClose = [] { sceneLine({{u"event"_s, u"onMenuClose"_s}}); };
  // Inputs are moved in, so handlers and data must be complete by now; later code asks the toolbar
  // for its menu data instead. The body owns the toolbar.
  auto* menu = new PexaBubbleMenu(std::move(inputs), body);
  if (qEnvironmentVariableIsSet("VN_BUBBLE_SCENE_TRACE")) application.installEventFilter(new SceneHoverTrace(&application));
  window.show();

  // Once placed: the state asked for, then the report.
  auto* waiting = new QTimer(&window);
  waiting->setInterval(50);
  // Captures by reference outlive this call inside the timers below, which works because main's
  // locals last until exec() returns.
  QObject::connect(waiting, &QTimer::timeout, &window, [&, waiting] {
    if (!menu->isShownYet()) return;
    // Stopped before anything else, so that the steps below run once.
    waiting->stop();
    // Positions are in the body, 1280 x 768, without the title bar. Docking on the right works out
    // to x 1280 - 183 - 2 = 1095 and at the bottom to y 768 - 34 - 2 = 732; on the left and at the
    // top the bar is put 2 from the edge.
    if (state == u"column"_s) menu->_onPanUpdate({100, 400});
    if (state == u"dock-left"_s) menu->_onPanUpdate({2, 300});
    if (state == u"dock-right"_s) menu->_onPanUpdate({1280 - 183 - 2, 300});
    if (state == u"dock-top"_s) menu->_onPanUpdate({500, 2});
    if (state == u"dock-bottom"_s) menu->_onPanUpdate({500, 768 - 34 - 2});
    if (state == u"hover"_s) {
      // The bar first, then the cell, as a real pointer would get there.
      sceneEnter(menu);
      sceneEnter(menu->iconCell(2));
    }
    if (state == u"mobile-panel"_s || mobileCascade) sceneClick(menu, menu->iconCell(0));
    // The control opens at 200 ms and its submenu buttons are toggled at 300, because they can be
    // found only once they have been created.
    if (mobileCascade) {
      QTimer::singleShot(200, &window, [&] {
        const QList<BubbleMenuToMobile*> controls = window.findChildren<BubbleMenuToMobile*>();
        if (!controls.isEmpty()) controls.first()->controller()->open();
      });
      QTimer::singleShot(300, &window, [&] {
        for (BubbleToMobileSubmenuButton* button : window.findChildren<BubbleToMobileSubmenuButton*>()) button->toggleShowMenu();
      });
    }
    // x 1000 is right of the middle at 640, so the menus open towards the left. The move comes
    // before the click at 100 ms, so the menu opens from the new place.
    if (state == u"cascade-rtl"_s) menu->_onPanUpdate({1000, 200});
    if (cascade) {
      QTimer::singleShot(100, &window, [&] { sceneClick(menu, menu->iconCell(0)); });
    }
    if (sheet) {
      // The sheet of the touch layout, opened as the toolbar's menu tool opens it.
      QTimer::singleShot(100, &window, [&] {
        // Static, since a local would be destroyed when this callback returns, and the menu with
        // it.
        static std::unique_ptr<BubbleMenuMobile> sheetMenu;
        // The handlers are left empty, so this opening adds no onMenuOpen line.
        sheetMenu = std::make_unique<BubbleMenuMobile>(menu, menu->menuData(), BubbleMenuServices::MenuHandlers{});
        sheetMenu->controller()->open();
      });
    }
    if (state.startsWith(u"cascade"_s)) {
      // Spaced out after the click at 100 ms: "Quality" sits in the panel that "Display" opens, so
      // its button is not there to be found before that.
      QTimer::singleShot(200, &window, [&] { sceneOpenSubmenu(&window, u"Display"_s); });
      QTimer::singleShot(300, &window, [&] { sceneOpenSubmenu(&window, u"Quality"_s); });
    }
    if (state == u"tip"_s) {
      QTimer::singleShot(200, &window, [&] {
        for (BubbleMenuItem* row : window.findChildren<BubbleMenuItem*>()) {
          if (row->options().model->title != u"Recording"_s) continue;
          // The enter event goes to the tooltip inside the row, not to the row itself; the
          // disabled "Recording" row has the text for it.
          if (auto* tip = row->findChild<PcMenuNormalTextTooltip*>()) sceneEnter(tip);
        }
      });
    }
    // Added after the moves above, so those are not reported as changes of state. Changes between
    // here and the report are held back and follow it.
    new SceneStateReporter(menu, &window);
    // Menus are still opening up to 300 ms, so those states wait 1000 ms before they are measured;
    // the rest need just 400.
    QTimer::singleShot(cascade || sheet || mobileCascade ? 1000 : 400, &window, [&] {
      // The enabled segmented slider's track, for a real drag.
      QJsonObject track;
      for (BubbleMenuItemSegmentSlider* slider : window.findChildren<BubbleMenuItemSegmentSlider*>()) {
        // Disabled sliders are passed over. If several were enabled the last would win; if none
        // is, the track stays an empty object.
        if (slider->isDisabledState() || !slider->slider()) continue;
        const QRectF r = slider->slider()->trackRect();
        // trackRect() is in the slider's own coordinates, so its corner is mapped to the window,
        // where a test can aim the pointer.
        const QPoint at = slider->slider()->mapTo(&window, r.topLeft().toPoint());
        track = {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, int(r.width())}, {u"h"_s, int(r.height())}};
      }
      // Arrays are empty when nothing of the kind is visible, so the keys are present in every
      // state. This call also releases the lines held so far.
      sceneReport({{u"panels"_s, scenePanels(&window, "bubbleMenuPanel")},
                   {u"sliderTrack"_s, track},
                   {u"sheets"_s, scenePanels(&window, "bubbleSubMenuMobileDesktop")},
                   {u"window"_s, sceneRect(&window, &window)},
                 {u"bubble"_s, sceneRect(menu, &window)},
                 {u"edge"_s, sceneEdge(menu->edge())},
                 {u"column"_s, menu->isForceCol()},
                 {u"state"_s, state}});
    });
  });
  waiting->start();
  return QApplication::exec();
}
