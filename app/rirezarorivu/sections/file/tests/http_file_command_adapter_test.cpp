// The tool server's file commands on a file session's real parts, the core answered by a
// recorder: listings, folder operations with the host's path rules, transfers and their states,
// cancels, and payloads that do not have the command's shape.

#include <QtCore/QCborArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "await_task.h"
#include "file_transfer_events.h"
#include "http_file_command_adapter.h"
#include "session_fixture.h"
#include "transfer_queue.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::listedFile;
using vn::test::listedFolder;

namespace {

class HttpFileCommandTest : public vn::test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session = makeSession();
    attach(session);
  }
  QCborValue run(VNUIEventType type, const QCborMap& payload) {
    return awaitTask(session->httpAdapter().run(type, QCborValue(payload)));
  }
  QCborMap runMap(VNUIEventType type, const QCborMap& payload) { return run(type, payload).toMap(); }
  void useLinuxHost() { service->hostRecord = vn::test::hostOn(u"linux"_s); }
  QString makeLocalFile(const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    return path;
  }

  std::shared_ptr<FileSession> session;
  QTemporaryDir dir;
};

TEST_F(HttpFileCommandTest, ListingKeepsTheKeywordAndTheLimit) {
  service->remote.insert(u"C:\\Users"_s, listedFolder(u"C:\\Users"_s, {u"alpha/"_s, u"beta.txt"_s, u"Alpha.doc"_s}));
  const QCborArray two = run(VNUIEventType::remote_file_list,
                             QCborMap{{u"path"_s, u"C:\\Users"_s}, {u"limit"_s, 2}}).toArray();
  ASSERT_EQ(two.size(), 2);
  const QCborMap first = two.at(0).toMap();
  EXPECT_EQ(first.value(u"type"_s).toString(), u"folder"_s);
  EXPECT_EQ(first.value(u"name"_s).toString(), u"alpha"_s);
  EXPECT_EQ(first.value(u"fullname"_s).toString(), u"C:\\Users\\alpha"_s);
  EXPECT_TRUE(first.contains(u"modified"_s));

  struct Case {
    QCborMap extra;
    QStringList names;
  };
  const QList<Case> cases = {
      {QCborMap{{u"limit"_s, 0}}, {u"alpha"_s, u"beta.txt"_s, u"Alpha.doc"_s}},
      {QCborMap{{u"limit"_s, 3}}, {u"alpha"_s, u"beta.txt"_s, u"Alpha.doc"_s}},
      {QCborMap{{u"keyword"_s, u"lpha"_s}, {u"limit"_s, 1}}, {u"alpha"_s}},
      {QCborMap{{u"keyword"_s, u"Alpha"_s}}, {u"Alpha.doc"_s}},
      {QCborMap{{u"keyword"_s, u"zzz"_s}}, {}},
      {QCborMap{{u"keyword"_s, QCborValue(QCborValue::Null)}}, {u"alpha"_s, u"beta.txt"_s, u"Alpha.doc"_s}},
  };
  for (const Case& c : cases) {
    QCborMap payload = c.extra;
    payload.insert(u"path"_s, u"C:\\Users"_s);
    QStringList names;
    for (const QCborValue& entry : run(VNUIEventType::remote_file_list, payload).toArray()) {
      names << entry.toMap().value(u"name"_s).toString();
    }
    EXPECT_EQ(names, c.names) << QJsonDocument(payload.toJsonObject()).toJson().constData();
  }
  EXPECT_TRUE(run(VNUIEventType::remote_file_list, QCborMap{{u"path"_s, u"C:\\none"_s}}).toArray().isEmpty());
}

