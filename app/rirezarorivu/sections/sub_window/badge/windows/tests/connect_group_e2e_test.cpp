// The connection-group window: its sizes and corners as its window host records them, folding
// with and without a signed-in account, the window messages with what they ask of the service,
// snapping after a drag, the hand-over, its views and its end.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <QtWidgets/QScrollArea>

#include "connect_group_fixture.h"
#include "bool_value_notifier.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "ubw_badge_lines.h"
#include "ubw_connect_group_rows.h"
#include "ubw_connect_group_views.h"
#include "ubw_title_bar_badge_widget.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::ConnectGroupTest;

namespace {

// Builds the inner map of a transfer message. Both sizes travel as text, while the kind is an
// integer. The default id stays "t1", so repeated calls describe one and the same transfer; a test
// that wants a second transfer has to pass another id.
QCborMap fileInfo(const QString& name, const QString& done, const QString& total, qint64 kind,
                  const QString& tranId = u"t1"_s, bool down = true) {
  return {{u"file_completed_size"_s, done}, {u"file_total_size"_s, total}, {u"filename"_s, name},
          {u"isdown"_s, down},              {u"updatetype"_s, kind},       {u"file_tranid"_s, tranId}};
}

// The index has to go in as an integer, because the messages do not match a row by an index sent
// as text.
QCborMap transfer(qint64 index, const QCborMap& info) { return {{u"newsCppIndex"_s, index}, {u"fileInfo"_s, info}}; }

// ---- sizes and corners

TEST_F(ConnectGroupTest, TheWindowSizesItselfByItsRowsAndFoldsToABadge) {
  open({});
  EXPECT_EQ(lastSize(), QSize(440, 50)) << "no rows: the margin after rows is not added";
  EXPECT_EQ(lastCornerFlags(), 15);
  EXPECT_EQ(operations(u"setCornerRadius"_s).last().value(u"radius"_s).toDouble(), 10);

  // The window counts as signed in here, but the clock is never advanced in this test, so the fold
  // timer cannot run out and the sizes below stay those of the open window.
  deliver(u"connectGroupAddItem"_s, {{u"cppItemMap"_s, entry(3, u"desktop"_s)}});
  EXPECT_EQ(lastSize(), QSize(440, 130)) << "50 + 36 header + 32 permission line + 12";

  // A transfer in progress and four records: the transfer line is not counted, 4 × 20 for the
  // records; seven records count five.
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(u"/tmp/a.txt"_s, u"1"_s, u"9"_s, 0)));
  // 50 + 36 + 32 + 48 + 12 = 178: the running transfer adds its 48 to the 130 from before.
  EXPECT_EQ(lastSize(), QSize(440, 178)) << "with no records the transfer line counts 48";
  // Each delete adds a record even though the path is the same, and each also clears the transfer
  // line. That is why the transfer is sent again before the size is checked.
  for (int i = 0; i < 4; ++i) deliver(u"connectGroupFileDelete"_s, {{u"newsCppIndex"_s, 3}, {u"filePath"_s, u"/x"_s}});
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(u"/tmp/a.txt"_s, u"2"_s, u"9"_s, 0)));
  // 210 in total. The transfer is running again, yet its 48 is missing, because the records take
  // over the space of the details.
  EXPECT_EQ(lastSize(), QSize(440, 50 + 36 + 32 + 80 + 12));
  // Three more deletes bring the records to seven. The height stops at 5 × 20 = 100, so the window
  // is 230 high and not 270.
  for (int i = 0; i < 3; ++i) deliver(u"connectGroupFileDelete"_s, {{u"newsCppIndex"_s, 3}, {u"filePath"_s, u"/x"_s}});
  EXPECT_EQ(lastSize(), QSize(440, 50 + 36 + 32 + 100 + 12));

  // Folded: 40 × 40, 68 wide while a row has voice, back to 40 when the last voice ends.
  vm().expandAction(false);
  EXPECT_EQ(lastSize(), QSize(40, 40));
  EXPECT_EQ(lastCornerFlags(), 9);
  EXPECT_FALSE(vm().showExpandedContent());
  // The voice flag changes the folded width at once, through the same kind of host operation as an
  // unfold, so lastSize() sees 68 without any clock step.
  deliver(u"connectGroupItemVoiceStatus"_s, {{u"newsCppIndex"_s, 3}, {u"isVoicing"_s, true}});
  EXPECT_EQ(lastSize(), QSize(68, 40));
  EXPECT_TRUE(window->foldView()->voiceShown());
  deliver(u"connectGroupItemVoiceStatus"_s, {{u"newsCppIndex"_s, 3}, {u"isVoicing"_s, false}});
  EXPECT_EQ(lastSize(), QSize(40, 40));
  EXPECT_EQ(operations(u"setCornerRadius"_s).last().value(u"radius"_s).toDouble(), 10);
  // The first frame is laid out before the window shows, with its drag frame.
  EXPECT_FALSE(operations(u"show"_s).isEmpty());
  ASSERT_FALSE(operations(u"setDragDashedBox"_s).isEmpty());
  EXPECT_TRUE(operations(u"setDragDashedBox"_s).first().value(u"show"_s).toBool());
}

