// The tool server's automation requests into a desktop session, on the stand-in core and the
// manual clock: what reaches the core, in which order and with which pauses, the answers and the
// errors, and which view of the window acts on an event.
#include <QtCore/QCborArray>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include "extension_htpp_request_on_rdvm.h"
#include "rd_menu_fixture.h"
#include "ui_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

QCborMap at(double x, double y) { return QCborMap{{u"x"_s, x}, {u"y"_s, y}}; }

class AutomationTest : public MenuTest {
 protected:
  std::shared_ptr<RemoteDesktopVM> session(const QString& id, const QString& platform = u"windows"_s) {
    auto vm = hostVm(id, platform);
    mark = harness().mark();
    return vm;
  }

  // Starts one request; its completer tells when and how it was answered.
  std::shared_ptr<UIEventCompleter> start(const std::shared_ptr<RemoteDesktopVM>& vm, VNUIEventType type,
                                          QCborValue payload) {
    auto completer = std::make_shared<UIEventCompleter>();
    QCoro::Task<> running = ExtensionHtppRequestOnRdvm::handleRequest(vm, type, std::move(payload), completer);
    return completer;
  }

  QList<QJsonArray> buttons() const { return harness().argsOf(mark, u"control_desktop_send_mouse_button"_s); }
  QList<QJsonArray> moves() const { return harness().argsOf(mark, u"control_desktop_send_mouse_move"_s); }
  QList<QJsonArray> keys() const { return harness().argsOf(mark, u"control_desktop_send_key_with_name"_s); }
  QList<QJsonArray> hotkeys() const { return harness().argsOf(mark, u"control_desktop_send_hotkey"_s); }

  qint64 mark = 0;
};

TEST_F(AutomationTest, ADoubleClickAtTheCentreSendsTwoPressesFiftyMillisecondsApart) {
  auto vm = session(u"A1"_s);
  auto done = start(vm, VNUIEventType::remote_mouse_click,
                    QCborMap{{u"coordinates"_s, at(0.5, 0.5)}, {u"button"_s, 0}, {u"clicks"_s, 2}});
  ASSERT_EQ(buttons().size(), 2);
  clock->advance(49);
  EXPECT_EQ(buttons().size(), 2);
  clock->advance(1);
  ASSERT_EQ(buttons().size(), 4);
  EXPECT_FALSE(done->isDone());
  clock->advance(50);
  ASSERT_TRUE(done->isDone());
  EXPECT_EQ(done->answer(), QCborValue(true));
  QList<int> masks;
  for (const QJsonArray& args : buttons()) {
    EXPECT_EQ(args[1].toString(), u"LBUTTON"_s);
    EXPECT_EQ(args[2].toInt(), 16384);
    EXPECT_EQ(args[3].toInt(), 16384);
    masks << args[4].toInt();
  }
  EXPECT_EQ(masks, (QList<int>{2, 3, 2, 3}));
}

TEST_F(AutomationTest, CoordinatesAreClampedToTheScreenAndReadLeniently) {
  struct Row {
    QCborValue x;
    int expected;
  };
  const QList<Row> rows = {{-3.0, 0}, {7.0, 32767}, {1, 32767}, {0, 0}, {u"0.25"_s, 8192}, {u"left"_s, 0},
                           {QCborValue(true), 0}};
  auto vm = session(u"A2"_s);
  for (const Row& row : rows) {
    mark = harness().mark();
    auto done = start(vm, VNUIEventType::remote_mouse_move,
                      QCborMap{{u"coordinates"_s, QCborMap{{u"x"_s, row.x}, {u"y"_s, 0.5}}}});
    ASSERT_TRUE(done->isDone());
    ASSERT_EQ(moves().size(), 1) << row.x.toDiagnosticNotation().toStdString();
    EXPECT_EQ(moves()[0][2].toInt(), row.expected) << row.x.toDiagnosticNotation().toStdString();
  }
  // The same projection for clicks and scrolls.
  mark = harness().mark();
  start(vm, VNUIEventType::remote_mouse_click, QCborMap{{u"coordinates"_s, at(7, -3)}, {u"button"_s, 1}, {u"clicks"_s, 1}});
  start(vm, VNUIEventType::remote_mouse_scroll,
        QCborMap{{u"coordinates"_s, at(-3, 7)}, {u"direction"_s, 0}, {u"scroll_count"_s, 1}});
  ASSERT_EQ(buttons().size(), 3);
  EXPECT_EQ(buttons()[0][1].toString(), u"RBUTTON"_s);
  EXPECT_EQ(buttons()[0][2].toInt(), 32767);
  EXPECT_EQ(buttons()[0][3].toInt(), 0);
  EXPECT_EQ(buttons()[2][2].toInt(), 0);
  EXPECT_EQ(buttons()[2][3].toInt(), 32767);
  EXPECT_EQ(Projection::map(0.5), 16384);
}

