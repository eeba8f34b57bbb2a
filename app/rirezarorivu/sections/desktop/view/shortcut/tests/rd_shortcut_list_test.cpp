// The shortcut list and the floating bar over a session on the stand-in core: pages, header,
// edit mode with deletes and reordering drops, edge zones turning pages, one held shortcut at a
// time, and photographs of the states.
#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QDropEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <cmath>

#include "app_main_windows_listener_manager.h"
#include "switch/pexa_switch.h"
#include "input/pexa_input.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "rd_add_shortcut_widget.h"
#include "rd_keyboard_key_button_widget.h"
#include "rd_keyboard_list_vm.h"
#include "vn_plugin_mgr.h"
#include <QtWidgets/QLineEdit>
#include "rd_menu_fixture.h"
#include "rd_page_indicator_widget.h"
#include "rd_shortcut_list_header_widget.h"
#include "rd_shortcut_list_item_widget.h"
#include "rd_shortcut_list_widget.h"
#include "rd_shortcut_tab_bar_widget.h"
#include "rd_shortcut_view_services.h"
#include "rd_soft_keyboard_sizing.h"
#include "rd_tappable_item_widget.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

// Fixture that puts the widgets under one shown root window, with the session, theme and clock
// under the test's control. Calls to the neighbours end up in plain counters and lists
// (`addOpened`, `events`, `toasts`, `floatingMessages`), which the cases read back after sending
// input. Key presses are read from the harness through `keys()`.
class ShortcutListTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Records the payload of each floating-bar switch message and answers null. The lambda
    // captures the fixture, so TearDown has to clear the manager before the fixture goes away.
    AppMainWindowsListenerManager::share().addMethodListener(
        u"setKeyboardShortcutFloatingEnabled"_s, [this](QCborMap payload) -> QCoro::Task<QCborValue> {
          floatingMessages.append(payload);
          co_return QCborValue(QCborValue::Null);
        });
    // `chipBackdrop` is left empty on purpose of the install rule: it takes the owners' member or
    // the default, while the three set here report to the fixture.
    RdShortcutViewServices services;
    services.openAddShortcut = [this](QWidget*, std::shared_ptr<RemoteDesktopVM>) { ++addOpened; };
    services.trackEvent = [this](const QString& action, const QString& value) { events << action + u"/"_s + value; };
    services.toast = [this](QWidget*, const QString& message) { toasts << message; };
    RdShortcutViewServices::install(services);
    brightness = std::make_unique<vn::platform::PlatformBrightness>(u"unix:path=/nonexistent"_s);
    root = std::make_unique<QWidget>();
    root->resize(760, 420);
    look = new PexaTheme(root.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                         brightness.get());
    // The keyboard panel's grey, which the list and the bar sit on.
    setPanel(QColor::fromRgb(0xD5D8DE));
    // A child widget's isVisible() is true only when its ancestors are shown too, so the
    // visibility checks in the cases depend on this call.
    root->show();
  }
  // Fills root through its palette; autoFillBackground is needed for the Window colour to be
  // painted behind the children.
  void setPanel(const QColor& colour) {
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, colour);
    root->setPalette(palette);
  }
  // Takes things down in reverse: root goes first because the theme built on it was given a raw
  // pointer to `brightness`, which must outlive it. `look` is left dangling after this and must
  // not be used.
  void TearDown() override {
    root.reset();
    brightness.reset();
    // Installing an empty set replaces the lambdas that capture this fixture, so a later test
    // can't call into a destroyed object.
    RdShortcutViewServices::install({});
    AppMainWindowsListenerManager::share().clear();
    MenuTest::TearDown();
  }
  // Makes a session with `count` shortcuts, each of key 17 plus one letter key. The serial number
  // in the remote id keeps several sessions within one test apart.
  std::shared_ptr<RemoteDesktopVM> session(int count) {
    auto vm = hostVm(u"SL"_s + QString::number(++sessions), u"windows"_s);
    QCoreApplication::processEvents();
    QList<RdKeyboardShortcutModel> list;
    for (int i = 0; i < count; ++i) {
      RdKeyboardShortcutModel shortcut;
      // The id stays unique past 26 shortcuts while the name repeats: index 0 gives id A0 and name
      // A, index 26 gives id A1 and again name A. Checks on a list longer than 26 should therefore
      // compare ids.
      shortcut.id = QString(QChar(u'A' + (i % 26))) + QString::number(i / 26);
      shortcut.name = QString(QChar(u'A' + (i % 26)));
      shortcut.vkCodes = {RdKeyboardListVM::getKeyboardButton(17).sharedKeyModel(),
                          RdKeyboardListVM::getKeyboardButton(65 + (i % 26)).sharedKeyModel()};
      list.append(shortcut);
    }
    vm->setCustomShortcutList(list);
    // Taken after the list is stored, so that `keys()` starts counting from here. Each call moves
    // the mark, so a second session in the same test hides the key calls made before it.
    mark = harness().mark();
    return vm;
  }
  static QStringList names(const RemoteDesktopVM& vm) {
    QStringList list;
    for (const auto& shortcut : vm.customShortcutList) list << shortcut.name;
    return list;
  }
  // Plays a drag by sending the events straight to the target, without a pointer or a QDrag.
  // sendEvent returns after delivery, so the mime data can live on the stack. Without `drop`
  // nothing ends the drag: no leave event follows, and the target stays in its hovered state,
  // which the edge-timer case relies on.
  static void dragOver(QWidget* target, const QString& id, qsizetype index, bool drop = false) {
    QMimeData mime;
    mime.setData(QString::fromLatin1(ShortcutDragData::kMimeType), ShortcutDragData{id, index}.encode());
    const QPointF centre = QRectF(target->rect()).center();
    QDragEnterEvent enter(centre.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(centre.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    if (drop) {
      QDropEvent dropEvent(centre, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &dropEvent);
    }
  }
  // Saves a picture of the widget and checks that something was drawn. It advances the test clock
  // by 400, so a case that measures time must not call it in the middle of a measurement.
  void photograph(QWidget& widget, const QString& name) {
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    // The keys' look changes run on the test clock: they finish before the picture.
    clock->advance(400);
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    // Under a virtual display (the screen test runs these cases there) the pictures get their own names.
    const QString suite = QGuiApplication::platformName() == u"xcb"_s ? u"ShortcutScreenTest."_s : u"ShortcutListTest."_s;
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    // Not blank: more than one colour on the picture.
    QSet<QRgb> colours;
    // Samples every third pixel of every third row, which is enough to tell a drawn widget from a
    // flat one. The check below needs at least three different colours, and as an EXPECT it lets
    // the case go on after a failure.
    for (int y = 0; y < image.height(); y += 3) {
      for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 2) << name.toStdString();
  }
  // The arguments of each key call since the last `session()`, in the order sent; element 1 of an
  // entry is the key code.
  QList<QJsonArray> keys() const { return harness().argsOf(mark, u"control_desktop_send_key_with_vkey"_s); }

  std::unique_ptr<vn::platform::PlatformBrightness> brightness;
  std::unique_ptr<QWidget> root;
  PexaTheme* look = nullptr;
  int sessions = 0;
  int addOpened = 0;
  QStringList events;
  QStringList toasts;
  QList<QCborMap> floatingMessages;
  qint64 mark = 0;
};

TEST_F(ShortcutListTest, HeaderHeightsFollowTheAvailableHeight) {
  // With two pages, 22 of the 380 are set aside first, and the header takes 7/38 of the remaining
  // 358, which is 65.947.
  EXPECT_NEAR(RdShortcutListWidget::headerHeightFor(380, 2), 358.0 * 7 / 38, 1e-9);
  EXPECT_NEAR(RdShortcutListWidget::headerHeightFor(380, 2), 65.9, 0.05);
  // The share of 100 would be about 18, so the minimum of 36 applies. With 20 available even that
  // minimum does not fit, and the header is cut to the 20 there are.
  EXPECT_EQ(RdShortcutListWidget::headerHeightFor(100, 1), 36);
  EXPECT_EQ(RdShortcutListWidget::headerHeightFor(20, 1), 20);
}

TEST_F(ShortcutListTest, NoShortcutsShowAnAddShortcutAreaThatOpensTheAddPage) {
  auto vm = session(0);
  RdShortcutListWidget list(vm, root.get());
  list.resize(720, 300);
  list.show();
  ASSERT_TRUE(list.emptyState()->isVisible());
  EXPECT_FALSE(list.header()->isVisible());
  EXPECT_EQ(list.emptyState()->findChild<QLabel*>(u"emptyText"_s)->text(), u"Add Shortcut"_s);
  photograph(list, u"empty"_s);
  // The click goes to the area itself, not to its label, so the whole area has to act as the
  // button.
  QTest::mouseClick(list.emptyState(), Qt::LeftButton, {}, list.emptyState()->rect().center());
  EXPECT_EQ(addOpened, 1);
}

TEST_F(ShortcutListTest, TwentyOneShortcutsMakeTwoPagesWithDotsAndTheGridIsFiveByFour) {
  auto vm = session(21);
  RdShortcutListWidget list(vm, root.get());
  list.resize(720, 380);
  list.show();
  EXPECT_EQ(list.pageCount(), 2);
  EXPECT_TRUE(list.indicator()->isVisible());
  EXPECT_EQ(list.indicator()->count(), 2);
  EXPECT_EQ(list.header()->height(), 66);
  // `items()` holds the cells of the current page: 20 of the 21 here, and the last one after the
  // page turn. `inputs().index` counts through the whole list, so the single cell on page two has
  // index 20, not 0.
  ASSERT_EQ(list.items().size(), 20);
  const auto first = list.items()[0]->geometry();
  // With five columns, cell 5 starts the second row: the same x as cell 0 and a larger y.
  const auto sixth = list.items()[5]->geometry();
  EXPECT_EQ(sixth.x(), first.x());
  EXPECT_GT(sixth.y(), first.y());
  EXPECT_EQ(list.items()[4]->inputs().index, 4);
  // The edge zones serve dragging, so they stay hidden outside edit mode even when there is a
  // second page.
  EXPECT_FALSE(list.edgeZone(false)->isVisible());
  photograph(list, u"page1"_s);
  list.animateToPage(1);
  // The page change is awaited rather than read at once, since the cells checked next belong to
  // the new page.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return list.currentPage() == 1; }));
  ASSERT_EQ(list.items().size(), 1);
  EXPECT_EQ(list.items()[0]->inputs().index, 20);
  photograph(list, u"page2"_s);

  // The boundary case: exactly 20 shortcuts still fit on one page, so there are no dots. At a
  // height of 100 the header falls back to its minimum of 36.
  RdShortcutListWidget one(session(20), root.get());
  one.resize(720, 100);
  one.show();
  EXPECT_EQ(one.pageCount(), 1);
  EXPECT_FALSE(one.indicator()->isVisible());
  EXPECT_EQ(one.header()->height(), 36);
}

TEST_F(ShortcutListTest, APressSendsTheKeysAndWhileHeldAnotherCellSendsNothing) {
  auto vm = session(5);
  RdShortcutListWidget list(vm, root.get());
  list.resize(720, 300);
  list.show();
  RdTappableItemWidget* a = list.items()[0]->button();
  RdTappableItemWidget* b = list.items()[1]->button();
  QTest::mousePress(a, Qt::LeftButton, {}, a->rect().center());
  EXPECT_EQ(list.pressedShortcutId(), u"A0"_s);
  EXPECT_FALSE(b->options().enabled);
  // QTest delivers the press to B although its options say disabled, so this shows that B itself
  // ignores it while A is held.
  QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
  QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center());
  QTest::mouseRelease(a, Qt::LeftButton, {}, a->rect().center());
  ASSERT_TRUE(StandinHarness::waitFor([&] { return keys().size() == 4; }));
  QList<int> codes;
  for (const QJsonArray& call : keys()) codes << call[1].toInt();
  // Keys go down in the stored order and come up in reverse: 17 and 65 down, then 65 and 17 up.
  // Had B reacted, there would be calls with 66 among them.
  EXPECT_EQ(codes, QList<int>({17, 65, 65, 17}));
  EXPECT_FALSE(list.pressedShortcutId());
  // One event for the whole tap: the press reports it and the release adds none.
  EXPECT_EQ(events, QStringList({u"用户自定义快捷键/A"_s}));
}

