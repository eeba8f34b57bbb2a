/*
 * Lets a test run a real PexaBubbleMenu against recording services and a clock that moves only
 * when told to. SetUp installs the services before any toolbar exists, make() builds the toolbar
 * with callbacks that append to the fixture's vectors, and settle() runs the events this leaves
 * behind. The PC menu is a recorder as well: it keeps what it was asked to open and calls back the
 * handlers that the toolbar handed to pcMenuAnchor. TearDown takes the toolbar down before it
 * uninstalls the services.
 */
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "bubble_menu_services.h"
#include "change_full_screen_provider.h"
#include "manual_time_source.h"
#include "pexa_bubble_menu.h"
#include "time_source.h"
#include "tooltip/tooltip_controller.h"

// The PC menu as its anchor will open it: what it was asked and whether it is open.
class RecordingPcController final : public BubbleMenuPcController {
 public:
  bool isOpen() const override { return _open; }
  // The state is set and the arguments are stored before the handler runs, so a handler that asks
  // isOpen() or reads the record sees the menu already open.
  void open(const BubbleMenuPcOpenArguments& arguments) override {
    _open = true;
    opened.push_back(arguments);
    if (handlers.onOpen) handlers.onOpen();
  }
  // Each call counts and notifies, even when the menu was not open, so closed is the number of
  // requests rather than of open menus that went away.
  void close() override {
    _open = false;
    ++closed;
    if (handlers.onClose) handlers.onClose();
  }

  // Empty until pcMenuAnchor has been called, hence the checks before each call.
  BubbleMenuServices::MenuHandlers handlers;
  std::vector<BubbleMenuPcOpenArguments> opened;
  int closed = 0;

 private:
  bool _open = false;
};

class RecordingBubbleServices final : public BubbleMenuServices {
 public:
  // Hands out the same controller each time, so a later call replaces the handlers of an earlier
  // one while the record in opened and closed carries on.
  std::shared_ptr<BubbleMenuPcController> pcMenuAnchor(QWidget*, const BubbleMenuData&, MenuHandlers handlers) override {
    pc->handlers = std::move(handlers);
    return pc;
  }
  // Answers without suspending. A test changes the screen size by writing to monitor before the
  // toolbar asks.
  QCoro::Task<QVariantMap> fullScreenMetrics(QWidget*) override {
    const QVariantMap answer = monitor;
    co_return answer;
  }
  ChangeFullScreenProvider* fullScreenProvider() override { return &fullScreen; }
  void setSystemCursor(Cursor cursor) override { cursors.push_back(cursor); }
  void track(const QString& action, const QString& value) override { events.append(action + u'/' + value); }
  void trackPage(const QString& page, const QString& action) override { pageEvents.append(page + u'/' + action); }

  std::shared_ptr<RecordingPcController> pc = std::make_shared<RecordingPcController>();
  QVariantMap monitor{{QStringLiteral("deviceWidth"), 1920}, {QStringLiteral("deviceHeight"), 1080}};
  ChangeFullScreenProvider fullScreen;
  std::vector<Cursor> cursors;
  QStringList events;
  QStringList pageEvents;
};

// A PC session window of 1280 x 800: a 32-high title bar over the body the toolbar floats on.
class BubbleMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BubbleMenuServices::install(services);
    window.resize(1280, 800);
    body = new QWidget(&window);
    body->setGeometry(0, 32, 1280, 768);
    window.show();
  }
  void TearDown() override {
    // The tooltip controller is a singleton that outlives the test, so a drag or a shown bubble
    // left here would carry over into the next one.
    TooltipController::instance().setDragging(false);
    TooltipController::instance().hide();
    menu.reset();
    BubbleMenuServices::install(nullptr);
  }

  static BubbleMenuItemList icons(int count) {
    BubbleMenuItemList list;
    for (int i = 0; i < count; ++i) {
      // The first icon gets the tool tap type and the rest the keyboard one, so a list of two or
      // more holds both kinds.
      list.append(std::make_shared<BubbleMenuItemModel>(BubbleMenuItemModel{
          .title = QStringLiteral("icon %1").arg(i), .iconData = PexaIconData(59361),
          .tipText = QStringLiteral("tip %1").arg(i), .tapType = i == 0 ? BubbleMenuTapType::menuTool
                                                                       : BubbleMenuTapType::menuKeyboard}));
    }
    return list;
  }

  // Makes the toolbar and lets its start-up and first placement run.
  PexaBubbleMenu& make(BubbleMenuItemList list, std::optional<BubbleAnchorPointScale> anchor = std::nullopt,
                       bool withAnchorCallback = true) {
    PexaBubbleMenu::Inputs inputs;
    inputs.menuData.expandMenuIconList = std::move(list);
    inputs.menuData.tapHandler = [this](const std::shared_ptr<BubbleMenuItemModel>& item) { taps.push_back(item); };
    inputs.onAnchorChanged = [this](const BubbleAnchorPointScale& a) { anchors.push_back(a); };
    inputs.onMenuDataChanged = [this](const BubbleMenuData& data) { reported.push_back(data); };
    inputs.onScreenSizeChanged = [this](const QSizeF& size) { screenSizes.push_back(size); };
    inputs.onMenuOpen = [this] { ++menuOpens; };
    inputs.onMenuClose = [this] { ++menuCloses; };
    if (withAnchorCallback) {
      // The captured anchor is copied into a local first, since captures live in the lambda object
      // while locals live in the coroutine's own frame. Without the callback loadAnchor stays
      // empty, which is a different case from a callback that returns no anchor.
      inputs.loadAnchor = [anchor]() -> QCoro::Task<std::optional<BubbleAnchorPointScale>> {
        const std::optional<BubbleAnchorPointScale> saved = anchor;
        co_return saved;
      };
    }
    menu = std::make_unique<PexaBubbleMenu>(std::move(inputs), body);
    clock->advance(0);
    settle();
    return *menu;
  }

  void settle() {
    // Handling one event can post another, so a single pass might leave follow-up work undone.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // Lets the docking flash end.
  void flash() {
    clock->advance(100);
    settle();
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared after clock, which it needs, and before the widgets, so the widgets are destroyed
  // while the manual clock is still installed.
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  std::shared_ptr<RecordingBubbleServices> services = std::make_shared<RecordingBubbleServices>();
  QWidget window;
  QWidget* body = nullptr;
  std::unique_ptr<PexaBubbleMenu> menu;
  std::vector<std::shared_ptr<BubbleMenuItemModel>> taps;
  std::vector<BubbleAnchorPointScale> anchors;
  std::vector<BubbleMenuData> reported;
  std::vector<QSizeF> screenSizes;
  int menuOpens = 0;
  int menuCloses = 0;
};