TEST_F(HttpFileCommandTest, FolderOperationsFollowTheHostsPathRules) {
  const QCborMap made = runMap(VNUIEventType::remote_file_mkdir, QCborMap{{u"path"_s, u"C:\\a"_s}, {u"name"_s, u"b"_s}});
  EXPECT_EQ(made.value(u"status"_s).toString(), u"success"_s);
  EXPECT_EQ(service->callsStarting(u"createRemote"_s), QStringList{u"createRemote C:\\a\\b"_s})
      << "a Windows host gets its own separator";

  service->remote.insert(u"C:\\a\\old.txt"_s, listedFile(u"C:\\a\\old.txt"_s));
  runMap(VNUIEventType::remote_file_rename, QCborMap{{u"path"_s, u"C:\\a\\old.txt"_s}, {u"new_name"_s, u"new.txt"_s}});
  EXPECT_EQ(service->callsStarting(u"renameRemote"_s), QStringList{u"renameRemote C:\\a\\old.txt C:\\a\\new.txt"_s});

  service->remote.insert(u"C:\\a\\b"_s, listedFolder(u"C:\\a\\b"_s));
  const QCborMap again = runMap(VNUIEventType::remote_file_mkdir, QCborMap{{u"path"_s, u"C:\\a"_s}, {u"name"_s, u"b"_s}});
  EXPECT_EQ(again.value(u"status"_s).toString(), u"fileAlreadyExist"_s);
  EXPECT_EQ(service->callsStarting(u"createRemote"_s).size(), 1) << "nothing is created over an existing folder";

  useLinuxHost();
  runMap(VNUIEventType::remote_file_mkdir, QCborMap{{u"path"_s, u"/home/u"_s}, {u"name"_s, u"b"_s}});
  service->remote.insert(u"/old"_s, listedFile(u"/old"_s, 1, u'/'));
  runMap(VNUIEventType::remote_file_rename, QCborMap{{u"path"_s, u"/old"_s}, {u"new_name"_s, u"new"_s}});
  EXPECT_EQ(service->callsStarting(u"createRemote /"_s), QStringList{u"createRemote /home/u/b"_s});
  EXPECT_EQ(service->callsStarting(u"renameRemote /"_s), QStringList{u"renameRemote /old /new"_s});
}

TEST_F(HttpFileCommandTest, DeletingAFolderWithEntriesNeedsRecursive) {
  service->remote.insert(u"C:\\full"_s, listedFolder(u"C:\\full"_s, {u"x.txt"_s}));
  const QCborMap refused = runMap(VNUIEventType::remote_file_delete,
                                  QCborMap{{u"path"_s, u"C:\\full"_s}, {u"recursive"_s, false}});
  EXPECT_EQ(refused.value(u"status"_s).toString(), u"failed"_s);
  EXPECT_EQ(refused.value(u"message"_s).toString(), u"folder not empty"_s);
  EXPECT_TRUE(service->callsStarting(u"deleteRemote"_s).isEmpty());

  const QCborMap deleted = runMap(VNUIEventType::remote_file_delete,
                                  QCborMap{{u"path"_s, u"C:\\full"_s}, {u"recursive"_s, true}});
  EXPECT_EQ(deleted.value(u"status"_s).toString(), u"success"_s);
  EXPECT_EQ(service->callsStarting(u"deleteRemote"_s), QStringList{u"deleteRemote C:\\full"_s});

  const QCborMap missing = runMap(VNUIEventType::remote_file_delete,
                                  QCborMap{{u"path"_s, u"C:\\none"_s}, {u"recursive"_s, false}});
  EXPECT_EQ(missing.value(u"status"_s).toString(), u"fileNotFound"_s);
  EXPECT_EQ(missing.value(u"message"_s).toString(), u"file not exist"_s);
  EXPECT_EQ(missing.value(u"deleted"_s), QCborValue(true));
}

