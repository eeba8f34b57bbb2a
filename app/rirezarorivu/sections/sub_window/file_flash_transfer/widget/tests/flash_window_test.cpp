// The flash-transfer window's state: styles from drags and drops, the drop's reply, closing, the
// close menu and the content view, over a real notifier whose messages are recorded.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>
#include <optional>

#include "await_task.h"
#include "file_flash_transfer_close_menu_widget.h"
#include "file_flash_transfer_content_widget.h"
#include "file_flash_transfer_history_widget.h"
#include "file_flash_transfer_progress_widget.h"
#include "file_flash_transfer_notifier.h"
#include "file_flash_transfer_title_widget.h"
#include "file_flash_transfer_window.h"
#include "flash_test_helpers.h"
#include "localization_scope.h"
#include "qstring_print.h"
#include "remote_desktop_drop.h"
#include "standard_codec.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using Style = FileFlashTransferWindowStyle;
using Type = FileFlashTransferDetectorType;

namespace {

using flash_test::enter;
using flash_test::leave;

// An empty description is left out of the map instead of being stored as an empty string, so the
// host looks like one that never had a description and its name serves as the title.
std::shared_ptr<VNHost> flashHost(bool online = true, const QString& name = u"Studio PC"_s,
                                  const QString& description = QString(), const QString& os = u"linux"_s) {
  QCborMap info{{u"name"_s, name}, {u"os"_s, os}};
  if (!description.isEmpty()) info.insert(u"description"_s, description);
  return VNHost::fromRemotesJson(
      QCborMap{{u"remote_id"_s, u"111"_s}, {u"info"_s, info}, {u"state"_s, QCborMap{{u"state"_s, online}}}});
}

// A file as it stands once it was taken into the transfer list. For a progress update to reach it,
// the update must repeat its source path, target path and "100", as the tests below do.
QVariantMap accepted(const QString& source) {
  return {{u"file_name"_s, source.section(u'/', -1)},
          {u"sourcePath"_s, source},
          {u"targetPath"_s, u"D:\\flash"_s},
          {u"initDateTime"_s, u"100"_s}};
}

// Runs a real notifier and a real window over ports that only write down what they are asked.
// Messages go to `sent` in the order they come, from both ports alike. Tracking goes to `tracked`,
// so that a test can compare `sent` as a whole without tracking entries in between.
class FlashWindowTest : public ::testing::Test {
 protected:
  FlashWindowTest() : english(vn::l10n::Locale(u"en"_s)) {
    // Comes before the window is built, so its pictures can be found from the start.
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    FileFlashTransferNotifier::MainWindowPort notifierPort;
    // Setting a style is itself recorded, which is why the tests clear `sent` between choosing a
    // style and the step they check.
    notifierPort.setWindowType = [this](const QString& type, double) { sent << u"setFileFlashTransferType "_s + type; };
    notifierPort.tryCloseRemoteFileWindow = [this] { sent << u"tryCloseRemoteFileWindow"_s; };
    notifierPort.cancelFileTransfer = [this](const QString&, const QString& path, const QString&) {
      sent << u"cancelFileTransfer "_s + path;
    };
    notifierPort.sendFileFlashTransfer = [this](const QList<FileFlashTransferModel>&) { sent << u"resend"_s; };
    notifierPort.track = [this](const QString& action, const QString& value) { tracked << action + u" "_s + value; };
    notifier = std::make_unique<FileFlashTransferNotifier>(notifierPort);
    FileFlashTransferWindow::Port port;
    // Records the paths as one comma-separated entry and answers with `reply`. It waits for
    // nothing, so a test has to fill `reply` before it drops the files.
    port.sendFileFlashTransfer = [this](QList<FileFlashTransferModel> files) -> QCoro::Task<QCborMap> {
      QStringList paths;
      for (const FileFlashTransferModel& file : files) paths << file.filePath;
      sent << u"sendFileFlashTransfer "_s + paths.join(u',');
      QCborMap answer = reply;
      co_return answer;
    };
    port.closeWindow = [this](FileFlashCloseWindowType type) {
      sent << u"closeFileFlashTransferWindow "_s + FileFlashCloseWindowTypes::closeWindow(type);
    };
    port.tryCloseRemoteFileWindow = [this] { sent << u"tryCloseRemoteFileWindow"_s; };
    port.openRemoteFileWindow = [this] { sent << u"openRemoteFileWindow"_s; };
    port.openDeviceList = [this] { sent << u"openDeviceList"_s; };
    port.track = [this](const QString& action, const QString& value) { tracked << action + u" "_s + value; };
    port.registerDropTarget = [this] { sent << u"registerDropTarget"_s; };
    port.unregisterDropTarget = [this] { sent << u"unregisterDropTarget"_s; };
    window = std::make_unique<FileFlashTransferWindow>(notifier.get(), port, QCborMap());
    QApplication::processEvents();
    // Registering as a drop target is the one message the start may send. It is cleared
    // afterwards, so each test begins with an empty record.
    EXPECT_EQ(sent, QStringList{u"registerDropTarget"_s});
    sent.clear();
    // The position checks below count on this size: the close menu is measured from the right
    // edge, the history list from the bottom.
    window->resize(400, 366);
    // isVisible() is true only when the parents are shown too, so without this the visibility
    // checks would fail for every part.
    window->show();
  }