TEST_F(ShortcutListTest, EditModeShowsBadgesDeletesAtOnceAndDropsReorder) {
  auto vm = session(5);
  RdShortcutListWidget list(vm, root.get());
  list.resize(720, 300);
  list.show();
  QTest::mouseClick(list.header()->editEntry(), Qt::LeftButton);
  ASSERT_TRUE(vm->isEditMode);
  ASSERT_TRUE(list.header()->addButton()->isVisible());
  EXPECT_GE(list.header()->addButton()->width(), 64);
  EXPECT_LE(list.header()->addButton()->width(), 120);
  EXPECT_TRUE(list.items()[0]->deleteBadge()->isVisible());
  EXPECT_FALSE(list.items()[0]->button()->options().enabled);
  photograph(list, u"edit"_s);
  // The same state is photographed on a dark theme and panel, then both are set back to light so
  // that the rest of the case runs on the look it started with.
  look->setExplicitMode(PexaThemeMode::dark);
  setPanel(QColor::fromRgb(0x2B2D31));
  QCoreApplication::processEvents();
  photograph(list, u"editDark"_s);
  look->setExplicitMode(PexaThemeMode::light);
  setPanel(QColor::fromRgb(0xD5D8DE));

  // A onto D: taken out, then put at D's former index.
  dragOver(list.items()[3], u"A0"_s, 0, true);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return names(*vm).first() == u"B"_s; }));
  // Taking A from index 0 leaves B, C, D, E. Inserting at 3, D's index before the removal, lands
  // behind D and gives B, C, D, A, E.
  EXPECT_EQ(names(*vm), QStringList({u"B"_s, u"C"_s, u"D"_s, u"A"_s, u"E"_s}));

  QTest::mouseClick(list.items()[0]->deleteBadge(), Qt::LeftButton, {}, QPoint(8, 8));
  // Read without waiting: the delete has to change the session's list within the click, with no
  // confirmation in between. The first cell is B by now because of the drop above.
  EXPECT_EQ(names(*vm), QStringList({u"C"_s, u"D"_s, u"A"_s, u"E"_s}));
  EXPECT_TRUE(events.contains(u"快捷键_删除/B"_s));
  QTest::mouseClick(list.header()->addButton(), Qt::LeftButton);
  EXPECT_EQ(addOpened, 1);
  QTest::mouseClick(list.header()->doneButton(), Qt::LeftButton);
  EXPECT_FALSE(vm->isEditMode);
  // Covers the whole case: neither entering edit mode, dragging, deleting nor leaving it may send
  // a key to the host.
  EXPECT_TRUE(keys().isEmpty());
}

