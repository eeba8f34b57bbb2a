/*
 * Tests the flash transfer records and enumerations on plain values first, then the detector that
 * picks the flash host and judges whether it is ready. The detector tests put hosts, stored id and
 * answers into the recording `services` object, wait for the detector's coroutine, and then read
 * back the stored id, the calls and the messages sent. The detector is a process-wide instance,
 * which the shared fixture resets before each test.
 */
#include <QtCore/QJsonObject>

#include "await_task.h"
#include "wait_until.h"
#include "file_flash_transfer_enums.h"
#include "file_flash_transfer_model.h"
#include "flash_transfer_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace flash_test;
using vn::test::awaitTask;
using T = FileFlashTransferDetectorType;

TEST(FileFlashTransferRecordsTest, ProgressPercentageNeverShowsLessThanOnePercentNorMoreThanAll) {
  struct Row {
    FileTransferState state;
    double size;
    double current;
    const char* expected;
  };
  // One part in 1000 is 0.1% and is raised to 1%, while 5000 of 1000 is cut to 100%. A zero or
  // negative size gives 1% without a division going wrong, unless the state is transferred, which
  // reads 100% whatever the sizes are.
  const Row rows[] = {{FileTransferState::waiting, 0, 0, "1%"},
                      {FileTransferState::transferring, 1000, 500, "50%"},
                      {FileTransferState::transferring, 1000, 1, "1%"},
                      {FileTransferState::transferring, 1000, 5000, "100%"},
                      {FileTransferState::transferred, 0, 0, "100%"},
                      {FileTransferState::failed, -5, 3, "1%"}};
  for (const Row& row : rows) {
    FileFlashTransferProgressModel entry;
    entry.transferState = row.state;
    entry.file.fileSize = row.size;
    entry.currentSize = row.current;
    // The streamed sizes name the failing row, since the rows share this one check.
    EXPECT_EQ(entry.progressPercentage(), QString::fromLatin1(row.expected)) << row.size << " " << row.current;
  }
}

TEST(FileFlashTransferRecordsTest, ProgressEntryJsonCarriesTheFileAndTheStateByName) {
  FileFlashTransferProgressModel entry;
  entry.file = {u"a.txt"_s, u"C:\\a.txt"_s, QString(), 10, QString()};
  // The total of 20 replaces the size of 10 set above, and the state becomes transferring without
  // being set here. 4 of 20 then gives the 20% checked at the end.
  entry.updateProgress(4, 20, u"D:\\in"_s);
  const QJsonObject json = entry.toJson();
  // QJsonObject returns its keys sorted, so the expected list is alphabetical and does not show
  // the order of writing.
  EXPECT_EQ(json.keys(), (QStringList{u"currentSize"_s, u"file"_s, u"state"_s, u"targetPath"_s}));
  EXPECT_EQ(json.value(u"state"_s).toString(), u"transferring"_s);
  EXPECT_EQ(json.value(u"targetPath"_s).toString(), u"D:\\in"_s);
  EXPECT_EQ(json.value(u"file"_s).toObject().value(u"fileSize"_s).toDouble(), 20);
  // The record was filled with five values, but its JSON carries exactly these four keys.
  EXPECT_EQ(json.value(u"file"_s).toObject().keys(),
            (QStringList{u"fileName"_s, u"filePath"_s, u"fileSize"_s, u"targetPath"_s}));
  EXPECT_EQ(entry.progressPercentage(), u"20%"_s);
}

