// The views' browsing commands (edits, dropdown) and the uniform file adapter's answers.

#include <QtCore/QCborValue>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <qcoro/qcorosignal.h>

#include <memory>

#include "await_task.h"
#include "browse_fixture.h"
#include "file_item_attrs.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::BrowseTest;
using vn::test::listedFolder;

namespace {

// Counts its calls and answers as told.
struct RecordingConfirm {
  QList<FileOperateConfirmType> asked;
  bool answer = true;
  BrowseCommands::ConfirmFunction function() {
    return [this](FileOperateConfirmType type, RFileItem::Ptr) -> QCoro::Task<bool> {
      asked << type;
      const bool given = answer;
      co_return given;
    };
  }
};

RFileItem::Ptr typed(const RFileItem::Ptr& entry, const QString& name, const QString& folder, QChar separator) {
  ExtensionViewModelOnRFileItem::rename(*entry, true);
  ExtensionViewModelOnRFileItem::editName(*entry, name);
  ExtensionViewModelOnRFileItem::editFullPath(*entry, folder + separator + name);
  return entry;
}

}  // namespace

TEST_F(BrowseTest, SubmittingAnEditWithNothingOpenOrAnUnchangedLocalNameCallsNothing) {
  QSignalSpy localChanged(&controller.local(), &FileWorkspace::changed);
  EXPECT_EQ(awaitTask(commands.submitEdit({}, FileSide::local)), nullptr);
  EXPECT_EQ(localChanged.count(), 0);

  auto folder = listedFolder(u"/home/u"_s, {u"a.txt"_s}, u'/');
  controller.local().applyOpenSuccess(folder);
  for (const QString& name : {u"a.txt"_s, u""_s}) {
    const RFileItem::Ptr entry = typed(folder->items.first(), name, u"/home/u"_s, u'/');
    commands.startEdit(entry, FileSide::local);
    service->calls.clear();
    EXPECT_EQ(awaitTask(commands.submitEdit({}, FileSide::local)), nullptr) << name.toStdString();
    EXPECT_TRUE(service->calls.isEmpty()) << name.toStdString();
    EXPECT_EQ(controller.local().editingItem, nullptr);
    EXPECT_FALSE(ExtensionViewModelOnRFileItem::isRename(*entry));
  }
}

TEST_F(BrowseTest, ANameDifferingOnlyByCaseAsksTheConfirmFunction) {
  useHost(u"windows"_s);
  auto folder = listedFolder(u"D:\\work"_s, {u"Report.txt"_s, u"Docs/"_s});
  service->remote.insert(u"D:\\work"_s, folder);
  controller.remote().applyOpenSuccess(folder);
  RecordingConfirm confirm;

  // Kept open when the confirm function says no: nothing renamed, the edit still there.
  const RFileItem::Ptr entry = typed(folder->items.first(), u"REPORT.TXT"_s, u"D:\\work"_s, u'\\');
  commands.startEdit(entry, FileSide::remote);
  confirm.answer = false;
  EXPECT_EQ(awaitTask(commands.submitEdit(confirm.function(), FileSide::remote)), entry);
  EXPECT_EQ(confirm.asked, (QList<FileOperateConfirmType>{FileOperateConfirmType::isNameExist}));
  EXPECT_TRUE(service->callsStarting(u"rename"_s).isEmpty());
  EXPECT_EQ(controller.remote().editingItem, entry);

  confirm.answer = true;
  EXPECT_EQ(awaitTask(commands.submitEdit(confirm.function(), FileSide::remote)), entry);
  EXPECT_EQ(service->callsStarting(u"rename"_s), (QStringList{u"renameRemote D:\\work\\Report.txt D:\\work\\REPORT.TXT"_s}));
  EXPECT_EQ(controller.remote().editingItem, nullptr);
  EXPECT_FALSE(ExtensionViewModelOnRFileItem::isRename(*entry));
  EXPECT_EQ(service->callsStarting(u"enumRemote"_s).value(0), u"enumRemote D:\\work"_s) << "refreshed after the rename";

  // A new folder named like an existing one in other letter case is asked about too, then made.
  const RFileItem::Ptr placeholder = commands.preAddNewFold(u"New Folder"_s, FileSide::remote);
  ExtensionViewModelOnRFileItem::editFullPath(*placeholder, u"D:\\work\\docs"_s);
  commands.startEdit(placeholder, FileSide::remote);
  confirm.asked.clear();
  awaitTask(commands.submitEdit(confirm.function(), FileSide::remote));
  EXPECT_EQ(confirm.asked.size(), 1);
  EXPECT_EQ(service->callsStarting(u"create"_s), (QStringList{u"createRemote D:\\work\\docs"_s}));
}