TEST_F(ShortcutListTest, ADraggedShortcutHeldAtAnEdgeTurnsAPageEvery400Ms) {
  auto vm = session(45);
  RdShortcutListWidget list(vm, root.get());
  list.resize(720, 380);
  list.show();
  vm->setIsEditMode(true);
  // 45 shortcuts make pages of 20, 20 and 5, so two forward turns are possible and a third is not.
  ASSERT_EQ(list.pageCount(), 3);
  ASSERT_TRUE(list.edgeZone(false)->isVisible());
  dragOver(list.edgeZone(false), u"A0"_s, 0);
  EXPECT_TRUE(list.isEdgeTimerRunning());
  // The timer runs on the test clock, so the boundary can be hit exactly: nothing at 399, the turn
  // at 400.
  clock->advance(399);
  EXPECT_EQ(list.currentPage(), 0);
  clock->advance(1);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return list.currentPage() == 1; }));
  EXPECT_FALSE(list.isEdgeTimerRunning());
  // The timer does not restart by itself after a turn; another drag event over the zone is needed
  // to arm it for the next page.
  dragOver(list.edgeZone(false), u"A0"_s, 0);
  clock->advance(400);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return list.currentPage() == 2; }));
  // On the last page the forward zone has nowhere to go, so hovering there must not start the
  // timer.
  dragOver(list.edgeZone(false), u"A0"_s, 0);
  EXPECT_FALSE(list.isEdgeTimerRunning());
  // A drop on a zone is refused and the list stays as it is.
  QMimeData mime;
  mime.setData(QString::fromLatin1(ShortcutDragData::kMimeType), ShortcutDragData{u"A0"_s, 0}.encode());
  QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.edgeZone(true), &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(vm->customShortcutList.first().id, u"A0"_s);
  // From the last page the backward zone can still turn, so its timer starts; leaving the zone has
  // to stop it, or the page would turn with no drag over the edge.
  dragOver(list.edgeZone(true), u"A0"_s, 0);
  EXPECT_TRUE(list.isEdgeTimerRunning());
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(list.edgeZone(true), &leave);
  EXPECT_FALSE(list.isEdgeTimerRunning());
}

