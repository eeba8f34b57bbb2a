// The transfer commands over a real queue and engine, the core answered by a recorder: system
// files, path lengths, conflicts and their dialogs, identifiers and the clean-up of cancelled
// transfers.

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <deque>

#include "await_task.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "browse_controller.h"
#include "browse_fixture.h"
#include "queue_fixture.h"
#include "remote_file_path_store.h"
#include "remote_file_service.h"
#include "transfer_commands.h"
#include "transfer_engine.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::listedFolder;

namespace {

// Stands in for the core: transfer starts are recorded and answered from a script, while the two
// cancelling calls always succeed. The host is read at each call, so a test can change the
// platform halfway.
class StartingFileService final : public RemoteFileService {
 public:
  StartingFileService() : RemoteFileService({}) {}
  QStringList calls;
  std::deque<bool> startAnswers;
  std::shared_ptr<VNHost> hostRecord;

  qint64 pluginId() const override { return 7; }
  std::shared_ptr<VNHost> host() const override { return hostRecord; }
  QCoro::Task<bool> updateLocalToRemote(QString src, QString dst) override { return start(u"up "_s + src + u" "_s + dst); }
  QCoro::Task<bool> downloadRemoteToLocal(QString src, QString dst) override {
    return start(u"down "_s + src + u" "_s + dst);
  }
  QCoro::Task<bool> cancelAllQueue() override {
    calls << u"cancelAllQueue"_s;
    co_return true;
  }
  QCoro::Task<bool> deleteQueue(QString src) override {
    // Success here is what lets the commands go on to delete the unfinished part, the step the
    // cancelling tests look at.
    calls << u"deleteQueue "_s + src;
    co_return true;
  }

 private:
  QCoro::Task<bool> start(QString call) {
    calls << call;
    bool accepted = true;
    // Each start takes one answer from the front. An empty script means acceptance, so tests that
    // don't care about refusals leave it alone.
    if (!startAnswers.empty()) {
      accepted = startAnswers.front();
      startAnswers.pop_front();
    }
    co_return accepted;
  }
};

// One dialog as the commands asked for it. A button text without a value means that none was
// passed, as with the path length notice, which has no cancel text.
struct Asked {
  QString title;
  QString content;
  std::optional<QString> cancelText;
  std::optional<QString> sureText;
  bool useLock;
  qsizetype queued;  // items in the queue when the dialog came
};

// Runs the commands with a real queue, engine and browse controller. What leaves them is recorded:
// starts in service->calls, deletions in `deletes`, dialogs in `asked` and usage events in
// `tracked`.
class TransferCommandsTest : public vn::test::QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    useHost(u"windows"_s);
    commands.setConfirmAdapter(std::make_shared<DialogConfirmAdapter>(
        [this](QString title, QString content, std::optional<QString> cancel, std::optional<QString> sure,
               bool useLock) -> QCoro::Task<std::optional<bool>> {
          // Recorded before the answer is chosen, so the queue size is the one at the moment the
          // question came up.
          asked.append({title, content, cancel, sure, useLock, queue.items().size()});
          // When the script has run out the dialog answers false, as if the second button had been
          // pressed. An empty optional in `answers` stands for a dialog closed without a choice.
          std::optional<bool> answer = false;
          if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
          }
          co_return answer;
        }));
  }

  void useHost(const QString& platform) { service->hostRecord = vn::test::hostOn(platform); }

  // Called while the fixture's members are still being initialised, before SetUp() has set a host.
  // That works because the host and the closed flag are handed over as callbacks that read them
  // later.
  TransferDeps deps() {
    TransferDeps made{[this] { return closed; },
                      FileHostContext([] { return u"123456"_s; }, [this] { return service->hostRecord; }),
                      recordingDelete(u"local"_s), recordingDelete(u"remote"_s)};
    made.track = [this](const QString& action, const QString& value) { tracked << action + u"="_s + value; };
    return made;
  }
  TransferDeps::DeleteOperation recordingDelete(QString side) {
    return [this, side](QList<RFileItem::Ptr>, std::optional<QString> path) -> QCoro::Task<> {
      // Only the side and the path are kept, with "-" when no path was given. The list of files is
      // ignored, and nothing is deleted on disk.
      deletes << side + u" "_s + path.value_or(u"-"_s);
      co_return;
    };
  }

  QStringList queuedNames() const {
    QStringList names;
    for (const FileTransferItem::Ptr& item : queue.items()) names << item->getFileName();
    return names;
  }

  static RFileItem::Ptr localFile(const QString& name) {
    auto entry = std::make_shared<RFileItem>();
    entry->fileName = name;
    entry->fileExt = RFileItem::extensionOf(name);
    // The name is appended as it is, separators included. The file exists only as this entry, as
    // nothing is created on disk.
    entry->fullPath = u"/home/me/"_s + name;
    entry->isExist = true;
    return entry;
  }

  // Holds the texts in English for the life of the fixture, because the tests compare the dialogs
  // word for word.
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<StartingFileService> service = std::make_shared<StartingFileService>();
  TransferQueue queue{recorders()};
  std::shared_ptr<TransferEngine> engine = std::make_shared<TransferEngine>(queue, service);
  BrowseController controller;
  RemoteFilePathStore pathStore{[] { return u"123456"_s; },
                                PathPersist([](auto, auto, auto, auto) -> QCoro::Task<bool> { co_return true; })};
  bool closed = false;
  QStringList deletes;
  QStringList tracked;
  QList<Asked> asked;
  std::deque<std::optional<bool>> answers;
  // Initialised from the members above, so it has to stay declared after them. It is also
  // destroyed first, before the queue and engine it works with.
  TransferCommands commands{queue, engine, deps(), controller.local(), controller.remote(), pathStore, u"123456"_s};
};