TEST_F(ConnectGroupTest, TheRiskLineShowsOnlyWithoutAccountUnderRuleZeroForAControllerNotAllowed) {
  QCborMap notAllowed = entry(3, u"desktop"_s);
  // entry() leaves this key out, so a controller that is not allowed has to be spelled out.
  notAllowed.insert(u"mBAllowControl"_s, false);
  open({notAllowed}, false, u"0"_s);
  // 50 + 36 + 32 + 32 + 12 = 162. The second 32 is the risk line, and it is the whole difference
  // to the 130 of an ordinary desktop row.
  EXPECT_EQ(lastSize(), QSize(440, 50 + 36 + 32 + 32 + 12));
  ASSERT_EQ(window->expandedView()->rows().size(), 1);
  EXPECT_NE(window->expandedView()->rows().first()->riskLine(), nullptr);
  // An empty rule (none set) never shows it; signing in hides it too.
  deliver(u"verifyCodeRuleChange"_s, {{u"verifyCodeRule"_s, u""_s}});
  EXPECT_EQ(lastSize(), QSize(440, 130));
  EXPECT_EQ(window->expandedView()->rows().first()->riskLine(), nullptr);
  // A message without the key sets the rule back to "0". Without this step the sign-in below would
  // prove nothing, since the empty rule already hides the line.
  deliver(u"verifyCodeRuleChange"_s, {});
  EXPECT_EQ(vm().verifyCodeRule(), u"0"_s);
  // The rule is "0" and the controller is still not allowed, so only the account can be what takes
  // the height from 162 back to 130.
  deliver(u"loginStateChange"_s, {{u"isLogin"_s, true}});
  EXPECT_EQ(lastSize(), QSize(440, 130));
}

// ---- folding

TEST_F(ConnectGroupTest, SignedInTheWindowFoldsFiveSecondsAfterItOpensAndAfterEachAdd) {
  open({entry(3, u"desktop"_s)});
  // One millisecond short of five seconds, then the last one: the fold must come at exactly 5000
  // and not a tick earlier.
  clock->advance(4999);
  EXPECT_TRUE(vm().isWindowExpanded());
  clock->advance(1);
  EXPECT_FALSE(vm().isWindowExpanded());
  EXPECT_EQ(lastSize(), QSize(40, 40));

  // The window is folded at this point, so the add has to unfold it, close the details of row 3
  // and start a new five-second timer.
  deliver(u"connectGroupAddItem"_s, {{u"cppItemMap"_s, entry(4, u"file"_s)}});
  EXPECT_TRUE(vm().isWindowExpanded()) << "an added controller unfolds the window first";
  ASSERT_EQ(vm().dataList()->size(), 2);
  // Only the newest row shows its details.
  EXPECT_EQ(vm().dataList()->at(0)->newsCppIndex(), 3);
  EXPECT_FALSE(vm().dataList()->at(0)->isExpanded);
  EXPECT_TRUE(vm().dataList()->at(1)->isExpanded);
  clock->advance(5000);
  EXPECT_FALSE(vm().isWindowExpanded());

  // An add for a listed index: no resize, no unfold, no new fold timer.
  const qsizetype operationsBefore = host.operations.size();
  // Counting the operations catches more than comparing sizes would: even a repeated placement
  // with the same size would make the count grow.
  deliver(u"connectGroupAddItem"_s, {{u"cppItemMap"_s, entry(4, u"file"_s)}});
  EXPECT_EQ(host.operations.size(), operationsBefore);
  EXPECT_FALSE(vm().isWindowExpanded());
  EXPECT_EQ(vm().dataList()->size(), 2);
}

// Without an account neither direction changes the window. The request is turned into a message to
// the main window, and the click is still counted as an event.
TEST_F(ConnectGroupTest, SignedOutAFoldOrUnfoldAsksTheMainWindowForTheSignInTip) {
  // This is the answer to the account question asked at the moment of folding. The isLogin value
  // in the start map is a separate input, so the test sets both to signed out.
  services->signedIn = false;
  open({entry(3, u"desktop"_s)}, false);
  clock->advance(5000);
  EXPECT_TRUE(vm().isWindowExpanded()) << "no fold without an account";
  const qsizetype operationsBefore = host.operations.size();
  QTest::mouseClick(window->expandedView()->titleBar()->collapseButton(), Qt::LeftButton, {},
                    window->expandedView()->titleBar()->collapseButton()->rect().center());
  // The expected result is that nothing changes, which gives no condition to wait for, so the
  // event loop simply runs for a while.
  settle(100);
  EXPECT_TRUE(vm().isWindowExpanded());
  EXPECT_EQ(host.operations.size(), operationsBefore);
  ASSERT_FALSE(toMain.isEmpty());
  EXPECT_EQ(toMain.last().first, u"connectRemoteLoginTips"_s);
  const QCborMap inner = toMain.last().second.value(u"innerMap"_s).toMap();
  EXPECT_EQ(inner.value(u"newname"_s).toString(), u"Remote Assist"_s);
  EXPECT_EQ(inner.value(u"chatMsg"_s).toString(), u"For safety, login required to collapse remote notifications"_s);
  // The collapse click is reported although the fold itself was refused.
  EXPECT_EQ(services->events.last(), (QStringList{u"被控角标"_s, u"收起"_s, QString()}));
  // Unfolding asks the same.
  toMain.clear();
  // The window is already open, and the tip is asked for all the same. It arrives before
  // expandAction() returns to the test, so no waiting is needed here.
  vm().expandAction(true);
  ASSERT_EQ(toMain.size(), 1);
  EXPECT_EQ(toMain.first().first, u"connectRemoteLoginTips"_s);
}

// ---- messages

