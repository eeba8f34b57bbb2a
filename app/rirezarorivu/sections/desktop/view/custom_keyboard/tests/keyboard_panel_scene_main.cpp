// keyboard-panel-scene: the on-screen keyboard panel over a still connected desktop session on the
// stand-in core, below a 32-pixel title bar, as the screen test photographs it.
// VN_KEYBOARD_PANEL_SCENE_STATE is "<state>-<theme>": state "mobile", "desktop" (landscape),
// "portrait" (a 480-wide window), "portraitSymbols" (its second page), "combination" (mode on, left Ctrl chosen, C just tapped),
// "firstUse" (the delete hint) or "shortcut" (seven shortcuts in the list and on the floating
// bar); theme "light" or "dark". Prints the panel's parts
// as window rectangles in one JSON line once they stay put.

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <cstdio>

#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "rd_combinations_button_widget.h"
#include "rd_custom_keyboard_content_wrapper_widget.h"
#include "rd_keyboard_bar_button_p.h"
#include "rd_keyboard_list_vm.h"
#include "rd_keyboard_mode_tab_bar_widget.h"
#include "rd_page_indicator_widget.h"
#include "rd_portrait_keyboard_widget.h"
#include "rd_shortcut_list_item_widget.h"
#include "rd_shortcut_list_widget.h"
#include "rd_shortcut_tab_bar_widget.h"
#include "rd_tappable_item_widget.h"
#include "rd_keyboard_tip_widget.h"
#include "rd_keyboard_widget.h"
#include "remote_desktop_widget.h"
#include "theme_utils.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// Maps the part's origin into the root's coordinates, so nested parts can be compared with each
// other and with pixels of the window picture. A null part and a part hidden by itself or by a
// parent both give only "shown": false, so callers can pass the result of a failed lookup
// unchecked.
QJsonObject rectOf(const QWidget* root, const QWidget* part) {
  if (part == nullptr || !part->isVisibleTo(root)) return {{u"shown"_s, false}};
  const QRect area(part->mapTo(root, QPoint(0, 0)), part->size());
  return {{u"shown"_s, true}, {u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  // Splits at the dash: "combination-dark" gives the state "combination" and the dark look.
  // Without a dash the second section is empty, which means light.
  const QString request = qEnvironmentVariable("VN_KEYBOARD_PANEL_SCENE_STATE", u"mobile-light"_s);
  const QString state = request.section(u'-', 0, 0);
  const bool dark = request.section(u'-', 1, 1) == u"dark"_s;
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));

  StandinHarness::instance();
  PluginManager::instance();
  auto services = std::make_shared<FakePluginMgrServices>();
  services->answerOnSuccess = desktopAnswer();
  services->answers.insert(u"getMainInfo"_s, QCborMap{{u"name"_s, u"main-account"_s}, {u"userId"_s, u"main-user"_s}});
  VnPluginMgrServices::install(services);
  auto vmServices = std::make_shared<FakeVmServices>();
  vmServices->ratio = 1.0;
  RemoteDesktopVMServices::install(vmServices);
  vn::plugins::uikit_texture::install(nullptr);
  vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::two);

  // The prefix covers "portrait" and "portraitSymbols" alike. The heights and bottom edges the
  // screen test expects are worked out from these two window sizes.
  const bool portrait = state.startsWith(u"portrait"_s);
  const QSize size = portrait ? QSize(480, 800) : QSize(1000, 640);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  QWidget window;
  window.setWindowTitle(u"vn-keyboard-panel-scene"_s);
  window.setFixedSize(size);
  window.setAutoFillBackground(true);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  window.setStyleSheet(u"QWidget#titleBar { background: #2b2f38; }"_s);
  auto* titleBar = new QWidget(&window);
  titleBar->setObjectName(u"titleBar"_s);
  titleBar->setAttribute(Qt::WA_StyledBackground);
  titleBar->setGeometry(0, 0, size.width(), 32);

  const QString remoteId = u"KEYBOARD"_s;
  // A failed start skips the wait for success, and neither failure ends the program: the outcome
  // travels in the report as "connected", where the test can fail on it.
  const int started = awaitTask(VNPluginMgr::share().connect(makeHost(remoteId), PluginType::desktop, {}));
  const bool connected = started == 0 && StandinHarness::waitFor([&] {
                           return VNPluginMgr::share().state(PluginType::desktop, remoteId) == PluginState::success;
                         });
  auto* tabs = new MultipleTabMenuController(nullptr, u"tab"_s, {}, &window);
  RemoteDesktopWidget::Params params;
  params.remoteId = remoteId;
  params.pluginType = PluginType::desktop;
  params.windowKeyCode = u"tab"_s;
  params.multipleTabController = tabs;
  auto* session = new RemoteDesktopWidget(std::move(params), &window);
  session->setGeometry(0, 32, size.width(), size.height() - 32);
  window.show();
  auto vm = session->viewModel();
  // The session must have its texture and then a surface size before the keyboard is set up. Both
  // results are dropped, so a timeout still leads to a report.
  StandinHarness::waitFor([&] { return vm->isStartupDone && vm->textureId > 0; });
  StandinHarness::waitFor([&] { return !vm->surfaceViewSize.isEmpty(); }, 3000);

  if (state == u"firstUse"_s) vm->isFirstUseCustomKeyboard = true;
  // "mobile" and "firstUse" match neither this branch nor the next, so they keep the keyboard type
  // the view model starts with.
  if (state == u"desktop"_s || portrait || state == u"combination"_s) {
    vm->setKeyboardType(KeyboardModeType::desktop);
  }
  if (state == u"shortcut"_s) {
    QList<RdKeyboardShortcutModel> shortcuts;
    const QStringList names{u"Copy"_s, u"Paste"_s, u"Undo"_s, u"Find"_s, u"Save"_s, u"Tab"_s, u"Lock"_s};
    for (qsizetype i = 0; i < names.size(); ++i) {
      RdKeyboardShortcutModel shortcut;
      shortcut.id = u"scene"_s + QString::number(i);
      shortcut.name = names[i];
      // Each shortcut joins key 17 with key 65 + i: the first is 17 and 65, the seventh 17 and 71.
      // The names are only labels and do not follow from the codes.
      shortcut.vkCodes = {RdKeyboardListVM::getKeyboardButton(17).sharedKeyModel(),
                          RdKeyboardListVM::getKeyboardButton(65 + int(i)).sharedKeyModel()};
      shortcuts.append(shortcut);
    }
    vm->setCustomShortcutList(shortcuts);
    vm->setIsKeyboardShortcutFloatingEnabled(true);
    vm->setKeyboardType(KeyboardModeType::shortcut);
  }
  // Opened after the type, the shortcut list and the first-use flag are set. The combination keys
  // and the page switch come later, as they act on an open keyboard.
  vm->_openKeyboard();
  if (state == u"combination"_s) {
    vm->setIsCombinationsModeEnabled(true);
    // The mode is on before key 162 is chosen. Key 67 then gets two calls that differ only in the
    // flag, false and then true, which together make one tap.
    vm->toggleSelectedCombinationsKey(RdKeyboardListVM::getKeyboardButton(162), true);
    vm->handleCombinationKeyEvent(RdKeyboardListVM::getKeyboardButton(67), false);
    vm->handleCombinationKeyEvent(RdKeyboardListVM::getKeyboardButton(67), true);
  }
  // Null if the session built no panel. The code below checks for that, so a missing panel is
  // reported as hidden parts.
  auto* panel = session->findChild<RdKeyboardWidget*>();
  if (state == u"portraitSymbols"_s && panel && panel->keyboardArea() && panel->keyboardArea()->portraitKeyboard()) {
    panel->keyboardArea()->portraitKeyboard()->content()->setCurrentPage(1);
  }

  QElapsedTimer settling;
  settling.start();
  QJsonObject lastParts;
  int steadyTicks = 0;
  auto* settle = new QTimer(&window);
  settle->setInterval(100);
  // Capturing main's locals by reference holds because the timer fires only while main waits in
  // exec(). The children are looked up again on each tick, since they may appear or be replaced
  // while the panel settles.
  QObject::connect(settle, &QTimer::timeout, &window, [&] {
    auto* bar = panel ? panel->tabBar() : nullptr;
    auto* area = panel ? panel->keyboardArea() : nullptr;
    auto* tip = panel ? panel->findChild<RdKeyboardTipWidget*>(u"rdKeyboardTip"_s) : nullptr;
    auto* shortcutBar = panel ? panel->findChild<RdShortcutTabBarWidget*>() : nullptr;
    // The cast gives null unless the area shows the shortcut list, so "shortcutItems" is -1
    // without a list and 0 for an empty one.
    auto* list = area ? qobject_cast<RdShortcutListWidget*>(area->content()) : nullptr;
    const QJsonObject parts{
        {u"panel"_s, rectOf(&window, panel)},
        {u"tabBar"_s, rectOf(&window, bar)},
        {u"modeSwitch"_s, rectOf(&window, bar ? bar->modeSwitch() : nullptr)},
        {u"deleteButton"_s, rectOf(&window, bar ? bar->deleteButton() : nullptr)},
        {u"collapseButton"_s, rectOf(&window, bar ? bar->collapseButton() : nullptr)},
        {u"combinationButton"_s, rectOf(&window, bar ? bar->combinationsButton() : nullptr)},
        {u"area"_s, rectOf(&window, area)},
        {u"content"_s, rectOf(&window, area ? area->content() : nullptr)},
        {u"tip"_s, rectOf(&window, tip)},
        {u"shortcutBar"_s, rectOf(&window, shortcutBar)},
        {u"firstChip"_s, rectOf(&window, shortcutBar && !shortcutBar->chips().isEmpty() ? shortcutBar->chips().first() : nullptr)},
        {u"firstItem"_s, rectOf(&window, list && !list->items().isEmpty() ? list->items().first() : nullptr)},
        {u"shortcutItems"_s, list ? int(list->items().size()) : -1},
        {u"surface"_s, rectOf(&window, session->findChild<QWidget*>(u"surfaceView"_s))}};
    // The first tick compares with an empty object and counts 0, so three steady ticks are reached
    // at the fourth, after about 400 ms. The 600 ms floor below therefore decides when nothing
    // moves.
    steadyTicks = parts == lastParts ? steadyTicks + 1 : 0;
    lastParts = parts;
    const bool slid = !panel || vm->keyboardType == KeyboardModeType::mobile || panel->slideValue() >= 1.0;
    // Steady rectangles are not enough while the panel has yet to slide fully in. After 5000 ms
    // the report goes out regardless, so a stuck scene gives the test values to fail on.
    if ((steadyTicks < 3 || settling.elapsed() < 600 || !slid) && settling.elapsed() < 5000) return;
    // Stopping the timer keeps it to one report. The window stays open afterwards so it can be
    // photographed.
    settle->stop();
    QJsonObject report = parts;
    // These values are added after the comparison, so they play no part in deciding whether the
    // scene is steady.
    report.insert(u"connected"_s, connected);
    report.insert(u"hasField"_s, panel && panel->hiddenField() != nullptr);
    report.insert(u"tipText"_s, tip && tip->text() ? *tip->text() : QString());
    report.insert(u"tipType"_s, panel ? keyboardTipTypeText(panel->tipType()) : QString());
    report.insert(u"slide"_s, panel ? panel->slideValue() : -1);
    const auto* drawn = panel && panel->keyboardArea() ? panel->keyboardArea()->portraitKeyboard() : nullptr;
    // -1 means that no portrait keyboard is drawn, which keeps it apart from page 0, the first
    // page.
    report.insert(u"page"_s, drawn ? drawn->content()->indicator()->currentIndex() : -1);
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // The process goes on running and a piped stdout is buffered, so without the flush the reader
    // could wait for a line that never arrives.
    std::fflush(stdout);
  });
  settle->start();
  const int code = QApplication::exec();
  // Deleted by hand while the application and the objects declared above still live. Deleting a
  // child also takes it out of the window, so the window does not delete it again.
  delete session;
  return code;
}
