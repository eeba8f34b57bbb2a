// The two file list panes over a file session on the real feature manager and file connector
// over the stand-in core, wired to the real dispatcher as the two-pane view will wire them:
// three local entries dragged onto the remote pane queue three uploads on the core, and a new
// remote folder whose joined path has 259 characters is created there (operation 3).

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "await_task.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "file_list_widget.h"
#include "file_session.h"
#include "file_workspace.h"
#include "model/file/r_file_item.h"
#include "reconnect_fixture.h"
#include "rename_text_field.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class FilePanesCoreTest : public ReconnectTest {
 protected:
  void TearDown() override {
    delete window;
    window = nullptr;
    if (session) session->dispose();
    session.reset();
    ReconnectTest::TearDown();
  }
  void open(FileSide side, const QString& path) {
    ASSERT_TRUE(StandinHarness::waitFor([&] {
      awaitTask(session->browseCommands().open(side, path));
      return session->browseCommands().workspace(side).currentPath == path;
    })) << path.toStdString();
  }
  void start() {
    connectUntil(makeHost(u"FP1"_s), PluginType::file, PluginState::success);
    FileSessionServices defaults = FileSessionServices::defaults();
    defaults.startUploadLog = false;
    // No folders kept from an earlier session: the session opens each side's default at once.
    defaults.lastAccessPath = [](QString) -> QCoro::Task<HostStoreRemoteFileModel> { co_return HostStoreRemoteFileModel(); };
    session = FileSession::create(u"FP1"_s, PluginConnectSourceType::unknown, std::move(defaults));
    dialogs = std::make_unique<FileDialogParts>(FileDialogParts::fromSession(*session, [] { return nullptr; }));
    window = new QWidget();
    window->resize(1280, 600);
    window->show();
  }
  FileListWidget* pane(bool isLocal) {
    FileListWidget::Options options;
    options.isLocal = isLocal;
    options.isActive = true;
    options.parts = *dialogs;
    options.parts.track = [](const QString&, const QString&) {};
    options.iconCache = &session->iconCache();
    options.onHandle = [this, isLocal](const FileListHandleModel& model, const FileListRowLists*) {
      panes[isLocal ? 0 : 1]->dialogs().handleFileHandleCallback(model, isLocal);
    };
    options.onSelect = [this, isLocal](const RFileItem::Ptr& entry, bool isSingle) {
      session->browseCommands().replaceSelection(entry, isLocal ? FileSide::local : FileSide::remote, true, isSingle);
    };
    options.onAddFolder = [this, isLocal](bool local) {
      FileListHandleModel model;
      model.type = FileListHandleType::onAddFile;
      panes[isLocal ? 0 : 1]->dialogs().handleFileHandleCallback(model, local);
    };
    auto* made = new FileListWidget(std::move(options), window);
    made->setGeometry(isLocal ? 0 : 640, 0, 640, 600);
    made->show();
    panes[isLocal ? 0 : 1] = made;
    return made;
  }

  std::shared_ptr<FileSession> session;
  std::unique_ptr<FileDialogParts> dialogs;
  QWidget* window = nullptr;
  FileListWidget* panes[2] = {nullptr, nullptr};
};

TEST_F(FilePanesCoreTest, ThreeSelectedLocalEntriesDroppedOnTheRemotePaneQueueThreeUploads) {
  start();
  QTemporaryDir dir;
  for (const QString& name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.txt"_s}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
  }
  open(FileSide::local, dir.path());
  open(FileSide::remote, u"C:\\Users\\demo"_s);
  ASSERT_TRUE(session->browse().canTransfer());
  FileListWidget* local = pane(true);
  FileListWidget* remote = pane(false);
  ASSERT_EQ(local->rows().fileValues.size(), 4);

  local->clickRow(0, {});
  clock->advance(600);
  local->clickRow(1, Qt::ControlModifier);
  clock->advance(600);
  local->clickRow(2, Qt::ControlModifier);
  const std::optional<DragData> dragged = local->startRowDrag(1);
  ASSERT_TRUE(dragged);
  ASSERT_EQ(dragged->fileList.size(), 3);
  EXPECT_TRUE(remote->_onWillAcceptWithDetails(*dragged));

  const qint64 from = harness().mark();
  remote->_onAcceptWithDetails(*dragged);
  local->resetDragFileState();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return harness().argsOf(from, u"control_file_add_update_file"_s).size() == 3; }))
      << harness().argsOf(from, u"control_file_add_update_file"_s).size();
  QStringList sent;
  for (const QJsonArray& args : harness().argsOf(from, u"control_file_add_update_file"_s)) {
    sent << QFileInfo(args.at(1).toString()).fileName();
  }
  sent.sort();
  EXPECT_EQ(sent, (QStringList{u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}));

  // Dropping the same drag back on its own pane does nothing.
  const qint64 again = harness().mark();
  local->_onAcceptWithDetails(*dragged);
  EXPECT_TRUE(harness().argsOf(again, u"control_file_add_update_file"_s).isEmpty());
}

TEST_F(FilePanesCoreTest, ANewRemoteFolderOf259CharactersIsCreatedOnTheCore) {
  start();
  open(FileSide::remote, u"C:\\Users\\demo"_s);
  FileListWidget* remote = pane(false);
  QTest::mouseClick(remote->newFolderButton(), Qt::LeftButton);
  // The naming field comes with the placeholder's row, once the list has been laid out again.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return qobject_cast<RenameTextField*>(remote->renameField()) != nullptr; }));
  auto* field = qobject_cast<RenameTextField*>(remote->renameField());
  ASSERT_NE(field, nullptr);
  const RFileItem::Ptr placeholder = session->browse().remote().editingItem;
  ASSERT_NE(placeholder, nullptr);
  // The folder's path, the separator and the name: 259 characters.
  const QString name(259 - int(placeholder->path.size()) - 1, u'n');
  field->editor()->setText(name);
  const qint64 from = harness().mark();
  QTest::keyClick(field->editor(), Qt::Key_Return);
  const QString expected = placeholder->path + u"\\"_s + name;
  ASSERT_EQ(expected.size(), 259);
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    for (const QJsonArray& args : harness().argsOf(from, u"control_file_operate_file"_s)) {
      if (args.at(1).toInt() == 3 && args.at(3).toString() == expected) return true;
    }
    return false;
  }));
}

}  // namespace