TEST_F(AutomationTest, ScrollStepsAreCappedAndHorizontalScrollGoesLeftWithMinus120) {
  struct Row {
    int direction;
    int count;
    int steps;
    int delta;
  };
  const QList<Row> rows = {{0, 250, 100, 120}, {1, 0, 1, -120}, {2, 3, 3, -120}, {3, -4, 1, 120}};
  auto vm = session(u"A3"_s);
  QList<int> masks;
  for (const Row& row : rows) {
    mark = harness().mark();
    auto done = start(vm, VNUIEventType::remote_mouse_scroll,
                      QCborMap{{u"coordinates"_s, at(0.5, 0.5)}, {u"direction"_s, row.direction},
                               {u"scroll_count"_s, row.count}});
    ASSERT_TRUE(done->isDone());
    EXPECT_EQ(done->answer(), QCborValue(true));
    ASSERT_EQ(buttons().size(), row.steps) << row.direction;
    EXPECT_EQ(buttons()[0][6].toInt(), row.delta) << row.direction;
    masks << buttons()[0][4].toInt();
  }
  EXPECT_EQ(masks[0], masks[1]);
  EXPECT_EQ(masks[2], 12);
  EXPECT_EQ(masks[2], masks[3]);
  EXPECT_NE(masks[0], masks[2]);
}

TEST_F(AutomationTest, AThreePointDragGoesDownMovesTwiceAndReleasesWithPausesBetween) {
  auto vm = session(u"A4"_s);
  const QCborMap payload{{u"button"_s, 1},
                         {u"eventType"_s, 4},
                         {u"session_id"_s, u"r=A4;p=desktop;t=desktop;h=remoteId;"_s},
                         {u"paths"_s, QCborArray{at(0, 0), at(0.5, 0.5), at(1, 1)}},
                         {u"hold_keys"_s, QCborArray{0, 5}}};
  auto done = start(vm, VNUIEventType::remote_mouse_drag, payload);
  ASSERT_EQ(buttons().size(), 1);
  EXPECT_EQ(moves().size(), 0);
  clock->advance(50);
  EXPECT_EQ(moves().size(), 1);
  clock->advance(50);
  EXPECT_EQ(moves().size(), 2);
  EXPECT_EQ(buttons().size(), 1);
  clock->advance(50);
  ASSERT_EQ(buttons().size(), 2);
  ASSERT_TRUE(done->isDone());
  // The modifiers ride on every event of the drag, in the held order with the trailing comma.
  for (const QJsonArray& args : buttons() + moves()) EXPECT_EQ(args[1].toString(), u"shift,win,"_s);
  EXPECT_EQ(buttons()[0][2].toInt(), 0);
  EXPECT_EQ(moves()[0][2].toInt(), 16384);
  EXPECT_EQ(moves()[1][2].toInt(), 32767);
  EXPECT_EQ(buttons()[1][3].toInt(), 32767);
  EXPECT_NE(buttons()[0][4].toInt(), buttons()[1][4].toInt());
}