TEST_F(ConnectGroupTest, ARestartReplacesTheRowsInTheSharedOrderWithOpenDetails) {
  open({entry(9, u"ssh"_s)});
  // The file comes first in the message and the desktop second, so the order checked below can
  // only come from the window's own sorting.
  QCborArray list{entry(4, u"file"_s, u"Windows"_s, u"Bo"_s, 10), entry(3, u"desktop"_s, u"Windows"_s, u"Ann"_s, 5)};
  deliver(u"connectGroupRestart"_s, {{u"groupList"_s, list}});
  // Two rows and not three: the ssh row with index 9 is dropped, because a restart replaces the
  // list and does not merge into it.
  ASSERT_EQ(vm().dataList()->size(), 2);
  EXPECT_EQ(vm().dataList()->at(0)->newsCppIndex(), 3) << "a desktop before a file";
  EXPECT_EQ(vm().dataList()->at(1)->newsCppIndex(), 4);
  EXPECT_TRUE(vm().dataList()->at(0)->isExpanded);
  EXPECT_TRUE(vm().dataList()->at(1)->isExpanded);
  EXPECT_EQ(vm().dataList(), ControlUtils::dataList()) << "one list object with the shared actions";
  // 166 in total: a header with its permission line for the desktop (36 + 32), and a bare header
  // (36) for the file row, which has no permission line even with its details open.
  EXPECT_EQ(lastSize(), QSize(440, 50 + 36 + 32 + 36 + 12));
  EXPECT_TRUE(ControlUtils::isBeingControlledNotifier().value());
}

// Follows one row through the kinds of a transfer status. A finished transfer leaves the transfer
// line and becomes a record, the newest record stands first, and the id decides whether a
// completion is new.
TEST_F(ConnectGroupTest, FileStatusesMoveTheTransferIntoTheRecordsByTheirKind) {
  open({entry(3, u"file"_s)});
  // 99 of 100 under kind 1 is still in progress, so the row gets a transfer line and no record
  // list yet. The same message with 100 of 100 below turns it into a record.
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(u"/tmp/a.txt"_s, u"99"_s, u"100"_s, 1)));
  // The row is held across the messages that follow. They change this object in place, so its
  // fields can be read again after each one.
  const UbwGroupItemPtr row = vm().dataList()->first();
  ASSERT_TRUE(row->transferringFile);
  EXPECT_FALSE(row->fileRecords);
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(u"/tmp/a.txt"_s, u"100"_s, u"100"_s, 1)));
  EXPECT_FALSE(row->transferringFile);
  ASSERT_TRUE(row->fileRecords);
  ASSERT_EQ(row->fileRecords->size(), 1);
  // The text is the word and the path with nothing between them. The word follows the isdown flag:
  // true gives "Received", false gives "Sent", as the second transfer below shows.
  EXPECT_EQ(row->fileRecords->first()->showText(), u"Received/tmp/a.txt"_s);
  // The same transfer reported complete again is listed once; another one goes on top.
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(u"/tmp/a.txt"_s, u"100"_s, u"100"_s, 2)));
  EXPECT_EQ(row->fileRecords->size(), 1);
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(u"/tmp/b.txt"_s, u"5"_s, u"5"_s, 2, u"t2"_s, false)));
  ASSERT_EQ(row->fileRecords->size(), 2);
  EXPECT_EQ(row->fileRecords->first()->showText(), u"Sent/tmp/b.txt"_s);
  // Kind 4 clears the line; an unknown kind leaves the row as it was.
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(u"/tmp/c.txt"_s, u"1"_s, u"5"_s, 0)));
  ASSERT_TRUE(row->transferringFile);
  // The other file name makes the check sharp: had kind 3 touched the line, it would read d.txt
  // instead of c.txt.
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(u"/tmp/d.txt"_s, u"1"_s, u"5"_s, 3)));
  EXPECT_EQ(row->transferringFile->filename, u"/tmp/c.txt"_s);
  EXPECT_EQ(row->fileRecords->size(), 2);
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(u"/tmp/c.txt"_s, u"1"_s, u"5"_s, 4)));
  EXPECT_FALSE(row->transferringFile);
  // A delete and a rename go on top and clear the transfer line.
  deliver(u"connectGroupFileDelete"_s, {{u"newsCppIndex"_s, 3}, {u"filePath"_s, u"C:/a"_s}});
  // For a rename the filePath value is no path but a JSON object as text, holding the old and the
  // new name.
  deliver(u"connectGroupFileRename"_s,
          {{u"newsCppIndex"_s, 3}, {u"filePath"_s, uR"({"oldname":"a","newname":"b"})"_s}});
  EXPECT_EQ(row->fileRecords->at(0)->showText(), u"Renamed a to b"_s);
  EXPECT_EQ(row->fileRecords->at(1)->showText(), u"Deleted C:/a"_s);
  deliver(u"connectGroupFileExplorer"_s, {{u"newsCppIndex"_s, 3}, {u"filePath"_s, u"/home/demo/Documents"_s}});
  EXPECT_EQ(row->browsingPath, u"/home/demo/Documents"_s);
  // An index sent as text names no row.
  deliver(u"connectGroupFileDelete"_s, {{u"newsCppIndex"_s, u"3"_s}, {u"filePath"_s, u"/y"_s}});
  // Two finished transfers, one delete and one rename make four. The transfer ended by kind 4 left
  // no record, and the delete with a text index added none.
  EXPECT_EQ(row->fileRecords->size(), 4);
}