TEST_F(ShortcutListTest, TheFloatingBarIsFortyHighWithChipsOfAtLeast64AndItsSwitchIsStored) {
  auto vm = session(3);
  RdShortcutTabBarWidget bar(vm, root.get());
  bar.resize(400, 40);
  bar.show();
  EXPECT_EQ(bar.height(), 40);
  ASSERT_EQ(bar.chips().size(), 3);
  for (RdTappableItemWidget* chip : bar.chips()) EXPECT_GE(chip->width(), 64);
  QTest::mousePress(bar.chips()[0], Qt::LeftButton, {}, bar.chips()[0]->rect().center());
  EXPECT_FALSE(bar.chips()[1]->options().enabled);
  QTest::mouseRelease(bar.chips()[0], Qt::LeftButton, {}, bar.chips()[0]->rect().center());
  // The release frees the other chips again; a chip left disabled here would mean the hold was not
  // cleared.
  EXPECT_TRUE(bar.chips()[1]->options().enabled);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return keys().size() == 4; }));
  setPanel(QColor::fromRgb(0x556677));
  photograph(bar, u"floatingBar"_s);

  RdShortcutListWidget list(vm, root.get());
  list.resize(720, 300);
  list.show();
  // Calls the switch's callback directly instead of clicking, so this checks what the list does
  // with the new value and not the switch's own mouse handling.
  list.header()->floatingSwitch()->options().onChanged(true);
  EXPECT_TRUE(vm->isKeyboardShortcutFloatingEnabled);
  EXPECT_TRUE(list.header()->floatingSwitch()->options().enabled);
  EXPECT_TRUE(events.contains(u"快捷键_悬浮在键盘上/开启"_s));
  // The message reaches the listener from SetUp through a coroutine, so its arrival is awaited
  // before the payload is read.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !floatingMessages.isEmpty(); }));
  EXPECT_EQ(floatingMessages[0].value(u"isFloatingEnabled"_s), QCborValue(true));
}