TEST_F(AutomationTest, InvalidDragsAreFormatErrorsNamingThePayload) {
  const QCborMap good{{u"button"_s, 0},
                      {u"eventType"_s, 4},
                      {u"session_id"_s, u"s"_s},
                      {u"paths"_s, QCborArray{at(0, 0), at(1, 1)}}};
  ASSERT_TRUE(DragCommand::tryFromJson(good));
  EXPECT_TRUE(DragCommand::tryFromJson(good)->holdKeys.isEmpty());
  QList<QCborMap> bad;
  QCborMap onePoint = good;
  onePoint[u"paths"_s] = QCborArray{at(0.2, 0.2)};
  QCborMap outside = good;
  outside[u"paths"_s] = QCborArray{at(0, 0), at(1.01, 0.5)};
  QCborMap otherType = good;
  otherType[u"eventType"_s] = 2;
  QCborMap textKey = good;
  textKey[u"hold_keys"_s] = QCborArray{0, u"shift"_s};
  QCborMap noSession = good;
  noSession.remove(u"session_id"_s);
  bad << onePoint << outside << otherType << textKey << noSession;
  auto vm = session(u"A5"_s);
  for (const QCborMap& payload : bad) {
    EXPECT_FALSE(DragCommand::tryFromJson(payload));
    auto done = start(vm, VNUIEventType::remote_mouse_drag, payload);
    ASSERT_TRUE(done->isDone());
    ASSERT_TRUE(done->error());
    EXPECT_TRUE(done->error()->startsWith(u"Invalid DragCommand JSON: {"_s)) << done->error()->toStdString();
  }
  EXPECT_TRUE(buttons().isEmpty());
  EXPECT_TRUE(log.contains(u"[extension_htpp_request_on_rdvm] [handleRequest] error: Invalid DragCommand JSON: "_s));
}

TEST_F(AutomationTest, PressClickSendsEveryPressThenEveryReleaseFiftyMillisecondsApart) {
  auto vm = session(u"A6"_s);
  auto done = start(vm, VNUIEventType::remote_press_keys, QCborMap{{u"keys"_s, u"ctrl, alt ,del"_s}, {u"press"_s, 2}});
  for (int sent = 1; sent <= 6; ++sent) {
    EXPECT_EQ(keys().size(), sent);
    EXPECT_FALSE(done->isDone());
    clock->advance(50);
  }
  ASSERT_TRUE(done->isDone());
  EXPECT_EQ(done->answer(), QCborValue(true));
  QStringList sent;
  for (const QJsonArray& args : keys()) sent << args[1].toString() + (args[2].toInt() ? u"^"_s : u"v"_s);
  EXPECT_EQ(sent, (QStringList{u"ctrlv"_s, u"altv"_s, u"delv"_s, u"ctrl^"_s, u"alt^"_s, u"del^"_s}));

  // "1" as text is `up`; no "press" is `down`.
  mark = harness().mark();
  start(vm, VNUIEventType::remote_press_keys, QCborMap{{u"keys"_s, u"a"_s}, {u"press"_s, u"1"_s}});
  start(vm, VNUIEventType::remote_press_keys, QCborMap{{u"keys"_s, u"b"_s}});
  ASSERT_EQ(keys().size(), 2);
  EXPECT_EQ(keys()[0][2].toInt(), 1);
  EXPECT_EQ(keys()[1][2].toInt(), 0);
  clock->advance(50);
}

TEST_F(AutomationTest, PasteGoesThroughTheClipboardAndUsesTheAppleComboOnMacs) {
  auto vm = session(u"A7"_s, u"macos"_s);
  vm->propertyData.currentSendClipboardContent = true;
  auto done = start(vm, VNUIEventType::remote_paste_text, QCborMap{{u"text"_s, u"hello"_s}});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"hello"_s);
  EXPECT_TRUE(hotkeys().isEmpty());
  clock->advance(100);
  ASSERT_TRUE(done->isDone());
  EXPECT_EQ(done->answer(), QCborValue(1));
  ASSERT_EQ(hotkeys().size(), 1);
  EXPECT_EQ(hotkeys()[0][1].toString(), u"v"_s);
  EXPECT_EQ(hotkeys()[0][2].toString(), u"win"_s);

  // Clipboard sending off: -1 and the clipboard is left alone.
  vm->propertyData.currentSendClipboardContent = false;
  mark = harness().mark();
  auto refused = start(vm, VNUIEventType::remote_paste_text, QCborMap{{u"text"_s, u"other"_s}});
  ASSERT_TRUE(refused->isDone());
  EXPECT_EQ(refused->answer(), QCborValue(-1));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"hello"_s);
  EXPECT_TRUE(hotkeys().isEmpty());
}