TEST_F(TransferCommandsTest, ConflictsAreAllAnsweredBeforeTheRestIsQueued) {
  // The folder holds a finished a.txt and an unfinished b.txt, marked by the ".###" ending. That
  // gives one conflict of each kind, while c.txt has none.
  controller.remote().applyOpenSuccess(listedFolder(u"D:\\in"_s, {u"a.txt"_s, u"b.txt.###"_s}));
  answers = {true, true};
  EXPECT_TRUE(awaitTask(commands.enqueueUpload({localFile(u"a.txt"_s), localFile(u"b.txt"_s), localFile(u"c.txt"_s)})));
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0].title, u"Already exists"_s);
  EXPECT_EQ(asked[0].content, u"a.txt Already exists"_s);
  EXPECT_EQ(asked[0].sureText, std::optional<QString>(u"Overwrite"_s));
  EXPECT_EQ(asked[0].cancelText, std::optional<QString>(u"Skip"_s));
  EXPECT_FALSE(asked[0].useLock);
  EXPECT_EQ(asked[1].title, u"Remote File"_s);
  EXPECT_EQ(asked[1].content, u"b.txt was not fully transferred last time, resume?"_s);
  EXPECT_EQ(asked[1].sureText, std::optional<QString>(u"Resume"_s));
  // An accepted conflict is queued before the next question: the queue holds 0 items at the first
  // dialog and 1 at the second. The file without a conflict joins after both answers, which makes
  // 3.
  EXPECT_EQ(asked[0].queued, 0);
  EXPECT_EQ(asked[1].queued, 1) << "only the accepted a.txt before the second answer";
  EXPECT_EQ(queuedNames().size(), 3);
  EXPECT_EQ(service->calls, (QStringList{u"up /home/me/a.txt D:\\in"_s, u"up /home/me/b.txt D:\\in"_s,
                                         u"up /home/me/c.txt D:\\in"_s}));
  // Neither the overwritten target nor the resumed part is removed before the core lands the file.
  EXPECT_TRUE(deletes.isEmpty()) << deletes.join(u'|').toStdString();
  EXPECT_EQ(tracked, (QStringList{u"已存在文件提示=覆盖"_s, u"续传提示=续传"_s}));
}