  // Writes a real file into the fixture's temporary directory and returns its path. The directory
  // and its files go with the fixture.
  QString file(const QString& name) {
    const QString path = dir.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("data");
    return path;
  }
  // The state in which a drop can be sent: an online host, the ready type and a connection. It
  // sets the type itself, so a test that needs another one sets it after this call.
  void ready() {
    notifier->setHost(flashHost());
    notifier->setDetectorType(Type::ready);
    notifier->setIsConnected(true);
  }
  // The waiting files' paths in list order, so a comparison checks the order and the count as
  // well.
  QStringList waitingPaths() const {
    QStringList paths;
    for (const auto& entry : notifier->waitAddToTransferFiles()) paths << entry->file.filePath;
    return paths;
  }

  LocalizationScope english;
  QTemporaryDir dir;
  QStringList sent;
  QStringList tracked;
  QCborMap reply;
  // Members are destroyed in reverse order, and these two rely on it. The window goes first, while
  // the notifier it points to still exists, and its parting "unregisterDropTarget" is written to
  // `sent`, which must still be there. Keep both below the records, and the window last.
  std::unique_ptr<FileFlashTransferNotifier> notifier;
  std::unique_ptr<FileFlashTransferWindow> window;
};

TEST_F(FlashWindowTest, TheViewFollowsTheNotifiersStyle) {
  // No style has been set yet, so this also checks that the notifier starts with the float strip.
  EXPECT_TRUE(window->floatStrip()->isVisible());
  EXPECT_EQ(window->floatTip()->text(), u"Drag files here to transfer quickly"_s);
  notifier->setWindowStyle(Style::transfer);
  EXPECT_TRUE(window->transferPanel()->isVisible());
  EXPECT_FALSE(window->progressLine()->isVisible());
  EXPECT_FALSE(window->historyBar()->isVisible());
  // The hidden float style shows the same strip inside the view; the notifier passes the style on
  // to the main window as "floatHidden".
  notifier->setWindowStyle(Style::floatHidden);
  EXPECT_TRUE(window->floatStrip()->isVisible());
  notifier->setWindowStyle(Style::minimize);
  EXPECT_TRUE(window->minimizeBar()->isVisible());
  // The window takes the small sizes the main window gives it; the page shown fills it exactly.
  window->resize(152, 40);
  QApplication::processEvents();
  EXPECT_EQ(window->size(), QSize(152, 40));
  EXPECT_EQ(window->minimizeBar()->size(), QSize(152, 40));
}

// The engine's window takes dropped files from its start and stops when the view goes.
TEST_F(FlashWindowTest, TheWindowIsADropTargetForItsLifetime) {
  // Destroys the window early, while the fixture can still look at what it sends.
  window.reset();
  EXPECT_EQ(sent, QStringList{u"unregisterDropTarget"_s});
}

TEST_F(FlashWindowTest, TheFloatTipKeepsToTwoLinesWithAnEllipsis) {
  // Too narrow for the whole tip. The shortened text is waited for, as it need not be there as
  // soon as resize() returns.
  window->resize(120, 40);
  EXPECT_TRUE(QTest::qWaitFor([this] { return window->floatTip()->text().endsWith(u"…"_s); }, 5000));
  // One line break at most means two lines at most.
  EXPECT_LE(window->floatTip()->text().count(u'\n'), 1);
  // The wider window must bring back the full sentence, so the tip has to be fitted from the
  // original text and not from the shortened one.
  window->resize(400, 40);
  EXPECT_TRUE(QTest::qWaitFor([this] { return window->floatTip()->text() == u"Drag files here to transfer quickly"_s; }, 5000));
}

TEST_F(FlashWindowTest, ADragLeftWithoutADropFallsBackToTheStyleItCameFrom) {
  ready();
  window->dragEntered();
  EXPECT_EQ(notifier->windowStyle(), Style::transfer) << "the float strip grows while files hover";
  EXPECT_TRUE(window->isDragHover());
  window->dragExited();
  EXPECT_FALSE(window->isDragHover());
  // No event has been processed since dragExited(), so a delayed fallback can't have run yet. This
  // pins down that the style does not change inside the call.
  EXPECT_EQ(notifier->windowStyle(), Style::transfer) << "the fallback waits for a late drop";
  // Polls for up to five seconds and stops as soon as the style is back, so the test doesn't
  // depend on the exact delay.
  EXPECT_TRUE(QTest::qWaitFor([this] { return notifier->windowStyle() == Style::float_; }, 5000));

  // The second round starts from another style. It would end in the float style if the window kept
  // the style from the first drag instead of noting it again for each one.
  notifier->setWindowStyle(Style::minimize);
  window->dragEntered();
  EXPECT_EQ(notifier->windowStyle(), Style::transfer);
  window->dragExited();
  EXPECT_TRUE(QTest::qWaitFor([this] { return notifier->windowStyle() == Style::minimize; }, 5000));
}

TEST_F(FlashWindowTest, ADropThroughTheDropFacilityIsSentAndAnAcceptedReplyMarksItAdded) {
  ready();
  notifier->setWindowStyle(Style::minimize);
  const QString a = file(u"a.txt"_s);
  // Both values are strings here, while the table in the next test also has a number and real
  // booleans; the window has to take either form.
  reply = QCborMap{{u"detectorType"_s, u"7"_s}, {u"succeed"_s, u"true"_s}};
  RemoteDesktopDrop& drop = RemoteDesktopDrop::instance();
  // Goes in through the shared drop object, as a drag from the system would, and so covers the way
  // from there to the window too. The arguments are the position and the list of paths.
  drop.handleMethodCall({u"entered"_s, QVariantList{10.0, 10.0, QVariantList{a}}});
  EXPECT_TRUE(window->isDragHover());
  drop.handleMethodCall({u"performOperation"_s, QVariantList{a}});
  EXPECT_TRUE(QTest::qWaitFor([this] { return sent.contains(u"sendFileFlashTransfer "_s + dir.filePath(u"a.txt"_s)); },
                              5000));
  // The mark is set only after the reply was handled, which comes later than the sending, so it
  // gets a wait of its own. The list is checked for entries before the first one is read.
  EXPECT_TRUE(QTest::qWaitFor(
      [this] { return !notifier->waitAddToTransferFiles().isEmpty() && notifier->waitAddToTransferFiles()[0]->isAddedTransferList; },
      5000));
  // An entry is the action, a space and the value; the value is empty here, so the entry ends in
  // the space.
  EXPECT_TRUE(tracked.contains(u"闪传_拖入出现右下角浮窗 "_s));
  // The drag started from the minimised bar, so an exit without a drop would lead back there.
  // After a drop it must not.
  drop.handleMethodCall({u"exited"_s, QVariant()});
  EXPECT_TRUE(QTest::qWaitFor([this] { return notifier->windowStyle() != Style::minimize; }, 5000));
  // The wait above can succeed at once, because the drag already changed the style. This pause
  // gives a late fallback time to run before the style is checked again.
  QTest::qWait(300);
  EXPECT_NE(notifier->windowStyle(), Style::minimize) << "a drop on a minimised window gives at least transfer";
  EXPECT_NE(notifier->windowStyle(), Style::float_);
}

TEST_F(FlashWindowTest, TheDropsReplyDecidesWhetherTheDroppedFilesStay) {
  // Each case gives a reply and the detector type before the drop, then what must follow: the
  // paths still waiting, whether the first is marked as added, and the type afterwards.
  struct Case {
    const char* name;
    QCborMap reply;
    Type before;
    QStringList waiting;
    bool added;
    Type after;
  };
  const QString a = file(u"a.txt"_s);
  // A success keeps the file and marks it; a refusal, or a reply without a detector type, keeps it
  // unmarked. A single point dialog removes the file even though the reply says it succeeded. An
  // invalid connection or an unreadable type removes it and changes the detector type. A window
  // that already waits for its session keeps both the file and its type, even when the reply
  // carries "6".
  const QList<Case> cases{
      {"accepted", {{u"detectorType"_s, u"7"_s}, {u"succeed"_s, true}}, Type::ready, {a}, true, Type::ready},
      {"refused", {{u"detectorType"_s, u"7"_s}, {u"succeed"_s, u"false"_s}}, Type::ready, {a}, false, Type::ready},
      {"single point dialog", {{u"detectorType"_s, u"7"_s}, {u"succeed"_s, true}, {u"singlePointDialogType"_s, 1}},
       Type::ready, {}, false, Type::ready},
      // The session window is still to come: the files wait for its connection to be sent again.
      {"no session window", {{u"detectorType"_s, 5}, {u"succeed"_s, true}}, Type::ready, {a}, true,
       Type::waitCreateWindow},
      {"invalid connection", {{u"detectorType"_s, u"6"_s}}, Type::ready, {}, false, Type::connectionInvalid},
      {"not a number", {{u"detectorType"_s, u"x"_s}}, Type::ready, {}, false, Type::noHost},
      {"no detector type", {{u"succeed"_s, true}}, Type::ready, {a}, false, Type::ready},
      {"while waiting for the window", {{u"detectorType"_s, u"6"_s}, {u"succeed"_s, true}}, Type::waitCreateWindow,
       {a}, true, Type::waitCreateWindow},
  };
  for (const Case& c : cases) {
    // The window and the notifier serve all the cases, so a file left by the previous one would
    // otherwise show up in this one.
    notifier->clearAllWaitAddToTransfers();
    ready();
    // Has to follow ready(), which sets the type to ready.
    notifier->setDetectorType(c.before);
    reply = c.reply;
    // Runs the drop to its end, so the checks see the state after the reply was handled.
    vn::test::awaitTask(window->dropFiles({a}));
    EXPECT_EQ(waitingPaths(), c.waiting) << c.name;
    EXPECT_EQ(!notifier->waitAddToTransferFiles().isEmpty() && notifier->waitAddToTransferFiles()[0]->isAddedTransferList,
              c.added)
        << c.name;
    EXPECT_EQ(notifier->detectorType(), c.after) << c.name;
  }
}

// With nothing moving, closing for this time sends a close and also tries to close the remote file
// window. With a file moving, the same call only hides the window and sends no close, so the
// transfer keeps its window.
TEST_F(FlashWindowTest, ClosingThisTimeHidesAMovingWindowAndClosesAnIdleOne) {
  ready();
  notifier->setWindowStyle(Style::transfer);
  sent.clear();
  window->closeThisTime();
  EXPECT_EQ(sent, (QStringList{u"closeFileFlashTransferWindow closeCurrent"_s, u"tryCloseRemoteFileWindow"_s}));
  EXPECT_EQ(tracked, (QStringList{u"闪传_右下角浮窗 关闭本次"_s}));

  sent.clear();
  tracked.clear();
  notifier->fileAlreadyAddToTransferFiles({accepted(u"/home/ann/a.txt"_s)});
  // The second half means something only while a file is moving, so the test stops here if none
  // is.
  ASSERT_TRUE(notifier->currentTransferringFile());
  notifier->setWindowStyle(Style::singleTransfer);
  sent.clear();
  window->closeThisTime();
  EXPECT_EQ(notifier->windowStyle(), Style::floatHidden);
  EXPECT_EQ(sent, (QStringList{u"setFileFlashTransferType floatHidden"_s}));
  EXPECT_FALSE(window->isCloseMenuShown());

  sent.clear();
  // Unlike closeThisTime(), this closes even though the file is still moving.
  window->closeForever();
  EXPECT_EQ(sent, (QStringList{u"closeFileFlashTransferWindow closeForever"_s, u"tryCloseRemoteFileWindow"_s}));
  EXPECT_TRUE(tracked.contains(u"闪传_右下角浮窗 不再触发本窗口"_s));
}

TEST_F(FlashWindowTest, TheCloseMenuStaysWhileThePointerMovesFromTheButtonIntoIt) {
  ready();
  notifier->setWindowStyle(Style::transfer);
  QApplication::processEvents();
  // Pointer events are sent straight to the widgets, so the test needs no real pointer and the
  // order of leaving and entering is fixed.
  enter(window->titleBar()->closeButton());
  ASSERT_TRUE(window->isCloseMenuShown());
  // Leaving the button starts the closing, and entering the menu right after must call it off. If
  // leaving closed the menu at once, nobody could reach its entries.
  leave(window->titleBar()->closeButton());
  enter(window->closeMenu());
  QTest::qWait(20);
  EXPECT_TRUE(window->isCloseMenuShown()) << "the menu went on the way into it";
  // The menu's box starts right under the close button.
  const QRect box = window->closeMenu()->menuRect().translated(window->closeMenu()->pos());
  EXPECT_EQ(box.top(), 36);
  // right() is the last column inside the box, hence the 1: in a window 400 wide a gap of 20 puts
  // it at 379.
  EXPECT_EQ(window->width() - 1 - box.right(), 20);
  leave(window->closeMenu());
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isCloseMenuShown(); }, 5000));
}