TEST_F(AutomationTest, TypingSendsOneCodeUnitAtATimeAndKeyCombinationsGoAsOneHotkey) {
  auto vm = session(u"A8"_s);
  auto typed = start(vm, VNUIEventType::remote_typing_text, QCborMap{{u"text"_s, u"abc"_s}, {u"delay"_s, 0}});
  ASSERT_TRUE(typed->isDone());
  EXPECT_EQ(typed->answer(), QCborValue(true));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_key_string"_s).size(), 3);
  auto combo = start(vm, VNUIEventType::remote_typing_keys, QCborMap{{u"controls"_s, u"ctrl,shift"_s}, {u"key"_s, u"t"_s}});
  ASSERT_TRUE(combo->isDone());
  ASSERT_EQ(hotkeys().size(), 1);
  EXPECT_EQ(hotkeys()[0][1].toString(), u"t"_s);
  EXPECT_EQ(hotkeys()[0][2].toString(), u"ctrl,shift"_s);
}

TEST_F(AutomationTest, BadPayloadsGetClearErrorsAndSendNothing) {
  struct Row {
    VNUIEventType type;
    QCborValue payload;
    QString error;
  };
  const QList<Row> rows = {
      {VNUIEventType::remote_mouse_click, QCborArray{1, 2}, u"Expected Map payload, got List"_s},
      {VNUIEventType::remote_mouse_click, QCborMap{{u"button"_s, 0}, {u"clicks"_s, 1}},
       u"Expected coordinates, got null"_s},
      {VNUIEventType::remote_mouse_click, QCborMap{{u"coordinates"_s, at(0, 0)}, {u"button"_s, 5}, {u"clicks"_s, 1}},
       u"RangeError (button)"_s},
      {VNUIEventType::remote_mouse_scroll,
       QCborMap{{u"coordinates"_s, at(0, 0)}, {u"direction"_s, 4}, {u"scroll_count"_s, 1}}, u"RangeError (direction)"_s},
      {VNUIEventType::remote_press_keys, QCborMap{{u"keys"_s, u"a"_s}, {u"press"_s, 3}}, u"RangeError (press)"_s},
      {VNUIEventType::remote_press_keys, QCborMap{{u"press"_s, 0}}, u"Expected key, got null"_s},
      {VNUIEventType::remote_typing_text, QCborMap{{u"text"_s, u"x"_s}},
       u"type 'Null' is not a subtype of type 'int' of 'delay'"_s},
      {VNUIEventType::remote_typing_text, QCborMap{{u"delay"_s, 0}}, u"Expected text, got null"_s},
      {VNUIEventType::remote_typing_keys, QCborMap{{u"key"_s, u"v"_s}}, u"Expected controls, got null"_s},
  };
  auto vm = session(u"A9"_s);
  for (const Row& row : rows) {
    auto done = start(vm, row.type, row.payload);
    ASSERT_TRUE(done->isDone()) << row.error.toStdString();
    ASSERT_TRUE(done->error()) << row.error.toStdString();
    EXPECT_TRUE(done->error()->startsWith(row.error)) << done->error()->toStdString();
  }
  EXPECT_TRUE(harness().callsSince(mark).isEmpty() || (buttons().isEmpty() && keys().isEmpty()));
  // A kind of another session is left for its own view.
  auto other = start(vm, VNUIEventType::remote_ssh_command, QCborMap{});
  EXPECT_FALSE(other->isDone());
}

TEST_F(AutomationTest, ASlowTypingRequestTimesOutAfterSixtySecondsUnloggedAndKeepsTyping) {
  auto vm = session(u"A10"_s);
  auto done = start(vm, VNUIEventType::remote_typing_text, QCborMap{{u"text"_s, u"abc"_s}, {u"delay"_s, 40000}});
  clock->advance(60000);
  ASSERT_TRUE(done->isDone());
  ASSERT_TRUE(done->error());
  EXPECT_EQ(*done->error(), u"remote_typing_text timeout"_s);
  EXPECT_FALSE(log.contains(u"remote_typing_text timeout"_s));
  clock->advance(40000);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_key_string"_s).size(), 3);
}