// The three rights are bits of one mask: 1 for keyboard and mouse, 2 for the clipboard, 4 for
// files. Losing the first one takes the other two along, one service call after another.
TEST_F(ConnectGroupTest, TakingKeyboardAndMouseAwayTakesEveryRightAwayAtTheService) {
  // The mask has to be saved before the window opens, because the row picks up its rights while it
  // is being built.
  ASSERT_TRUE(savedRights(3, 7));
  open({entry(3, u"desktop"_s)});
  ASSERT_EQ(vm().dataList()->first()->authorInfoModel->bits(), 7) << "the rights come from the service's saved mask";
  // Ordinal 0 is keyboard and mouse. The needSync flag makes the window pass the change on to the
  // service.
  const QCborMap inner{{u"newsCppIndex"_s, 3}, {u"enumIndex"_s, 0}, {u"boolValue"_s, false}, {u"needSync"_s, true}};
  deliver(u"connectGroupKMPermissionChange"_s, {{u"innerMap"_s, inner}});
  QList<qint64> answers, saved;
  for (const QJsonArray& args : callsOf(u"acceptrefuse_kmauthor_response"_s)) answers << args.at(1).toInteger();
  for (const QJsonArray& args : callsOf(u"save_serverauth_param"_s)) saved << args.at(1).toInteger();
  EXPECT_EQ(answers, (QList<qint64>{1025, 1026, 1027}));
  // Starting at 7, each step clears one more bit: 7 - 1 = 6, 6 - 2 = 4, 4 - 4 = 0. The saved masks
  // must come in this order, so the lists are compared unsorted.
  EXPECT_EQ(saved, (QList<qint64>{6, 4, 0}));
  const UbwGroupItemPtr row = vm().dataList()->first();
  EXPECT_EQ(row->authorInfoModel->hasKeyMouse, false);
  EXPECT_EQ(row->authorInfoModel->hasClip, false);

  // Without needSync only the window's box changes: the sender told the service.
  mark = service->requests().size();
  deliver(u"connectGroupKMPermissionChange"_s,
          {{u"innerMap"_s, QCborMap{{u"newsCppIndex"_s, 3}, {u"enumIndex"_s, 0}, {u"boolValue"_s, true}}}});
  EXPECT_TRUE(callsOf(u"acceptrefuse_kmauthor_response"_s).isEmpty());
  EXPECT_EQ(row->authorInfoModel->hasKeyMouse, true);
  EXPECT_EQ(row->authorInfoModel->hasClip, false) << "checking keyboard and mouse again does not recheck the others";
  window->refreshNow();
  UbwCheckBoxBadgeWidget* boxes = window->expandedView()->rows().first()->permissionLine();
  ASSERT_NE(boxes, nullptr);
  // The boxes must show the model's state: keyboard and mouse checked again, the clipboard still
  // unchecked.
  EXPECT_TRUE(boxes->keyMouseBox()->options().value);
  EXPECT_FALSE(boxes->clipBox()->options().value);
  // An ordinal out of range is ignored.
  deliver(u"connectGroupKMPermissionChange"_s,
          {{u"innerMap"_s, QCborMap{{u"newsCppIndex"_s, 3}, {u"enumIndex"_s, 5}, {u"boolValue"_s, false}, {u"needSync"_s, true}}}});
  EXPECT_TRUE(callsOf(u"acceptrefuse_kmauthor_response"_s).isEmpty());
}

TEST_F(ConnectGroupTest, ACancelConfirmClickEndsTheConnectionOrItsVoiceCall) {
  // The service has to know both connections before the window is asked to end one of them.
  ASSERT_TRUE(connections({QJsonObject{{u"index"_s, 3}, {u"plugin"_s, u"desktop"_s}, {u"session"_s, u"s3"_s}},
                           QJsonObject{{u"index"_s, 4}, {u"plugin"_s, u"file"_s}, {u"session"_s, u"s4"_s}}}));
  open({entry(3, u"desktop"_s), entry(4, u"file"_s)});
  // Neither ordinal 2 nor a missing ordinal may end anything. The missing one matters most, as
  // reading it as 0 or 1 would act on a live connection.
  deliver(u"connectGroupCancelConfirmClick"_s, {{u"newsCppIndex"_s, 3}, {u"enumIndex"_s, 2}});
  deliver(u"connectGroupCancelConfirmClick"_s, {{u"newsCppIndex"_s, 3}});
  settle();
  EXPECT_TRUE(callsOf(u"stop_plugin"_s).isEmpty());
  // Ordinal 1 ends the connection itself, while ordinal 0, sent for row 4 below, only answers its
  // voice call and leaves the connection running.
  deliver(u"connectGroupCancelConfirmClick"_s, {{u"newsCppIndex"_s, 3}, {u"enumIndex"_s, 1}});
  ASSERT_TRUE(waitUntil([&] { return !callsOf(u"stop_plugin"_s).isEmpty(); }));
  EXPECT_EQ(callsOf(u"stop_plugin"_s).first().at(0).toInteger(), 3);
  deliver(u"connectGroupCancelConfirmClick"_s, {{u"newsCppIndex"_s, 4}, {u"enumIndex"_s, 0}});
  EXPECT_EQ(callsOf(u"send_voice_response"_s).last(), QJsonArray({4, 9}));
}