TEST_F(HttpFileCommandTest, AnUploadStartsReportsItsProgressAndEnds) {
  const QCborMap missing = runMap(VNUIEventType::remote_file_transferfile,
                                  FileTransferFileEvent{u"s1"_s, dir.filePath(u"none"_s), u"C:\\in\\"_s, true, u"up"_s}.toPayload());
  EXPECT_EQ(missing.value(u"status"_s).toString(), u"localFileNotExist"_s);
  EXPECT_EQ(missing.value(u"message"_s).toString(), u"local file not exist"_s);

  const QString local = makeLocalFile(u"a.bin"_s);
  const QCborMap started = runMap(VNUIEventType::remote_file_transferfile,
                                  FileTransferFileEvent{u"s1"_s, local, u"C:\\in\\"_s, true, u"upload"_s}.toPayload());
  EXPECT_EQ(started.value(u"message"_s).toString(), u"transfer started, please call transferstate to get the progress"_s);
  const QString id = started.value(u"transfer_id"_s).toString();
  ASSERT_FALSE(id.isEmpty());
  EXPECT_EQ(service->callsStarting(u"up "_s), QStringList{u"up "_s + local + u" C:\\in\\"_s})
      << "a remote path ending with a separator is the folder itself";

  auto stateOf = [&] {
    const QCborArray states = run(VNUIEventType::remote_file_transferstate, FileTransferStateEvent{u"s1"_s, id}.toPayload()).toArray();
    return states.size() == 1 ? states.at(0).toMap() : QCborMap();
  };
  QCborMap state = stateOf();
  EXPECT_EQ(state.value(u"session_id"_s).toString(), u"s1"_s);
  EXPECT_EQ(state.value(u"transfer_status"_s).toString(), u"transferring"_s);
  EXPECT_EQ(state.value(u"transfer_type"_s).toString(), u"upload"_s);
  EXPECT_EQ(state.value(u"local_path"_s).toString(), local);
  EXPECT_EQ(state.value(u"is_done"_s), QCborValue(false));

  service->transferState = RFileTransferringInfo{4, 10};
  clock->advance(1000);
  ASSERT_TRUE(vn::test::waitUntil([&] { return stateOf().value(u"progress_percent"_s).toInteger() == 40; }));
  listener->onFileTransfered(local, 10, 3, true, true, false);
  state = stateOf();
  EXPECT_EQ(state.value(u"progress_percent"_s).toInteger(), 100);
  EXPECT_EQ(state.value(u"transfer_status"_s).toString(), u"transferred"_s);
  EXPECT_EQ(state.value(u"is_done"_s), QCborValue(true));

  EXPECT_EQ(run(VNUIEventType::remote_file_transferstate, QCborMap{{u"session_id"_s, u"s1"_s}}).toArray().size(), 1)
      << "no id: every item";
}

TEST_F(HttpFileCommandTest, ARefusedStartAndAnExistingTargetAreAnswered) {
  const QString local = makeLocalFile(u"b.bin"_s);
  service->startAnswers = {false};
  const QCborMap refused = runMap(VNUIEventType::remote_file_transferfile,
                                  FileTransferFileEvent{u"s1"_s, local, u"C:\\in\\x.bin"_s, true, u"up"_s}.toPayload());
  EXPECT_EQ(refused.value(u"status"_s).toString(), u"failed"_s);
  EXPECT_EQ(refused.value(u"message"_s).toString(), u"transfer start failed"_s);
  EXPECT_FALSE(refused.value(u"transfer_id"_s).toString().isEmpty());
  EXPECT_EQ(service->callsStarting(u"up "_s), QStringList{u"up "_s + local + u" C:\\in"_s})
      << "a remote path naming a file goes into its folder";

  service->remote.insert(u"C:\\in\\b.bin"_s, listedFile(u"C:\\in\\b.bin"_s));
  const QCborMap exists = runMap(VNUIEventType::remote_file_transferfile,
                                 FileTransferFileEvent{u"s1"_s, local, u"C:\\in\\"_s, false, u"up"_s}.toPayload());
  EXPECT_EQ(exists.value(u"status"_s).toString(), u"fileAlreadyExist"_s);
  EXPECT_EQ(exists.value(u"message"_s).toString(), u"file already exist"_s);
  EXPECT_EQ(service->callsStarting(u"up "_s).size(), 1) << "nothing started over an existing file";
}

TEST_F(HttpFileCommandTest, ADownloadChecksTheNormalisedPathButTransfersItAsGiven) {
  useLinuxHost();
  const QCborMap missing = runMap(VNUIEventType::remote_file_transferfile,
                                  FileTransferFileEvent{u"s1"_s, dir.path() + u"/"_s, u"data/r.txt"_s, true, u"down"_s}.toPayload());
  EXPECT_EQ(missing.value(u"status"_s).toString(), u"remoteFileNotExist"_s);
  EXPECT_EQ(service->callsStarting(u"enumRemote"_s).last(), u"enumRemote /data/r.txt"_s);

  service->remote.insert(u"/data/r.txt"_s, listedFile(u"/data/r.txt"_s, 5, u'/'));
  const QCborMap started = runMap(VNUIEventType::remote_file_transferfile,
                                  FileTransferFileEvent{u"s1"_s, dir.path() + u"/"_s, u"data/r.txt"_s, true, u"down"_s}.toPayload());
  EXPECT_EQ(started.value(u"status"_s).toString(), u"success"_s);
  EXPECT_EQ(service->callsStarting(u"down "_s), QStringList{u"down data/r.txt "_s + dir.path() + u"/"_s});
}