// The screenshot waits for the main window's recording folder; a main window that answers late
// gets the time-out answer at 60 s, and the picture is still taken when the folder comes.
TEST_F(AutomationTest, AScreenshotWhoseFolderComesLateTimesOutAtSixtySecondsAndIsStillTaken) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  vmServices->videoFolder = folder.path();
  vmServices->videoFolderDelayMs = 90000;
  auto vm = session(u"A11"_s);
  // The core draws this view, so the core takes the picture.
  vm->textureId = -1;
  vm->nativeViewId = 7;
  auto done = start(vm, VNUIEventType::remote_screenshot, QCborMap{});
  clock->advance(59999);
  EXPECT_FALSE(done->isDone());
  clock->advance(1);
  ASSERT_TRUE(done->isDone());
  ASSERT_TRUE(done->error());
  EXPECT_EQ(*done->error(), u"remote_screenshot timeout"_s);
  EXPECT_FALSE(log.contains(u"remote_screenshot timeout"_s));
  EXPECT_TRUE(harness().argsOf(mark, u"control_desktop_snap"_s).isEmpty());
  clock->advance(30000);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !harness().argsOf(mark, u"control_desktop_snap"_s).isEmpty(); }));
  const QList<QJsonArray> snaps = harness().argsOf(mark, u"control_desktop_snap"_s);
  ASSERT_EQ(snaps.size(), 1);
  EXPECT_TRUE(snaps.front().last().toString().startsWith(folder.path() + u"/tarvel_"_s)) << snaps.front().last().toString().toStdString();
  // The late answer does not replace the time-out.
  EXPECT_EQ(*done->error(), u"remote_screenshot timeout"_s);
  vmServices->videoFolderDelayMs = 0;
}

TEST_F(AutomationTest, OnlyTheViewWhoseHostTheSessionIdNamesActsOnAnEvent) {
  auto r = session(u"R1"_s);
  auto s = hostVm(u"S1"_s, u"windows"_s);
  const int rHandle = ExtensionHtppRequestOnRdvm::subscribe(r);
  const int sHandle = ExtensionHtppRequestOnRdvm::subscribe(s);
  const qint64 rPid = r->pluginId();
  const qint64 sPid = s->pluginId();
  ASSERT_NE(rPid, sPid);
  mark = harness().mark();
  QCborMap payload{{u"eventType"_s, 1},
                   {u"session_id"_s, u"r=R1;p=desktop;t=desktop;h=remoteId;"_s},
                   {u"coordinates"_s, at(0.1, 0.1)},
                   {u"button"_s, 0},
                   {u"clicks"_s, 1}};
  bool answered = false;
  auto firing = [](VNUIEvent event, bool& flag) -> QCoro::Task<> {
    QCoro::Task<QCborValue> waiting = UIEventBus::share().fireAndWait(std::move(event), 5000);
    const QCborValue answer = co_await std::move(waiting);
    flag = answer.toBool();
  };
  QCoro::Task<> fired = firing(VNUIEvent{u"desktop"_s, VNUIEventType::remote_mouse_click, payload}, answered);
  clock->advance(50);
  EXPECT_TRUE(StandinHarness::waitFor([&] { return answered; }));
  ASSERT_EQ(buttons().size(), 2);
  for (const QJsonArray& args : buttons()) EXPECT_EQ(args[0].toInteger(), rPid);
  // A session id of another feature, of a fast code, or none at all reaches nobody.
  for (const QString& id : {u"r=R1;p=desktop;t=desktopWatch;h=remoteId;"_s, u"r=R1;p=desktop;t=desktop;h=fastCode;"_s,
                            u"r=Q1;p=desktop;t=desktop;h=remoteId;"_s, QString()}) {
    QCborMap other = payload;
    if (id.isEmpty()) {
      other.remove(u"session_id"_s);
    } else {
      other[u"session_id"_s] = id;
    }
    EXPECT_FALSE(automationEventIsFor(other, r->remoteId, r->pluginType, false)) << id.toStdString();
    EXPECT_FALSE(automationEventIsFor(other, s->remoteId, s->pluginType, false)) << id.toStdString();
  }
  EXPECT_TRUE(automationEventIsFor(QCborMap{{u"session_id"_s, u"r=S1;p=desktop;t=desktop;h=remoteId;"_s}},
                                   s->remoteId, s->pluginType, false));
  ExtensionHtppRequestOnRdvm::unsubscribe(rHandle);
  ExtensionHtppRequestOnRdvm::unsubscribe(sHandle);
}

}  // namespace
}  // namespace vn::test