TEST_F(FlashWindowTest, TheHistoryPopupOpensForTheHalfThePointerRestsOn) {
  ready();
  // Two files are needed: the first starts moving, the second fills the waiting half.
  notifier->fileAlreadyAddToTransferFiles({accepted(u"/home/ann/a.txt"_s), accepted(u"/home/ann/b.txt"_s)});
  notifier->setWindowStyle(Style::multiTransfer);
  window->updateHistoryListVisibility(true, FileTransferInfoType::waiting);
  ASSERT_TRUE(window->isHistoryListShown());
  EXPECT_EQ(window->historyList()->kind(), FileTransferInfoType::waiting);
  const QRect box = window->historyList()->boxRect().translated(window->historyList()->pos());
  EXPECT_EQ(box.left(), 40);
  // In a window 366 high, a gap of 60 puts the box's last row at 305, which leaves the space below
  // it to the history bar.
  EXPECT_EQ(window->height() - 1 - box.bottom(), 60);
  window->updateHistoryListVisibility(false);
  // Hiding may be delayed, as with the close menu, so the result is waited for.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isHistoryListShown(); }, 5000));
  window->updateHistoryListVisibility(true, FileTransferInfoType::completed);
  // Lets anything put off by the call run first, so the popup is not merely late when the check
  // finds it closed.
  QApplication::processEvents();
  EXPECT_FALSE(window->isHistoryListShown()) << "no completed file, no popup";
}