// Only under a display: a real pointer holds A, drags it onto D and lets go.
TEST_F(ShortcutListTest, ARealPointerDragsAOntoDUnderADisplay) {
  if (QGuiApplication::platformName() != u"xcb"_s) GTEST_SKIP() << "needs a display (the screen test runs it)";
  auto vm = session(5);
  vm->setIsEditMode(true);
  root->setWindowTitle(u"shortcut drag"_s);
  root->move(0, 0);
  RdShortcutListWidget list(vm, root.get());
  list.resize(720, 300);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
  const QPoint from = list.items()[0]->button()->mapToGlobal(list.items()[0]->button()->rect().center());
  const QPoint to = list.items()[3]->button()->mapToGlobal(list.items()[3]->button()->rect().center());
  QProcess pointer;
  // Holds the button for 0.4 s before moving, then goes by a midpoint at A's height and rests
  // before D, so that the drag sees movement and a hover before the release.
  const QString script = u"xdotool mousemove %1 %2 mousedown 1 sleep 0.4 mousemove %3 %4 sleep 0.3 mousemove %5 %6 "
                         "sleep 0.4 mouseup 1"_s.arg(from.x()).arg(from.y()).arg((from.x() + to.x()) / 2).arg(from.y())
                             .arg(to.x()).arg(to.y());
  // Started as a separate process so that this thread can keep handling events; the drag would not
  // progress if the test blocked until the script ended.
  pointer.start(u"/bin/sh"_s, {u"-c"_s, script});
  ASSERT_TRUE(pointer.waitForStarted(5000));
  EXPECT_TRUE(StandinHarness::waitFor([&] {
    // Waits for both conditions: the script's end means the button is up, and the new first name
    // means the drop was applied.
    return pointer.state() == QProcess::NotRunning && names(*vm).first() == u"B"_s;
  }, 20000)) << names(*vm).join(u',').toStdString();
  EXPECT_EQ(names(*vm), QStringList({u"B"_s, u"C"_s, u"D"_s, u"A"_s, u"E"_s}));
  EXPECT_FALSE(vm->draggingShortcutId);
}