TEST_F(ConnectGroupTest, TheAllowFlagBecomesTrueOnlyForTheBooleanTrue) {
  QCborMap notAllowed = entry(3, u"desktop"_s);
  notAllowed.insert(u"mBAllowControl"_s, false);
  open({notAllowed});
  // Text that reads "true" is not a boolean, so it must not grant control. The flag starts as
  // false, which makes a wrong conversion visible.
  deliver(u"isVerifyCodeControl"_s, {{u"newsCppIndex"_s, 3}, {u"mBAllowControl"_s, u"true"_s}});
  EXPECT_FALSE(vm().dataList()->first()->mBAllowControl);
  deliver(u"isVerifyCodeControl"_s, {{u"newsCppIndex"_s, 3}, {u"mBAllowControl"_s, true}});
  EXPECT_TRUE(vm().dataList()->first()->mBAllowControl);
  // The flag is kept twice, on the row and in its cppControlModel, and both copies have to change
  // together.
  EXPECT_TRUE(vm().dataList()->first()->cppControlModel.mBAllowControl());
}

// Sends one malformed payload after another and then checks once that the row is untouched. The
// checks only hold if each message was dropped whole, without a half-applied change.
TEST_F(ConnectGroupTest, BadPayloadsLeaveTheRowsAsTheyWere) {
  ASSERT_TRUE(savedRights(3, 5));
  open({entry(3, u"desktop"_s)});
  const UbwGroupItemPtr row = vm().dataList()->first();
  QCborMap badEntry = entry(5, u"desktop"_s);
  // A number stands where the name should be text, which makes the whole entry unusable.
  badEntry.insert(u"peername"_s, 12);
  deliver(u"connectGroupAddItem"_s, {{u"cppItemMap"_s, u"x"_s}});
  deliver(u"connectGroupAddItem"_s, {{u"cppItemMap"_s, badEntry}});
  // The first entry is good and the second is not. The restart must be refused as a whole: taking
  // the good one would replace row 3 by row 6.
  deliver(u"connectGroupRestart"_s, {{u"groupList"_s, QCborArray{entry(6, u"file"_s), badEntry}}});
  deliver(u"connectGroupRestart"_s, {{u"groupList"_s, QCborArray{u"not a map"_s}}});
  deliver(u"connectGroupFileTransfer"_s, {{u"newsCppIndex"_s, 3}, {u"fileInfo"_s, QCborArray{}}});
  deliver(u"connectGroupFileTransfer"_s,
          transfer(3, QCborMap{{u"filename"_s, 7}, {u"updatetype"_s, 0}, {u"file_total_size"_s, u"1"_s}}));
  deliver(u"cppIAuthorStatusChange"_s, {{u"authorInfoMap"_s, 3}});
  deliver(u"cppIAuthorStatusChange"_s, {{u"authorInfoMap"_s, QCborMap{{u"newsCppIndex"_s, 3}, {u"hasClip"_s, u"no"_s}}}});
  // Valid JSON, but an array where a rename needs an object with two names.
  deliver(u"connectGroupFileRename"_s, {{u"newsCppIndex"_s, 3}, {u"filePath"_s, u"[]"_s}});
  deliver(u"connectGroupFileExplorer"_s, {{u"newsCppIndex"_s, 3}});
  ASSERT_EQ(vm().dataList()->size(), 1);
  // Compares the held row with the listed one, so a row rebuilt with the same content would fail
  // as well.
  EXPECT_EQ(vm().dataList()->first(), row);
  EXPECT_FALSE(row->transferringFile);
  EXPECT_FALSE(row->fileRecords);
  EXPECT_TRUE(row->browsingPath.isEmpty());
  ASSERT_TRUE(row->authorInfoModel);
  // The value is an optional, so false here means known and switched off, which differs from a
  // right never reported. Mask 5 is 1 + 4, which leaves bit 2, the clipboard, unset.
  EXPECT_EQ(row->authorInfoModel->hasClip, std::optional<bool>(false)) << "mask 5: keyboard and mouse, files";
  EXPECT_EQ(row->authorInfoModel->hasTranFile, std::optional<bool>(true));
  // Good rights replace the row's.
  deliver(u"cppIAuthorStatusChange"_s, {{u"authorInfoMap"_s, QCborMap{{u"newsCppIndex"_s, 3}, {u"hasClip"_s, true}}}});
  EXPECT_EQ(row->authorInfoModel->hasClip, std::optional<bool>(true));
}

// ---- drag

TEST_F(ConnectGroupTest, ADragSnapsTheWindowToTheRightEdgeByItsNearerEdge) {
  open({entry(3, u"desktop"_s)});
  // A height of 1000 puts the middle at 500, so the frame below sits exactly on the limit.
  services->height = 1000;
  frame = QCborMap{{u"x"_s, 900}, {u"y"_s, 500}, {u"width"_s, 440}, {u"height"_s, 130}};
  deliver(u"onDragEnd"_s, {});
  QCborMap placed = operations(u"setAlignmentPosition"_s).last();
  EXPECT_EQ(placed.value(u"alignment"_s).toInteger(), int(vn::toolkit::WindowAlignment::topRight));
  // The top edge of the frame decides, not its centre: the centre would lie at 500 + 65 = 565, in
  // the lower half.
  EXPECT_EQ(placed.value(u"v"_s).toDouble(), 500) << "exactly half the height counts as the top half";
  frame = QCborMap{{u"x"_s, 900}, {u"y"_s, 600}, {u"width"_s, 440}, {u"height"_s, 130}};
  deliver(u"onDragEnd"_s, {});
  placed = operations(u"setAlignmentPosition"_s).last();
  EXPECT_EQ(placed.value(u"alignment"_s).toInteger(), int(vn::toolkit::WindowAlignment::bottomRight));
  // In the lower half the margin is measured from the bottom: 1000 - 600 - 130 = 270.
  EXPECT_EQ(placed.value(u"v"_s).toDouble(), 1000 - 600 - 130);
  // Places outside the screen give no negative margin. -20 becomes 0, and 950 would leave 1000 -
  // 950 - 130 = -80, which becomes 0 too.
  EXPECT_EQ(UBWBadgeConnectGroupVM::_getWindowVerticalMargin(-20, 130, 1000), 0);
  EXPECT_EQ(UBWBadgeConnectGroupVM::_getWindowVerticalMargin(950, 130, 1000), 0) << "clamped to the bottom edge";

  // After a drag a resize keeps the vertical place and pins the right edge.
  vm().startDragging();
  EXPECT_FALSE(operations(u"startDragging"_s).isEmpty());
  frame = QCborMap{{u"x"_s, 700}, {u"y"_s, 333}, {u"width"_s, 440}, {u"height"_s, 130}};
  // The argument is the place in the list, not the connection index, which is 3 for this row.
  vm().foldCellIndexAction(0);
  const QCborMap framed = operations(u"setFrame"_s).last();
  EXPECT_EQ(framed.value(u"t"_s).toDouble(), 333);
  // The frame reported x as 700, but the right edge is pinned, so the left edge comes from the
  // screen width: 1920 - 440 = 1480.
  EXPECT_EQ(framed.value(u"l"_s).toDouble(), 1920 - 440);
  EXPECT_EQ(framed.value(u"h"_s).toDouble(), 50 + 36 + 12) << "the row's details closed";
}