TEST_F(TransferCommandsTest, SkippingEveryConflictOrAClosedDialogStartsNothing) {
  controller.remote().applyOpenSuccess(listedFolder(u"D:\\in"_s, {u"a.txt"_s, u"b.txt"_s}));
  // The first file is skipped by its button and the second by closing the dialog. Both keep the
  // file out of the queue, but only the button sends a usage event.
  answers = {false, std::nullopt};
  EXPECT_FALSE(awaitTask(commands.enqueueUpload({localFile(u"a.txt"_s), localFile(u"b.txt"_s)})));
  EXPECT_TRUE(queue.items().isEmpty());
  EXPECT_TRUE(deletes.isEmpty());
  EXPECT_EQ(tracked, (QStringList{u"已存在文件提示=跳过"_s})) << "a closed dialog sends no event";

  // Detached from the page: no dialog, every conflict skipped.
  commands.setConfirmAdapter(nullptr);
  EXPECT_FALSE(awaitTask(commands.enqueueUpload({localFile(u"a.txt"_s)})));
  // Still the two dialogs from before, so the skipped conflict did not reach the old adapter.
  EXPECT_EQ(asked.size(), 2);
}

TEST_F(TransferCommandsTest, ResendingAQueuedFileAsksToRetransferAndAddsASecondItem) {
  // The listing is empty, so the question on the second upload can only come from the item already
  // in the queue.
  controller.remote().applyOpenSuccess(listedFolder(u"D:\\in"_s));
  const RFileItem::Ptr file = localFile(u"big.iso"_s);
  ASSERT_TRUE(awaitTask(commands.enqueueUpload({file})));
  answers = {true};
  EXPECT_TRUE(awaitTask(commands.enqueueUpload({file})));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].sureText, std::optional<QString>(u"Re-transfer"_s));
  EXPECT_EQ(asked[0].content, u"big.iso is in transfer list, re-transfer will overwrite transferred content"_s);
  // The first item stays and a second one is added, rather than the old one being restarted in
  // place.
  EXPECT_EQ(queuedNames(), (QStringList{u"big.iso"_s, u"big.iso"_s}));
  EXPECT_TRUE(deletes.isEmpty());
  EXPECT_EQ(tracked, (QStringList{u"重新传输提示=重新传输"_s}));
}

TEST_F(TransferCommandsTest, SystemFilesAndOverlongPathsRefuseTheWholeBatch) {
  int sysCalls = 0;
  // The upper-case "SYS" shows that the ending is matched without regard to case. One such file
  // refuses a.txt as well, and the callback runs once without a dialog.
  EXPECT_FALSE(awaitTask(commands.enqueueUpload({localFile(u"a.txt"_s), localFile(u"b.SYS"_s)}, u"D:\\in"_s, {}, {},
                                                FileTransferSourceType::remoteFile, [&sysCalls] { ++sysCalls; })));
  EXPECT_EQ(sysCalls, 1);
  EXPECT_TRUE(asked.isEmpty());

  // "D:\\" and 250 letters make 253 characters. With a separator and the five characters of
  // "x.bin" the target is 259 long and passes. One more letter in the folder makes 260, which is
  // refused.
  const QString folder253 = u"D:\\"_s + QString(250, u'f');
  ASSERT_EQ(folder253.size(), 253);
  EXPECT_TRUE(awaitTask(commands.enqueueUpload({localFile(u"x.bin"_s)}, folder253)));
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_FALSE(awaitTask(commands.enqueueUpload({localFile(u"y.bin"_s)}, folder253 + u'f')));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].title, u"Tip"_s);
  EXPECT_EQ(asked[0].content, u"Transfer failed, path length exceeds limit"_s);
  EXPECT_EQ(asked[0].cancelText, std::nullopt);
  // This notice asks for the lock, unlike the conflict dialogs.
  EXPECT_TRUE(asked[0].useLock);
  EXPECT_EQ(queuedNames(), (QStringList{u"x.bin"_s}));

  // A download measures the remote source itself.
  auto remote = localFile(u"r.bin"_s);
  // Here 3 + 256 = 259 characters pass and the letter added below makes 260. The target folder is
  // short, so only the source can be what trips the limit.
  remote->fullPath = u"D:\\"_s + QString(256, u'r');
  EXPECT_TRUE(awaitTask(commands.enqueueDownload({remote}, u"/home/me"_s))) << "259 characters pass";
  remote->fullPath += u'r';
  EXPECT_FALSE(awaitTask(commands.enqueueDownload({remote}, u"/home/me"_s)));
  // One notice for the upload and one for the download. The path that passed added none.
  EXPECT_EQ(asked.size(), 2);
}