TEST_F(BrowseTest, AFailedDropdownLoadEmptiesTheListAndNotifies) {
  useHost(u"windows"_s);
  controller.remote().dropdownItems = {listedFolder(u"C:"_s)};
  QSignalSpy changed(&controller.remote(), &FileWorkspace::changed);
  awaitTask(commands.loadDropdown(FileSide::remote));
  EXPECT_TRUE(controller.remote().dropdownItems.isEmpty());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(page.errors.size(), 1);
}

TEST_F(BrowseTest, TheFileAdapterAnswersEveryOutcomeAsAResult) {
  useHost(u"windows"_s);
  service->remote.insert(u"D:\\in"_s, listedFolder(u"D:\\in"_s));
  service->remote.insert(u"D:\\in\\a.txt"_s, listedFolder(u"D:\\in\\a.txt"_s));

  const QCborMap missing = awaitTask(fileIo.delete_(FileSide::remote, u"D:\\nope"_s)).toMap();
  EXPECT_EQ(QCborValue(missing).toJsonValue().toObject(),
            (QJsonObject{{u"success"_s, false}, {u"message"_s, u"file not exist"_s}, {u"status"_s, u"fileNotFound"_s},
                         {u"deleted"_s, true}, {u"path"_s, u"D:\\nope"_s}}));
  EXPECT_TRUE(service->callsStarting(u"delete"_s).isEmpty());
  const RemoteFileOpResult deleted = awaitTask(fileIo.delete_(FileSide::remote, u"D:\\in\\a.txt"_s));
  EXPECT_EQ(deleted.status, RemoteFileOpStatus::success);
  EXPECT_EQ(deleted.message, u"file deleted successfully"_s);

  const RemoteFileOpResult exists = awaitTask(fileIo.mkdir(FileSide::remote, u"D:\\in"_s));
  EXPECT_EQ(exists.status, RemoteFileOpStatus::fileAlreadyExist);
  EXPECT_EQ(exists.message, u"file already exist"_s);
  EXPECT_TRUE(service->callsStarting(u"create"_s).isEmpty());
  const QCborMap made = awaitTask(fileIo.mkdir(FileSide::remote, u"D:\\in\\new"_s)).toMap();
  EXPECT_EQ(made.value(u"status"_s).toString(), u"success"_s);
  EXPECT_EQ(made.value(u"name"_s).toString(), u"new"_s);
  EXPECT_EQ(made.value(u"type"_s).toString(), u"folder"_s);
  EXPECT_GT(made.value(u"created"_s).toDouble(), 1.6e9);

  EXPECT_EQ(awaitTask(fileIo.rename(FileSide::remote, u"D:\\x"_s, u"D:\\y"_s)).status, RemoteFileOpStatus::fileNotFound);
  service->accept = false;
  const RemoteFileOpResult refused = awaitTask(fileIo.rename(FileSide::remote, u"D:\\in"_s, u"D:\\out"_s));
  EXPECT_EQ(refused.status, RemoteFileOpStatus::failed);
  EXPECT_EQ(refused.message, u"rename remote file failed"_s);

  // Names follow the host's rules; an unknown platform counts as Windows.
  const struct {
    QString platform;
    QString name;
  } rules[] = {{u"linux"_s, u"b\\c"_s}, {u""_s, u"c"_s}, {u"windows"_s, u"c"_s}};
  for (const auto& rule : rules) {
    useHost(rule.platform);
    EXPECT_EQ(fileIo.lastSegment(FileSide::remote, u"/a/b\\c"_s), rule.name) << rule.platform.toStdString();
  }
}

// The session tears the commands down while a dropdown listing is still on its way (a page closed
// during its first second): the late answer is dropped instead of reaching freed workspaces.
TEST(BrowseCommandsLifetimeTest, ADropdownListingAnsweredAfterTheCommandsAreGoneIsDropped) {
  auto controller = std::make_unique<BrowseController>();
  PluginFileIoAdapter fileIo(nullptr);
  QTimer answer;
  answer.setSingleShot(true);
  bool answered = false;
  BrowseDelegate delegate;
  delegate.defaultPath = [](FileSide) { return u"#drives"_s; };
  delegate.enumDropdownFiles = [&answer, &answered](QString, FileSide) -> QCoro::Task<RFileItem::Ptr> {
    co_await qCoro(&answer, &QTimer::timeout);
    answered = true;
    co_return listedFolder(u"C:"_s);
  };
  bool touched = false;
  delegate.addLinuxRootItemIfNeeded = [&touched](RFileItem::Ptr, FileSide) { touched = true; };
  auto commands = std::make_unique<BrowseCommands>(*controller, fileIo, delegate);
  [[maybe_unused]] QCoro::Task<> loading = commands->loadDropdown(FileSide::remote);
  commands.reset();
  controller.reset();
  answer.start(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 2000));
  QCoreApplication::processEvents();
  EXPECT_FALSE(touched);
}