TEST_F(FlashWindowTest, TheMinimisedBarReadsTheShownFilesStateAndPercentageRunTogether) {
  ready();
  notifier->setWindowStyle(Style::minimize);
  // With no file to show, the bar reads 1 percent, not 0 and not an empty text.
  EXPECT_EQ(window->minimizeBar()->text(), u"Transferring1%"_s);
  notifier->fileAlreadyAddToTransferFiles({accepted(u"/home/ann/a.txt"_s)});
  notifier->updateFileTransferProgress(42, u"/home/ann/a.txt"_s, 100, u"100"_s, u"D:\\flash"_s);
  EXPECT_EQ(window->minimizeBar()->text(), u"Transferring42%"_s);
  QTest::mouseClick(window->minimizeBar(), Qt::LeftButton);
  // One file is moving, so the click leads to the single transfer style and not to the plain
  // transfer style.
  EXPECT_EQ(notifier->windowStyle(), Style::singleTransfer) << "a click restores the window";
}

TEST_F(FlashWindowTest, TheMinimisedBarOfAFailedFileOffersItsReasonAsItsTip) {
  ready();
  notifier->setWindowStyle(Style::minimize);
  notifier->fileAlreadyAddToTransferFiles({accepted(u"/home/ann/a.txt"_s)});
  notifier->updateFileTransferProgress(42, u"/home/ann/a.txt"_s, 100, u"100"_s, u"D:\\flash"_s);
  // A file that moves normally has no reason to give, so the tip stays empty.
  EXPECT_TRUE(window->minimizeBar()->toolTip().isEmpty());
  // After this update the bar keeps the last percentage next to the failed state, giving "Send
  // Failed42%". The tip joins the same state text and the reason with a full-width colon.
  notifier->updateFileTransferState(3, false, u"not enough space on D:\\"_s);
  // The failure must leave the window minimised, or the two checks below would look at a bar that
  // is not shown.
  ASSERT_EQ(notifier->windowStyle(), Style::minimize);
  EXPECT_EQ(window->minimizeBar()->text(), u"Send Failed42%"_s);
  EXPECT_EQ(window->minimizeBar()->toolTip(), u"Send Failed\uFF1Anot enough space on D:\\"_s);
}