// ---- hand-over

TEST_F(ConnectGroupTest, AHandOverOpensADesktopToThePeersCodeOrExplainsWhyNot) {
  // Three rows cover the cases: a code with support, a code without support, and neither. Only the
  // first may offer the button.
  QCborMap withCode = entry(3, u"desktop"_s);
  withCode.insert(u"peerFastcode"_s, u"k 123 456"_s);
  withCode.insert(u"is_support_change_control"_s, true);
  QCborMap noSupport = entry(4, u"desktop"_s);
  noSupport.insert(u"peerFastcode"_s, u"789"_s);
  open({withCode, noSupport, entry(5, u"desktop"_s)});
  window->refreshNow();
  QList<UbwConnectGroupRowWidget*> rows = window->expandedView()->rows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_TRUE(rows.at(0)->header()->options().showChangeControl);
  EXPECT_FALSE(rows.at(1)->header()->options().showChangeControl) << "no hand-over without support";
  EXPECT_FALSE(rows.at(2)->header()->options().showChangeControl);
  QWidget* handOver = rows.at(0)->header()->button(UbwConnectGroupHeaderOption::requestRemotePeer);
  ASSERT_NE(handOver, nullptr);
  EXPECT_TRUE(handOver->isVisibleTo(window.get())) << "the open row shows its buttons";
  QTest::mouseClick(handOver, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !services->handOvers.isEmpty(); }));
  // The code was given as "k 123 456"; the letter and the blanks are gone before it is used to
  // connect.
  EXPECT_EQ(services->handOvers, QStringList{u"123456"_s});
  EXPECT_EQ(services->events.last(), (QStringList{u"被控角标"_s, u"被控角标_换边控制图标"_s, QString()}));
  // A row without a code shows the toast and sends nothing.
  vm().sendChangeControlRequest(5);
  EXPECT_EQ(services->toasts,
            QStringList{u"Could not read the peer's ID code; open remote assist from Remote ID entry manually."_s});
  EXPECT_EQ(services->handOvers.size(), 1);
}

// ---- views

TEST_F(ConnectGroupTest, AnAndroidRowShowsItsHeaderOnlyAndItsVoiceAndChatOnlyCount) {
  open({entry(3, u"desktop"_s, u"android"_s), entry(4, u"file"_s)});
  window->refreshNow();
  const QList<UbwConnectGroupRowWidget*> rows = window->expandedView()->rows();
  ASSERT_EQ(rows.size(), 2);
  // Finds the rows by their index, so the test does not depend on how the window orders them.
  UbwConnectGroupRowWidget* android = rows.at(0)->row()->newsCppIndex() == 3 ? rows.at(0) : rows.at(1);
  UbwConnectGroupRowWidget* file = android == rows.at(0) ? rows.at(1) : rows.at(0);
  EXPECT_FALSE(android->row()->isExpanded);
  EXPECT_EQ(android->permissionLine(), nullptr);
  EXPECT_FALSE(android->header()->hasFoldArrow());
  EXPECT_EQ(android->header()->titleLabel()->text(), u"Ann Remote Desktop"_s);
  // A Windows file row opens its details, without a permission line.
  EXPECT_TRUE(file->header()->hasFoldArrow());
  EXPECT_EQ(file->permissionLine(), nullptr);
  // Hovered, the Android desktop row offers voice and chat; a tap counts and does nothing else.
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  // The buttons of a closed row show only while the pointer is over its header. No real pointer
  // moves in the test, so the event is sent by hand.
  QCoreApplication::sendEvent(android->header(), &enter);
  QWidget* voice = android->header()->button(UbwConnectGroupHeaderOption::voice);
  ASSERT_TRUE(voice->isVisibleTo(window.get()));
  QTest::mouseClick(voice, Qt::LeftButton);
  QTest::mouseClick(android->header()->button(UbwConnectGroupHeaderOption::chat), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return services->events.size() >= 2; }));
  // Both clicks are counted by now. The extra time lets an unwanted message or voice call arrive
  // before the checks that there is none.
  settle(100);
  EXPECT_EQ(services->events.at(0), (QStringList{u"被控角标"_s, u"语音"_s, QString()}));
  EXPECT_EQ(services->events.at(1), (QStringList{u"被控角标"_s, u"聊天"_s, QString()}));
  EXPECT_TRUE(toMain.isEmpty());
  EXPECT_TRUE(callsOf(u"save_voice_param"_s).isEmpty()) << "no voice starts for an Android controller";
}