TEST_F(TransferCommandsTest, ABatchTheCoreRefusesAnswersFalse) {
  controller.remote().applyOpenSuccess(listedFolder(u"D:\\in"_s));
  // The batch answers false only when no file was started. With {false, true} below, one accepted
  // file is enough for true.
  service->startAnswers = {false, false};
  EXPECT_FALSE(awaitTask(commands.enqueueUpload({localFile(u"a.txt"_s), localFile(u"b.txt"_s)})));
  service->startAnswers = {false, true};
  EXPECT_TRUE(awaitTask(commands.enqueueUpload({localFile(u"c.txt"_s), localFile(u"d.txt"_s)})));
  // The script is empty by now, so the core would accept. The false answer comes from the closed
  // flag alone.
  closed = true;
  EXPECT_FALSE(awaitTask(commands.enqueueDownload({localFile(u"e.txt"_s)}, u"/home/me"_s)));
}

TEST_F(TransferCommandsTest, AFlashTransferReplacesASameNamedTargetWithoutAsking) {
  controller.remote().applyOpenSuccess(listedFolder(u"D:\\in"_s));
  QList<QStringList> added;
  auto onAdded = [&added](QString remoteId, QList<FileTransferItem::Ptr> items) -> QCoro::Task<> {
    QStringList names{remoteId};
    for (const auto& item : items) names << item->getFileName();
    added << names;
    co_return;
  };
  EXPECT_TRUE(awaitTask(commands.enqueueUpload({localFile(u"p.png"_s), localFile(u"q.png"_s)}, u"D:\\flash"_s,
                                               onAdded, {}, FileTransferSourceType::flashTransfer)));
  EXPECT_TRUE(deletes.isEmpty()) << "the core puts each file in its target's place once whole";
  // The callback runs once for the whole batch, with the remote id and both items, rather than
  // once per file.
  EXPECT_EQ(added, (QList<QStringList>{{u"123456"_s, u"p.png"_s, u"q.png"_s}}));
  EXPECT_TRUE(asked.isEmpty());
  // The source type travels with the item, so later steps can still tell a flash transfer from an
  // ordinary one.
  EXPECT_EQ(queue.items().first()->sourceType, FileTransferSourceType::flashTransfer);
}

TEST_F(TransferCommandsTest, IdentifiersKeepTheBareNameAndEndInMilliseconds) {
  // The name is cut to its last path part by the given platform's rules, then to the text before
  // the first dot that isn't leading, and other characters become underscores. "My Report.v2.pdf"
  // gives "My_Report" and ".bashrc" gives "_bashrc". The two Chinese characters give two
  // underscores, which with the separators on either side make four in a row.
  const struct {
    QString name;
    bool windows;
    FileTransferType type;
    QString prefix;
  } cases[] = {
      {u"My Report.v2.pdf"_s, true, FileTransferType::upload, u"123456_up_My_Report_"_s},
      {u".bashrc"_s, false, FileTransferType::download, u"123456_down__bashrc_"_s},
      {u"C:\\docs\\报告.txt"_s, true, FileTransferType::upload, u"123456_up____"_s},
      {u"/srv/a\\b.tar.gz"_s, false, FileTransferType::download, u"123456_down_a_b_"_s},
  };
  for (const auto& c : cases) {
    const QString id = generateFileTransferId(c.name, c.windows, u"123456"_s, c.type);
    EXPECT_TRUE(id.startsWith(c.prefix)) << id.toStdString();
    // Everything after the prefix has to be digits. Any other text converts to 0 and fails the
    // comparison below.
    const qint64 millis = id.mid(c.prefix.size()).toLongLong();
    // Compared with the system clock, not the manual one, hence the tolerance of one minute.
    EXPECT_NEAR(static_cast<double>(millis), static_cast<double>(QDateTime::currentMSecsSinceEpoch()), 60000.0)
        << id.toStdString();
  }
}