TEST_F(FlashWindowTest, TheStartArgumentsHostGoesToTheNotifierAfterTheFirstFrame) {
  // None of this port's callbacks is filled in; starting the window has to work without them.
  FileFlashTransferWindow::Port port;
  // The callbacks are given by position, in the order the struct declares its members.
  FileFlashTransferNotifier fresh(FileFlashTransferNotifier::MainWindowPort{
      [](const QString&, double) {}, [] {}, [](const QString&, const QString&, const QString&) {},
      [](const QList<FileFlashTransferModel>&) {}, [](const QString&, const QString&) {}});
  FileFlashTransferWindow started(&fresh, port,
                                  QCborMap{{u"host"_s, QCborMap{{u"remote_id"_s, u"222"_s}}}});
  // The host must not be there yet when the constructor returns. It arrives through the event
  // loop, which starts to run in the wait below.
  EXPECT_FALSE(fresh.host());
  EXPECT_TRUE(QTest::qWaitFor([&fresh] { return fresh.host() != nullptr; }, 5000));
  EXPECT_EQ(fresh.host()->remoteId(), u"222"_s);
  // Text in place of a map, an empty map and an undefined value are all taken as no host; none of
  // them may stop the window from being built.
  for (const QCborValue& bad : {QCborValue(u"x"_s), QCborValue(QCborMap()), QCborValue()}) {
    FileFlashTransferWindow other(&fresh, port, QCborMap{{u"host"_s, bad}});
    EXPECT_FALSE(other.startHost());
  }
}