// The tips run on the test's clock, so the half second can be checked to the millisecond. Only the
// hiding of a tip takes real time.
TEST_F(ConnectGroupTest, TheHeaderButtonsTipHalfASecondAfterThePointerComes) {
  open({entry(3, u"desktop"_s)});
  window->refreshNow();
  const QList<UbwConnectGroupRowWidget*> rows = window->expandedView()->rows();
  ASSERT_EQ(rows.size(), 1);
  QEnterEvent overHeader(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  // The pointer has to enter the header first, otherwise the buttons are not visible and the
  // checks in the loop stop the test.
  QCoreApplication::sendEvent(rows.at(0)->header(), &overHeader);
  for (const UbwConnectGroupHeaderOption option :
       {UbwConnectGroupHeaderOption::voice, UbwConnectGroupHeaderOption::chat, UbwConnectGroupHeaderOption::close}) {
    QWidget* button = rows.at(0)->header()->button(option);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisibleTo(window.get()));
    ASSERT_FALSE(button->toolTip().isEmpty());
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(button, &enter);
    // The platform's own tip request shows nothing: the half second decides.
    QHelpEvent platformTip(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(button, &platformTip);
    EXPECT_FALSE(QToolTip::isVisible()) << button->objectName().toStdString();
    // 499 ms must show nothing, and the single millisecond after it must bring the tip.
    clock->advance(499);
    EXPECT_FALSE(QToolTip::isVisible()) << button->objectName().toStdString();
    clock->advance(1);
    EXPECT_TRUE(QToolTip::isVisible()) << button->objectName().toStdString();
    EXPECT_EQ(QToolTip::text(), button->toolTip());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    // QToolTip hides a little after it is told to. Without this wait the old tip could still be
    // visible when the next button checks that there is none.
    ASSERT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
  }
}

TEST_F(ConnectGroupTest, TheTransferLineReadsTheFileAndItsShare) {
  // Only the two sizes are filled in, as the percentage depends on nothing else.
  const auto line = [](const QString& done, const QString& total) {
    UbwGroupItemTransFileModel file;
    file.fileCompletedSize = done;
    file.fileTotalSize = total;
    return UbwConnectGroupFileTransferringWidget::percentText(file);
  };
  EXPECT_EQ(line(u"50"_s, u"200"_s), u"25%"_s);
  EXPECT_EQ(line(u"1"_s, u"200"_s), u"1%"_s) << "0.5 rounds up";
  // A total of zero gives 0% instead of a division by zero, and a size that is not a number, as in
  // the next check, gives 0% as well.
  EXPECT_EQ(line(u"5"_s, u"0"_s), u"0%"_s);
  EXPECT_EQ(line(u"x"_s, u"10"_s), u"0%"_s);
  open({entry(3, u"desktop"_s)});
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(u"/home/demo/Documents/plan.txt"_s, u"50"_s, u"200"_s, 0)));
  UbwConnectGroupFileTransferringWidget* shown = window->expandedView()->rows().first()->transferLine();
  ASSERT_NE(shown, nullptr);
  // The first line shows only the file's name, joined directly to the word. The folder appears in
  // the path line alone.
  EXPECT_EQ(shown->firstLine(), u"Receivingplan.txt"_s);
  EXPECT_EQ(shown->percent(), u"25%"_s);
  EXPECT_EQ(shown->pathLine(), u"Path：/home/demo/Documents/plan.txt"_s);
}

TEST_F(ConnectGroupTest, ARecordWhoseFileIsGoneIsInertAndAnExistingOneLocatesIt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // This file is really created below, while moved.txt is only named. That is the one difference
  // between the two records.
  const QString kept = folder.filePath(u"kept.txt"_s);
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  open({entry(3, u"file"_s)});
  // The ids "a" and "b" differ, because two completions under one id would be listed as a single
  // record.
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(folder.filePath(u"moved.txt"_s), u"1"_s, u"1"_s, 2, u"a"_s)));
  deliver(u"connectGroupFileTransfer"_s, transfer(3, fileInfo(kept, u"1"_s, u"1"_s, 2, u"b"_s)));
  QScrollArea* records = window->expandedView()->rows().first()->records();
  ASSERT_NE(records, nullptr);
  const QList<UbwConnectGroupRecordLine*> lines = records->widget()->findChildren<UbwConnectGroupRecordLine*>();
  ASSERT_EQ(lines.size(), 2);
  // Whether a path exists is found out later, so pathExists() is empty at first. Both answers must
  // be in before they are dereferenced below.
  ASSERT_TRUE(waitUntil([&] { return lines.at(0)->pathExists() && lines.at(1)->pathExists(); }));
  // Picks the lines by their path, as the order in which findChildren() returns them is not what
  // this test checks.
  UbwConnectGroupRecordLine* present = lines.at(0)->record()->getFilePath() == kept ? lines.at(0) : lines.at(1);
  UbwConnectGroupRecordLine* gone = present == lines.at(0) ? lines.at(1) : lines.at(0);
  EXPECT_FALSE(*gone->pathExists());
  QTest::mouseClick(gone, Qt::LeftButton);
  settle(100);
  EXPECT_TRUE(services->events.isEmpty()) << "a gone file's line does not react";
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  // The pointer entering a gone file's line must not mark its record as hovered either.
  QCoreApplication::sendEvent(gone, &enter);
  EXPECT_FALSE(gone->record()->isHovered);
  // The line of a file that is there follows the pointer.
  EXPECT_TRUE(*present->pathExists());
  QCoreApplication::sendEvent(present, &enter);
  EXPECT_TRUE(present->record()->isHovered);
  EXPECT_EQ(present->cursor().shape(), Qt::PointingHandCursor);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(present, &leave);
  EXPECT_FALSE(present->record()->isHovered);
}