TEST_F(HttpFileCommandTest, CancellingAllOrOneOrAnUnknownId) {
  const QCborMap all = runMap(VNUIEventType::remote_file_transfercancel, FileTransferCancelEvent{u"s1"_s, u"ALL"_s}.toPayload());
  EXPECT_EQ(all.value(u"status"_s).toString(), u"success"_s);
  EXPECT_EQ(all.value(u"message"_s).toString(), u"all transfers cancelled"_s);
  EXPECT_EQ(service->callsStarting(u"cancelAllQueue"_s).size(), 1);

  const QCborMap unknown = runMap(VNUIEventType::remote_file_transfercancel, FileTransferCancelEvent{u"s1"_s, u"nope"_s}.toPayload());
  EXPECT_EQ(unknown.value(u"status"_s).toString(), u"transferIdNotFound"_s);
  EXPECT_EQ(unknown.value(u"message"_s).toString(), u"transfer not found or already finished"_s);

  const QString local = makeLocalFile(u"c.bin"_s);
  const QString id = runMap(VNUIEventType::remote_file_transferfile,
                            FileTransferFileEvent{u"s1"_s, local, u"C:\\in\\"_s, true, u"up"_s}.toPayload())
                         .value(u"transfer_id"_s)
                         .toString();
  const QCborMap one = runMap(VNUIEventType::remote_file_transfercancel, FileTransferCancelEvent{u"s1"_s, id}.toPayload());
  EXPECT_EQ(one.value(u"message"_s).toString(), u"transfer cancelled"_s);
  EXPECT_EQ(service->callsStarting(u"deleteQueue"_s), QStringList{u"deleteQueue "_s + local});
}

TEST_F(HttpFileCommandTest, MalformedPayloadsFailTheEventWithAClearErrorOnce) {
  struct Case {
    VNUIEventType type;
    QCborMap payload;
    QString error;
  };
  const QList<Case> cases = {
      {VNUIEventType::remote_mouse_scroll, QCborMap{{u"eventType"_s, 3}}, u"Not a file event: "_s},
      {VNUIEventType::remote_file_transferfile,
       QCborMap{{u"local_path"_s, u"/a"_s}, {u"remote_path"_s, u"C:\\"_s}, {u"transfer_type"_s, u"up"_s},
                {u"override"_s, u"true"_s}},
       u"Expected bool override"_s},
      {VNUIEventType::remote_file_delete, QCborMap{{u"path"_s, u"C:\\x"_s}, {u"recursive"_s, 1}}, u"Expected bool recursive"_s},
      {VNUIEventType::remote_file_list, QCborMap{{u"limit"_s, 2}}, u"path"_s},
      {VNUIEventType::remote_file_list, QCborMap{{u"path"_s, u"C:\\"_s}, {u"limit"_s, u"2"_s}}, u"limit"_s},
      {VNUIEventType::remote_file_transferstate, QCborMap{{u"transfer_id"_s, u"x"_s}}, u"session_id"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.toStdString());
    log.clear();
    auto completer = std::make_shared<UIEventCompleter>();
    awaitTask(session->httpAdapter().handle(VNUIEvent{u"file"_s, c.type, c.payload}, completer));
    ASSERT_TRUE(completer->isDone());
    ASSERT_TRUE(completer->error());
    EXPECT_TRUE(completer->error()->contains(c.error)) << completer->error()->toStdString();
    EXPECT_EQ(log.matching(u"error:[http_file_command_adapter] handle error: "_s).size(), 1);
  }
  EXPECT_THROW(awaitTask(session->httpAdapter().run(VNUIEventType::remote_file_list, QCborValue(QCborArray{1}))),
               FileCommandPayloadError);
  EXPECT_TRUE(service->callsStarting(u"createRemote"_s).isEmpty());
}

}  // namespace