// `hasHost`, `type`, `online`, `description` and `os` are what goes in; the other fields are what
// the content view must show for them. `os` is used only when there is a host.
struct ContentCase {
  const char* name;
  bool hasHost;
  Type type;
  bool online;
  QString description;
  QString os;
  QString title;
  QString status;
  bool tag;
  bool badge;
  int picture;
  int systemGlyph;
};

TEST_F(FlashWindowTest, TheContentViewShowsTheHostAndTheStatusOfTheDetectorType) {
  // Some rows differ in one detail only. Several hosts give the same texts as no host at all, with
  // another picture. "one host" shows no badge, yet its glyph is still worked out. A description
  // takes the place of the name as the title. An unknown platform gets the same badge glyph as a
  // missing host.
  const QList<ContentCase> cases{
      {"no host", false, Type::ready, true, {}, u"linux"_s, u"No Quick-Send Device"_s,
       u"Go to Device List, and set frequently used devices as [Quick-Send Device]"_s, false, false, 58991, 59026},
      {"no bound device", true, Type::noHost, true, {}, u"linux"_s, u"No bound device"_s,
       u"Login on another device to drag and transferDevice List"_s, false, true, 58991, 59025},
      {"more hosts", true, Type::moreHost, true, {}, u"linux"_s, u"No Quick-Send Device"_s,
       u"Go to Device List, and set frequently used devices as [Quick-Send Device]"_s, false, true, 58989, 59025},
      {"one host", true, Type::oneHost, true, {}, u"linux"_s, u"Studio PC"_s, u"Drag files here to transfer"_s, true,
       false, 58989, 59025},
      {"description first", true, Type::ready, true, u"Ann's desk"_s, u"macos"_s, u"Ann's desk"_s,
       u"Drag files here to transfer"_s, true, true, 58989, 58956},
      {"offline", true, Type::offline, false, {}, u"android"_s, u"Studio PC"_s, u"Device offline, cannot transfer"_s,
       true, true, 58988, 59028},
      {"unknown platform", true, Type::connectionInvalid, true, {}, u"plan9"_s, u"Studio PC"_s,
       u"Flash transfer failedView details"_s, true, true, 58989, 59026},
  };
  // The same window is used throughout, so each row also checks that nothing of the previous one
  // is left. The checks follow directly on the setters, so the view has to update within those
  // calls.
  for (const ContentCase& c : cases) {
    notifier->setHost(c.hasHost ? flashHost(c.online, u"Studio PC"_s, c.description, c.os) : nullptr);
    notifier->setDetectorType(c.type);
    FileFlashTransferContentWidget* content = window->content();
    EXPECT_EQ(content->titleText(), c.title) << c.name;
    EXPECT_EQ(content->statusText(), c.status) << c.name;
    EXPECT_EQ(content->hasOnlineTag(), c.tag) << c.name;
    EXPECT_EQ(content->hasSystemBadge(), c.badge) << c.name;
    EXPECT_EQ(content->pictureGlyph(), c.picture) << c.name;
    EXPECT_EQ(content->badgeGlyph(), c.systemGlyph) << c.name;
  }
}