// The add page over a session; `closed` counts its pops.
class AddShortcutTest : public ShortcutListTest {
 protected:
  // Opens an add page that only counts its closing, so the object stays usable after it asks to be
  // closed. The caller owns it and lets it go before TearDown deletes root; a deleted child leaves
  // its parent's list, so nothing is deleted twice.
  std::unique_ptr<RdAddShortcutWidget> page(const std::shared_ptr<RemoteDesktopVM>& vm, int width = 760) {
    auto made = std::make_unique<RdAddShortcutWidget>(vm, [this] { ++closed; }, root.get());
    made->resize(width, 420);
    made->show();
    QCoreApplication::processEvents();
    return made;
  }
  // The ASSERT returns from this helper alone, so after a missing key the calling case still runs
  // on.
  static void tap(RdKeyboardKeyButtonWidget* key) {
    ASSERT_NE(key, nullptr);
    QTest::mouseClick(key->item(), Qt::LeftButton, {}, key->item()->rect().center());
  }
  int closed = 0;
};

TEST_F(AddShortcutTest, SaveNeedsTwoKeysOrOneMouseButtonAndSelectionsAreChecked) {
  auto vm = session(0);
  auto add = page(vm);
  EXPECT_FALSE(add->isPortrait());
  tap(add->picker()->key(162));
  EXPECT_EQ(vm->selectedKeysForCreateShortcut.size(), 1);
  EXPECT_FALSE(add->saveButton()->isEnabled());
  // Refused because 162 is already selected; the count stays at 1, so 65 makes the second key and
  // enables saving. 66 and 67 bring it to four, and 68 is refused as the fifth.
  tap(add->picker()->key(1));
  EXPECT_EQ(toasts, QStringList({u"Mouse keys cannot be combined with other keys"_s}));
  tap(add->picker()->key(65));
  EXPECT_TRUE(add->saveButton()->isEnabled());
  tap(add->picker()->key(66));
  tap(add->picker()->key(67));
  tap(add->picker()->key(68));
  EXPECT_EQ(vm->selectedKeysForCreateShortcut.size(), 4);
  EXPECT_EQ(toasts.last(), u"Maximum 4 keys combination"_s);
  photograph(*add, u"addLandscape"_s);
  // Tapping a selected key lets it go.
  tap(add->picker()->key(67));
  EXPECT_EQ(vm->selectedKeysForCreateShortcut.size(), 3);

  add->_onBackPressed();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(vm->selectedKeysForCreateShortcut.isEmpty());
  // Going back emptied the selection, so key 1 now stands alone: it is accepted, and on its own it
  // is enough to save.
  EXPECT_TRUE(add->_handleSelectionChanged(RdKeyboardListVM::getKeyboardButton(1), true));
  EXPECT_TRUE(add->saveButton()->isEnabled());
}