TEST_F(TransferCommandsTest, CancellingRemovesTheUnfinishedPartOnItsOwnSide) {
  controller.remote().applyOpenSuccess(listedFolder(u"D:\\in"_s));
  ASSERT_TRUE(awaitTask(commands.enqueueUpload({localFile(u"a.txt"_s)})));
  EXPECT_TRUE(awaitTask(commands.cancel(queue.items().first())));
  // An upload's part lies on the remote side, so its path is built with the Windows host's
  // separator: folder, name and then ".###".
  EXPECT_EQ(deletes, (QStringList{u"remote D:\\in\\a.txt.###"_s}));

  // With a host that uses forward slashes the download's source is "/srv/a.txt". The clean-up
  // still has to pick the local side from the item's direction.
  useHost(u"linux"_s);
  deletes.clear();
  auto remote = localFile(u"a.txt"_s);
  remote->fullPath = u"/srv/a.txt"_s;
  ASSERT_TRUE(awaitTask(commands.enqueueDownload({remote}, u"/home/me/in"_s)));
  EXPECT_TRUE(awaitTask(commands.cancelAll()));
  // The queue here keeps the cancelled upload unfinished, so it is cleaned again; the download's
  // part is on this PC, with this PC's separator.
  EXPECT_TRUE(deletes.contains(u"local /home/me/in/a.txt.###"_s)) << deletes.join(u'|').toStdString();
}

TEST_F(TransferCommandsTest, ANameFromThePeerThatLeavesTheFolderDeletesNothing) {
  // Parent steps with either separator, the two dot names, a nested path and a name with a null
  // character. Joined to the folder, none of them would be a plain entry directly inside it.
  const QString names[] = {u"../victim"_s, u"..\\victim"_s, u".."_s, u"."_s, u"a/b"_s, QString(u"x"_s + QChar(0))};
  for (const QString& name : names) {
    deletes.clear();
    auto remote = localFile(name);
    remote->fullPath = u"D:\\plain"_s;
    remote->isDir = true;
    // The listing already contains the name, so the download can meet a conflict, and the scripted
    // yes gives it a chance to get past that.
    controller.local().applyOpenSuccess(listedFolder(u"/home/me/in"_s, {name}, u'/'));
    answers = {true};
    awaitTask(commands.enqueueDownload({remote}, u"/home/me/in"_s));
    // The queue may be empty if the download was turned away. Otherwise the newest item is cleaned
    // up directly, without going through a cancel.
    const FileTransferItem::Ptr item = queue.items().isEmpty() ? nullptr : queue.items().last();
    if (item) awaitTask(commands._deleteTmpFile(item));
    EXPECT_TRUE(deletes.isEmpty()) << name.toStdString() << " " << deletes.join(u'|').toStdString();
  }
  // Proves that the refusal inside the clean-up was reached. Without this check the loop would
  // pass even if no item had ever been queued.
  EXPECT_TRUE(log.contains(u"warning:[transfer_commands] [_deleteTmpFile] not deleted"_s));
}

TEST_F(TransferCommandsTest, ADirectTransferSkipsEveryCheckAndAnswersItsId) {
  // A ".SYS" file refuses a batch, yet passes here, and no dialog or listing is involved. The
  // answer is the transfer's id instead of true or false.
  const QString id = awaitTask(commands.startDirectTransfer(u"D:\\in"_s, true, u"/home/me/x.SYS"_s));
  EXPECT_TRUE(id.startsWith(u"123456_up_x_"_s)) << id.toStdString();
  EXPECT_EQ(service->calls, (QStringList{u"up /home/me/x.SYS D:\\in"_s}));
  ASSERT_EQ(queue.items().size(), 1);
  // The returned id is the one the queued item carries, so a caller can find its transfer again.
  EXPECT_EQ(queue.items().first()->transferId, std::optional<QString>(id));
  // A local name is read by this PC's rules: a backslash is part of it here.
  const QString local = awaitTask(commands.startDirectTransfer(u"D:\\in"_s, true, u"/home/me/a\\b.txt"_s));
  EXPECT_TRUE(local.startsWith(u"123456_up_a_b_"_s)) << local.toStdString();
  EXPECT_EQ(queue.items().last()->getFileName(), u"a\\b.txt"_s);
}

}  // namespace