TEST_F(FlashWindowTest, TheContentViewsLinksRunTheWindowsActions) {
  ready();
  notifier->setDetectorType(Type::connectionInvalid);
  // Found by object name, so renaming the link in the content view breaks this test. The ASSERT
  // stops it before a null widget is clicked.
  QWidget* details = window->content()->findChild<QWidget*>(u"flashViewDetails"_s);
  ASSERT_NE(details, nullptr);
  // Clicks near the top left corner, where the link's text begins, so the length of the text
  // doesn't matter.
  QTest::mouseClick(details, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(sent.contains(u"openRemoteFileWindow"_s));
  notifier->setHost(nullptr);
  // Removing the host changes the status to the one with the device list link; pending events are
  // run before that link is looked up.
  QApplication::processEvents();
  QWidget* devices = window->content()->findChild<QWidget*>(u"flashDeviceListLink"_s);
  ASSERT_NE(devices, nullptr);
  QTest::mouseClick(devices, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(sent.contains(u"openDeviceList"_s));
}

TEST_F(FlashWindowTest, AMovingFileShowsTheMovingPictureWithItsDots) {
  ready();
  notifier->fileAlreadyAddToTransferFiles({accepted(u"/home/ann/a.txt"_s)});
  EXPECT_TRUE(window->content()->isAnimated());
  // The moving picture takes the place of the still one, so there is no glyph to report and the
  // value is 0.
  EXPECT_EQ(window->content()->pictureGlyph(), 0);
  EXPECT_NE(window->content()->findChild<QWidget*>(u"flashMovingPicture"_s), nullptr);
  notifier->updateFileTransferProgress(10, u"/home/ann/a.txt"_s, 100, u"100"_s, u"D:\\flash"_s);
  // The animation has to go on after a progress update and not only when the file starts.
  EXPECT_TRUE(window->content()->isAnimated());
}

}  // namespace