TEST(FileFlashTransferRecordsTest, EnumerationsReadTheirWireFormsAndFallBackOnBadOnes) {
  // The numbers travel between windows, so a member's position is part of the message format and
  // must not shift.
  EXPECT_EQ(FileFlashTransferDetectorTypes::fromIndex(7), T::ready);
  EXPECT_EQ(FileFlashTransferDetectorTypes::fromIndex(10), T::transferOnline);
  // Numbers of no member read as no flash host rather than failing.
  EXPECT_EQ(FileFlashTransferDetectorTypes::fromIndex(99), T::noFlashHost);
  EXPECT_EQ(FileFlashTransferDetectorTypes::fromIndex(-1), T::noFlashHost);
  // A number may arrive as text or as an integer. Other text, an undefined value and a number out
  // of range all read as noFlashHost.
  EXPECT_EQ(FileFlashTransferDetectorTypes::fromValue(QCborValue(u"7"_s)), T::ready);
  EXPECT_EQ(FileFlashTransferDetectorTypes::fromValue(QCborValue(5)), T::waitCreateWindow);
  EXPECT_EQ(FileFlashTransferDetectorTypes::fromValue(QCborValue(99)), T::noFlashHost);
  EXPECT_EQ(FileFlashTransferDetectorTypes::fromValue(QCborValue(u"x"_s)), T::noFlashHost);
  EXPECT_EQ(FileFlashTransferDetectorTypes::fromValue(QCborValue()), T::noFlashHost);
  // waitCreateWindow counts as valid although no session window is open at that point.
  for (T valid : {T::oneHost, T::waitCreateWindow, T::ready, T::transferOnline}) {
    EXPECT_TRUE(FileFlashTransferDetectorTypes::isConnectionValid(valid));
  }
  for (T invalid : {T::noHost, T::noFlashHost, T::offline, T::connectionInvalid, T::transferOffline}) {
    EXPECT_FALSE(FileFlashTransferDetectorTypes::isConnectionValid(invalid));
  }
  using S = FileFlashTransferWindowStyle;
  EXPECT_EQ(FileFlashTransferWindowStyles::fromName(u"multiTransfer"_s), S::multiTransfer);
  // An unknown name falls back to the float style. Its member ends in an underscore because float
  // is a C++ keyword, while the name sent is plain "float".
  EXPECT_EQ(FileFlashTransferWindowStyles::fromName(u"bogus"_s), S::float_);
  EXPECT_EQ(FileFlashTransferWindowStyles::windowType(S::float_), u"float"_s);
  // The strip is 280 by 40, with a horizontal margin of 24 and a vertical one of 20.
  const FileFlashTransferWindowGeometry strip = FileFlashTransferWindowStyles::geometry(S::float_);
  EXPECT_EQ(QList<int>({strip.width, strip.height, strip.horizontalMargin, strip.verticalMargin}),
            QList<int>({280, 40, 24, 20}));
  EXPECT_EQ(FileFlashTransferWindowStyles::geometry(S::none).width, 0);
  EXPECT_EQ(FileFlashCloseWindowTypes::fromText(u"closeForever"_s), FileFlashCloseWindowType::closeForever);
  // Unknown text closes just the current window, so a garbled value does not read as closeForever.
  EXPECT_EQ(FileFlashCloseWindowTypes::fromText(u"other"_s), FileFlashCloseWindowType::closeCurrent);
}

using FlashDetectorTest = FlashTransferTest;

TEST_F(FlashDetectorTest, ChoosesTheOnlyFlashCapableHostOnceTheServiceLinkIsUp) {
  // This PC, "-1", is in the list too but is not flash capable, which leaves "80" as the single
  // candidate.
  services->hosts = {host(u"-1"_s), host(u"80"_s)};
  services->flashCapable = {u"80"_s};
  // The chosen host is announced to the flash window, so that window needs an id for the message
  // to be addressed to.
  AppWindowCreateFileFlashTransfer::instance().setWindowId(u"5"_s);
  // Before the link is up nothing is chosen.
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().getFileFlashTransferHost()), nullptr);
  serviceLinkUp();
  const std::shared_ptr<VNHost> chosen = awaitTask(FileFlashTransferDetector::instance().getFileFlashTransferHost());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->remoteId(), u"80"_s);
  // The automatic choice is also stored, so later queries find it as the wanted host.
  EXPECT_EQ(services->remoteId, std::optional<QString>(u"80"_s));
  const QList<Sent> synced = services->sentNamed(u"syncFileFlashTransferHost"_s);
  // Exactly one message shows that the query made before the link was up announced nothing.
  ASSERT_EQ(synced.size(), 1);
  EXPECT_EQ(synced[0].windowId, u"5"_s);
  EXPECT_EQ(synced[0].payload.value(u"host"_s).toMap().value(u"remote_id"_s).toString(), u"80"_s);
  // No file session window of it yet.
  EXPECT_EQ(synced[0].payload.value(u"detectorType"_s).toInteger(), 5);
}