TEST_F(ConnectGroupTest, LocatingAGonePathOpensTheNearestFolderThatExists) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // No rows are needed: locating works from the path alone.
  open({});
  vm().locateFile(folder.filePath(u"gone.txt"_s));
  vm().locateFile(folder.filePath(u"dir"_s));
  vm().locateFile(folder.path());
  ASSERT_TRUE(waitUntil([&] { return services->openedUrls.size() == 3; }));
  // All three calls are expected to end at this same folder, whether they named a missing file, a
  // missing folder or the folder itself.
  const QString url = QUrl::fromLocalFile(QDir(folder.path()).absolutePath()).toString();
  EXPECT_EQ(services->openedUrls.at(0), url) << "a gone file in an existing folder opens that folder";
  EXPECT_EQ(services->openedUrls.at(1), url) << "a gone folder opens its parent";
  EXPECT_EQ(services->openedUrls.at(2), url);
  EXPECT_TRUE(UBWBadgeConnectGroupVM::folderExists(folder.path()));
  EXPECT_FALSE(UBWBadgeConnectGroupVM::folderExists(folder.filePath(u"gone"_s)));
}

// Ending a session depends on whose mouse clicked, folding does not. The confirm window is
// registered under a name that ends in the connection index, here 3.
TEST_F(ConnectGroupTest, ARemoteMouseCannotEndASessionButCollapseFoldsForAnyClick) {
  open({entry(3, u"desktop"_s)});
  services->localMouse = false;
  QWidget* close = window->expandedView()->rows().first()->header()->button(UbwConnectGroupHeaderOption::close);
  ASSERT_TRUE(close->isVisibleTo(window.get()));
  QTest::mouseClick(close, Qt::LeftButton);
  // The refusal leaves nothing to wait for, so the loop runs a moment before the checks that no
  // event and no confirm window appeared.
  settle(100);
  EXPECT_TRUE(services->events.isEmpty());
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeCancelConfirm_3"_s));
  QTest::mouseClick(window->expandedView()->titleBar()->collapseButton(), Qt::LeftButton, {},
                    window->expandedView()->titleBar()->collapseButton()->rect().center());
  EXPECT_FALSE(vm().isWindowExpanded());
  // The local mouse asks before ending: the cancel-confirm window is registered.
  services->localMouse = true;
  vm().expandAction(true);
  window->refreshNow();
  // The button was looked up before the fold, so this click relies on the row's widgets being kept
  // while the window folds and unfolds.
  QTest::mouseClick(close, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return AppMainWindowManager::share().entry(u"badgeCancelConfirm_3"_s) != nullptr; }));
  EXPECT_EQ(services->events.last(), (QStringList{u"被控角标"_s, u"结束远控"_s, QString()}));
}

// ---- end

TEST_F(ConnectGroupTest, TheLastRemovalClosesTheWindowAndDisposalEndsEveryListedConnection) {
  open({entry(3, u"desktop"_s)});
  deliver(u"connectGroupRemoveItem"_s, {{u"newsCppIndex"_s, 3}});
  ASSERT_TRUE(vm().isClosing());
  // The drag frame set when the window opened has to be taken off again on closing.
  EXPECT_FALSE(operations(u"setDragDashedBox"_s).last().value(u"show"_s).toBool());
  ASSERT_TRUE(waitUntil([&] {
    return std::any_of(toMain.begin(), toMain.end(), [](const auto& m) { return m.first == u"methodRightBottomDelete"_s; });
  }));
  // The old window has to be gone before open() builds the next one, since open() would otherwise
  // create the new window first and destroy the old one afterwards.
  window.reset();

  ASSERT_TRUE(connections({QJsonObject{{u"index"_s, 5}, {u"plugin"_s, u"file"_s}, {u"session"_s, u"s5"_s}},
                           QJsonObject{{u"index"_s, 6}, {u"plugin"_s, u"desktop"_s}, {u"session"_s, u"s6"_s}}}));
  open({entry(5, u"file"_s), entry(6, u"desktop"_s)});
  window.reset();
  // Exactly two calls since the test began: one for each listed connection, and none for the
  // earlier removal of row 3.
  ASSERT_TRUE(waitUntil([&] { return callsOf(u"stop_plugin"_s).size() == 2; }));
  QList<qint64> stopped;
  for (const QJsonArray& args : callsOf(u"stop_plugin"_s)) stopped << args.at(0).toInteger();
  // The order in which the connections are stopped is not part of the rule, so the indices are
  // sorted first.
  std::sort(stopped.begin(), stopped.end());
  EXPECT_EQ(stopped, (QList<qint64>{5, 6}));

  // A lost service link forgets the rows and closes the window.
  open({entry(7, u"desktop"_s)});
  // Here the rows go without a removal message for each, and the window closes as it does after
  // the last removal.
  deliver(u"connectGroupCppRpcDisconnect"_s, {});
  EXPECT_TRUE(vm().dataList()->isEmpty());
  EXPECT_TRUE(vm().isClosing());
}

}  // namespace