TEST_F(AddShortcutTest, ACombinationAlreadyStoredInAnyOrderIsRefusedButTheCopyPresetDoesNotBlockLeftCtrl) {
  auto vm = session(0);
  RdKeyboardShortcutModel stored;
  stored.id = u"s"_s;
  // Stored as 67, 162 while the case selects 162, 67, so a comparison that depended on order would
  // miss the duplicate.
  stored.vkCodes = {RdKeyboardListVM::getKeyboardButton(67).sharedKeyModel(),
                    RdKeyboardListVM::getKeyboardButton(162).sharedKeyModel()};
  RdKeyboardShortcutModel copy;
  copy.id = u"1"_s;
  copy.shortcutType = RdShortcutType::shortcutCopy;
  copy.vkCodes = {RdKeyboardListVM::getKeyboardButton(17).sharedKeyModel(),
                  RdKeyboardListVM::getKeyboardButton(67).sharedKeyModel()};
  vm->setCustomShortcutList({copy, stored});
  auto add = page(vm);
  ASSERT_TRUE(add->_handleSelectionChanged(RdKeyboardListVM::getKeyboardButton(162), true));
  ASSERT_TRUE(add->_handleSelectionChanged(RdKeyboardListVM::getKeyboardButton(67), true));
  QTest::mouseClick(add->saveButton(), Qt::LeftButton);
  EXPECT_EQ(toasts, QStringList({u"Shortcut combination already exists"_s}));
  // A refused save keeps the page open and both keys selected, so the user can change the
  // combination.
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(vm->selectedKeysForCreateShortcut.size(), 2);

  // With only the copy preset left, whose keys are 17 and 67, the selected 162 and 67 no longer
  // count as a duplicate.
  vm->setCustomShortcutList({copy});
  QTest::keyClicks(add->nameField()->lineEdit(), u"abcdef"_s);
  // Six characters are typed and five are kept; the saved name and the usage event below carry the
  // shortened text.
  EXPECT_EQ(add->shortcutName(), u"abcde"_s);
  QTest::mouseClick(add->saveButton(), Qt::LeftButton);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(toasts.last(), u"Added"_s);
  EXPECT_TRUE(events.contains(u"快捷键_编辑_添加_保存/abcde"_s));
  EXPECT_EQ(vm->customShortcutList.first().name, u"abcde"_s);
  EXPECT_TRUE(vm->selectedKeysForCreateShortcut.isEmpty());
}

TEST_F(AddShortcutTest, NarrowPagesPickOnThePortraitPagesAndADroppedConnectionClosesThePage) {
  auto vm = session(0);
  // 719 and 720 are the two sides of the width at which the page changes from portrait to
  // landscape.
  auto narrow = page(vm, 719);
  EXPECT_TRUE(narrow->isPortrait());
  // Computed from the size of the root window, 760 by 420, not from the page's own width of 719.
  const double keysHeight = rd_soft_keyboard_sizing::calculateCustomKeyboardHeight(QSizeF(root->size()));
  EXPECT_DOUBLE_EQ(vm->customKeyboardKeysHeight(), keysHeight) << "the page sizes the keys for its window";
  EXPECT_EQ(narrow->picker()->height(), int(std::lround(2 * keysHeight))) << "two pages of the keys' height";
  ASSERT_NE(narrow->picker()->key(1), nullptr);
  ASSERT_NE(narrow->picker()->key(162), nullptr);
  look->setExplicitMode(PexaThemeMode::dark);
  setPanel(QColor::fromRgb(0x2B2D31));
  QCoreApplication::processEvents();
  photograph(*narrow, u"addPortraitDark"_s);
  look->setExplicitMode(PexaThemeMode::light);
  setPanel(QColor::fromRgb(0xD5D8DE));
  auto wide = page(vm, 720);
  EXPECT_FALSE(wide->isPortrait());

  const auto connector = VNPluginMgr::share().desktopInterface(PluginType::desktop, vm->remoteId);
  ASSERT_TRUE(connector);
  VNPluginMgr::share()._notifyStateModify(*connector, PluginState::reConnecting, std::nullopt);
  // Both pages are still alive and watch the same session, so each closes once: two in all.
  EXPECT_EQ(closed, 2);
  narrow.reset();
  EXPECT_TRUE(vm->selectedKeysForCreateShortcut.isEmpty());
}

}  // namespace
}  // namespace vn::test