TEST_F(FlashDetectorTest, AnswersNoHostOrNoFlashHostWithoutAnAutomaticChoice) {
  serviceLinkUp();
  services->hosts = {host(u"-1"_s)};
  // With this PC as the only entry the answer is noHost, which is distinct from having hosts but
  // no flash host.
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().checkFileFlashTransferHostReady(false)), T::noHost);
  services->hosts = {host(u"-1"_s), host(u"80"_s), host(u"81"_s)};
  // Two capable hosts leave the choice open, so none is picked and the stored id stays unset.
  services->flashCapable = {u"80"_s, u"81"_s};
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().checkFileFlashTransferHostReady(false)), T::noFlashHost);
  EXPECT_EQ(services->remoteId, std::nullopt);
  // The empty text means no flash host is wanted.
  services->hosts = {host(u"-1"_s), host(u"80"_s)};
  // An empty text is a stored value, unlike an unset one. "80" is now the single capable host and
  // would otherwise be chosen, yet it is left alone.
  services->remoteId = QString();
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().checkFileFlashTransferHostReady(false)), T::noFlashHost);
}

TEST_F(FlashDetectorTest, AStoredIdTheListLacksIsUsedWhenItsDetailLoadSucceeds) {
  services->hosts = {host(u"-1"_s)};
  services->remoteId = u"90"_s;
  // The link is never brought up in this test: a stored id is followed without it, unlike the
  // automatic choice.
  const std::shared_ptr<VNHost> loaded = awaitTask(FileFlashTransferDetector::instance().getFileFlashTransferHost());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->remoteId(), u"90"_s);
  // A load that answers false and one that answers with an empty list both count as failed, so
  // neither gives a host.
  services->detailAnswer = {false};
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().getFileFlashTransferHost()), nullptr);
  services->detailAnswer = {};
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().getFileFlashTransferHost()), nullptr);
  // The stored id stays: only a query that finds no host clears it.
  EXPECT_EQ(services->remoteId, std::optional<QString>(u"90"_s));
}

TEST_F(FlashDetectorTest, ReadinessFollowsTheSessionWindowAndOpensOneOnlyWhenAsked) {
  withFlashHost();
  // An open session window whose file feature has succeeded makes the host ready; the same window
  // still connecting gives connectionInvalid.
  services->sessionWindows = {u"12"_s};
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().checkFileFlashTransferHostReady(true)), T::ready);
  services->featureState = PluginState::connecting;
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().checkFileFlashTransferHostReady(true)),
            T::connectionInvalid);
  services->sessionWindows.clear();
  // The answer is the same with false and true. The argument only decides whether a missing
  // session is opened in the background.
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().checkFileFlashTransferHostReady(false)),
            T::waitCreateWindow);
  EXPECT_TRUE(services->callsStartingWith(u"openFileSession"_s).isEmpty());
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().checkFileFlashTransferHostReady(true)),
            T::waitCreateWindow);
  // The session may be opened after the answer has come back, so the call is waited for and not
  // checked at once.
  ASSERT_TRUE(vn::test::waitUntil([this] { return !services->callsStartingWith(u"openFileSession"_s).isEmpty(); }));
  EXPECT_EQ(services->callsStartingWith(u"openFileSession"_s), QStringList{u"openFileSession 80 hidden"_s});
  // There is still no session window, but an offline host is reported as offline before that
  // matters.
  services->hosts = {host(u"-1"_s), host(u"80"_s, false)};
  EXPECT_EQ(awaitTask(FileFlashTransferDetector::instance().checkFileFlashTransferHostReady(true)), T::offline);
}

TEST_F(FlashDetectorTest, ARefusedSinglePointCheckLeadsToTheDeviceList) {
  withFlashHost();
  services->singlePointAllows = false;
  EXPECT_FALSE(awaitTask(FileFlashTransferDetector::instance().openFileFlashTransferRemoteFileWindow(true)));
  // The whole call list is compared, which also proves that no file session was opened.
  EXPECT_EQ(services->calls, QStringList{u"showDeviceList"_s});
}
