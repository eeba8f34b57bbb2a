// The file manager's dialogs, context menu and action dispatcher on the session's real browse
// commands and operations, the dialogs on the real root router with the kit's alert card.

#include <QtTest/QTest>

#include "await_task.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "file_dialogs_fixture.h"
#include "file_item_attrs.h"
#include "file_workspace.h"
#include "model/file/r_file_item.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

using Events = QList<QPair<QString, QString>>;

FileListHandleModel record(FileListHandleType type, std::optional<QString> path = std::nullopt) {
  FileListHandleModel model;
  model.type = type;
  model.path = std::move(path);
  return model;
}

class FileDialogsOnCommandsTest : public FileDialogsTest {
 protected:
  // Both sides in a listed folder of their own.
  void openBoth() {
    useWindowsHost();
    service->remote.insert(u"D:\\share"_s, listedFolder(u"D:\\share"_s, {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"docs/"_s}));
    service->remote.insert(u"D:\\"_s, listedFolder(u"D:\\"_s, {u"share/"_s}));
    service->local.insert(u"/home/u"_s, listedFolder(u"/home/u"_s, {u"x.txt"_s, u"y.txt"_s}, u'/'));
    awaitTask(commands.open(FileSide::remote, u"D:\\share"_s));
    awaitTask(commands.open(FileSide::local, u"/home/u"_s));
    service->calls.clear();
  }
  void useWindowsHost() { service->hostRecord = hostOn(u"windows"_s); }
  RFileItem::Ptr remoteEntry(int index) const { return controller.remote().currentItem->items.at(index); }
  QStringList menuTexts() const {
    QStringList texts;
    QWidget* menu = parts->operationMenu();
    if (menu == nullptr) return texts;
    for (QWidget* entry : menu->findChildren<QWidget*>(u"fileOperationMenuEntry"_s)) {
      texts << entry->property("entryText").toString();
    }
    return texts;
  }
  QWidget* menuEntry(const QString& text) const {
    QWidget* menu = parts->operationMenu();
    if (menu == nullptr) return nullptr;
    for (QWidget* entry : menu->findChildren<QWidget*>(u"fileOperationMenuEntry"_s)) {
      if (entry->property("entryText").toString() == text) return entry;
    }
    return nullptr;
  }
  void openMenu(const QList<RFileItem::Ptr>& selected, bool isLocal, QList<QPair<OperationType, RFileItem::Ptr>>* ops) {
    FileListHandleModel model = record(FileListHandleType::onLongPressFileItem);
    model.offset = QPointF(view->mapToGlobal(QPoint(40, 50)));
    const FileWorkspace& ws = parts->workspaceOf(isLocal);
    parts->handleOperationMenu(selected, ws.currentItem->items, model,
                               [ops](OperationType type, RFileItem::Ptr item) {
                                 if (ops) ops->append({type, item});
                               },
                               isLocal);
    settle();
  }

  ConsoleLines console;
};

TEST_F(FileDialogsOnCommandsTest, TheDispatcherStartsEachPathActionOnItsSide) {
  openBoth();
  parts->handleFileHandleCallback(record(FileListHandleType::onRefreshPath), false);
  settle();
  EXPECT_EQ(service->callsStarting(u"enum"_s), (QStringList{u"enumRemote D:\\share"_s}));

  service->calls.clear();
  parts->handleFileHandleCallback(record(FileListHandleType::onPathItem, u"D:\\"_s), false);
  settle();
  EXPECT_EQ(service->callsStarting(u"enum"_s), (QStringList{u"enumRemote D:\\"_s}));
  EXPECT_EQ(controller.remote().currentPath, u"D:\\"_s);

  service->calls.clear();
  parts->handleFileHandleCallback(record(FileListHandleType::onEditPath, u"D:\\share"_s), false);
  settle();
  EXPECT_EQ(controller.remote().currentPath, u"D:\\share"_s);

  service->calls.clear();
  parts->handleFileHandleCallback(record(FileListHandleType::onBackPath), false);
  settle();
  EXPECT_NE(controller.remote().currentPath, u"D:\\share"_s) << "back left the folder";

  EXPECT_EQ(events, (Events{{u"远程主机_刷新"_s, u""_s}, {u"远程主机_返回"_s, u""_s}}));

  parts->handleFileHandleCallback(record(FileListHandleType::onRefreshPath), true);
  settle();
  EXPECT_EQ(events.last(), qMakePair(u"本地主机_刷新"_s, u""_s));
}

TEST_F(FileDialogsOnCommandsTest, AnEllipsisWithoutPathAndAStartOfEditingChangeNothing) {
  openBoth();
  parts->handleFileHandleCallback(record(FileListHandleType::onEllipsisPathItem, u""_s), false);
  parts->handleFileHandleCallback(record(FileListHandleType::onEllipsisPathItem), true);
  parts->handleFileHandleCallback(record(FileListHandleType::onStartEditPath), false);
  settle();
  EXPECT_TRUE(service->callsStarting(u"enum"_s).isEmpty());
  EXPECT_EQ(controller.remote().currentPath, u"D:\\share"_s);
  EXPECT_TRUE(events.isEmpty());
  EXPECT_TRUE(console.lines.contains(u"onEllipsisPathItemClick -- filepath: , isLocalHost: false"_s));
  EXPECT_TRUE(console.lines.contains(u"unknow type: FileListHandleType.onStartEditPath"_s));

  parts->handleFileHandleCallback(record(FileListHandleType::onEllipsisPathItem, u"D:\\"_s), false);
  settle();
  EXPECT_EQ(controller.remote().currentPath, u"D:\\"_s);
}

TEST_F(FileDialogsOnCommandsTest, AddingAFolderOpensAPlaceholderForNaming) {
  openBoth();
  parts->handleFileHandleCallback(record(FileListHandleType::onAddFile, u"D:\\share"_s), false, true);
  const RFileItem::Ptr editing = controller.remote().editingItem;
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(editing->fileName, u"New Folder"_s);
  EXPECT_TRUE(ExtensionViewModelOnRFileItem::isRenameNewFold(*editing));
  EXPECT_EQ(events, (Events{{u"远程主机_右键菜单"_s, u"新建文件夹"_s}}));
  EXPECT_TRUE(console.lines.contains(u"onAddFileClick -- filepath: D:\\share, isLocalHost: false"_s));

  // Any other action first ends the open edit: the placeholder is created under its name.
  parts->handleFileHandleCallback(record(FileListHandleType::onFocusList), false);
  settle();
  EXPECT_EQ(service->callsStarting(u"create"_s), (QStringList{u"createRemote D:\\share\\New Folder"_s}));
}

TEST_F(FileDialogsOnCommandsTest, ARenameCommitRenamesSkipsAnUnchangedNameAndReportsAClash) {
  openBoth();
  const RFileItem::Ptr entry = remoteEntry(0);
  const auto edit = [&](const QString& name) {
    ExtensionViewModelOnRFileItem::rename(*entry, true);
    ExtensionViewModelOnRFileItem::editName(*entry, name);
    ExtensionViewModelOnRFileItem::editFullPath(*entry, u"D:\\share\\"_s + name);
    commands.startEdit(entry, FileSide::remote);
    FileListHandleModel model = record(FileListHandleType::onRenameFileItem);
    model.fileItem = entry;
    parts->handleFileHandleCallback(model, false);
    settle();
  };

  edit(entry->fileName);
  EXPECT_TRUE(service->callsStarting(u"rename"_s).isEmpty()) << "an unchanged name asks nothing";
  EXPECT_EQ(service->callsStarting(u"enum"_s), (QStringList{u"enumRemote D:\\share"_s}));
  EXPECT_FALSE(ExtensionViewModelOnRFileItem::isRename(*entry));

  service->calls.clear();
  edit(u"b.txt"_s);
  EXPECT_TRUE(service->callsStarting(u"rename"_s).isEmpty());
  ASSERT_NE(alert(), nullptr) << "the clash is told";
  EXPECT_EQ(alert()->options().title, u"Already exists"_s);
  EXPECT_EQ(alertContent(), u"b.txt Already exists"_s);
  EXPECT_TRUE(console.lines.contains(u"_showEditNameIsExistDialog"_s));
  pressSure();
  EXPECT_EQ(alert(), nullptr);

  service->calls.clear();
  edit(u"renamed.txt"_s);
  EXPECT_EQ(service->callsStarting(u"rename"_s), (QStringList{u"renameRemote D:\\share\\a.txt D:\\share\\renamed.txt"_s}));
}

TEST_F(FileDialogsOnCommandsTest, TheDeleteQuestionNamesOneItemOrCountsSeveral) {
  openBoth();
  parts->showDeleteFileDialog({}, false);
  settle();
  EXPECT_EQ(alert(), nullptr) << "an empty list asks nothing";

  parts->showDeleteFileDialog({remoteEntry(0)}, false);
  settle();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->options().title, u"Del"_s);
  EXPECT_EQ(alertContent(), u"Delete a.txt? Cannot recover after deletion"_s);
  pressCancel();
  EXPECT_EQ(alert(), nullptr);

  QList<QPair<OperationType, RFileItem::Ptr>> handled;
  parts->showDeleteFileDialog({remoteEntry(1), remoteEntry(2)}, false,
                              [&](OperationType type, RFileItem::Ptr item) { handled.append({type, item}); });
  settle();
  EXPECT_EQ(alertContent(), u"Delete 2 file(s)/folder(s)? Cannot recover after deletion"_s);
  service->calls.clear();
  pressSure();
  EXPECT_EQ(alert(), nullptr) << "confirm closes the question";
  EXPECT_EQ(service->callsStarting(u"delete"_s),
            (QStringList{u"deleteRemote D:\\share\\b.txt"_s, u"deleteRemote D:\\share\\c.txt"_s}));
  ASSERT_EQ(handled.size(), 1);
  EXPECT_EQ(handled[0].first, OperationType::del);
  EXPECT_EQ(events, (Events{{u"删除"_s, u""_s},
                            {u"删除文件提示"_s, u"取消"_s},
                            {u"删除"_s, u""_s},
                            {u"删除文件提示"_s, u"确认"_s}}));
}

TEST_F(FileDialogsOnCommandsTest, CancellingALocalDeleteRefreshesTheRemotePane) {
  openBoth();
  const RFileItem::Ptr local = controller.local().currentItem->items.first();
  parts->showDeleteFileDialog({local}, true);
  settle();
  EXPECT_EQ(alertContent(), u"Delete x.txt? Cannot recover after deletion"_s);
  pressCancel();
  EXPECT_EQ(service->callsStarting(u"enum"_s), (QStringList{u"enumRemote D:\\share"_s}));
  EXPECT_TRUE(service->callsStarting(u"delete"_s).isEmpty());
}

TEST_F(FileDialogsOnCommandsTest, QuitWithTheSkipChoiceStoredDisconnectsAtOnce) {
  awaitTask(gate.setSkipConfirm(true));
  parts->showQuitDialogIfNeed();
  settle();
  EXPECT_EQ(effects.disconnects, 1);
  EXPECT_EQ(alert(), nullptr);
}

TEST_F(FileDialogsOnCommandsTest, TheQuitQuestionTellsOfARunningTransferAndStoresTheBoxEachTime) {
  parts->showQuitDialogIfNeed();
  settle();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alertContent(), u"End this remote file session?"_s);
  EXPECT_EQ(alert()->options().title, u"Remote File"_s);
  EXPECT_FALSE(alert()->options().showCloseButton);
  pressCancel();
  EXPECT_EQ(alert(), nullptr);
  EXPECT_FALSE(parts->isQuitDialogShown());

  auto entry = std::make_shared<RFileItem>();
  entry->fileName = u"big.iso"_s;
  auto item = std::make_shared<FileTransferItem>(u"D:\\"_s, entry, u"big.iso"_s, u"/src/big.iso"_s, u"big.iso"_s,
                                                 FileTransferType::upload);
  item->transferState = FileTransferState::transferring;
  queue.setCurrentTransferItem(item);
  parts->showQuitDialogIfNeed();
  settle();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alertContent(), u"Transfer in progress, exit will cancel. Confirm?"_s);
  const int shown = openDialogs().size();
  parts->showQuitDialogIfNeed();
  settle();
  EXPECT_EQ(openDialogs().size(), shown) << "a second request while open is ignored";

  auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
  ASSERT_NE(footer, nullptr);
  ASSERT_NE(footer->checkbox(), nullptr);
  EXPECT_FALSE(footer->dontRemindValue());
  click(footer->checkbox());
  click(footer->checkbox());
  settle();
  EXPECT_EQ(savedConfirm, (QList<bool>{false, true})) << "both choices stored";
  EXPECT_FALSE(gate.skipConfirm());

  pressSure();
  EXPECT_EQ(effects.disconnects, 1);
  EXPECT_EQ(events, (Events{{u"结束远程文件提示"_s, u"取消"_s},
                            {u"结束远程文件提示"_s, u"不再提示"_s},
                            {u"结束远程文件提示"_s, u"不再提示"_s},
                            {u"结束远程文件提示"_s, u"确认"_s}}));
}

TEST_F(FileDialogsOnCommandsTest, TheMenuWithoutSelectionOffersPasteOnlyWhenTheOtherSideCopied) {
  openBoth();
  openMenu({}, false, nullptr);
  ASSERT_NE(parts->operationMenu(), nullptr);
  EXPECT_EQ(menuTexts(), (QStringList{u"New Folder"_s, u"Select All"_s}));
  EXPECT_EQ(parts->operationMenu()->width(), 132);
  const QPoint at = parts->operationMenu()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(at, view->mapToGlobal(QPoint(40, 50))) << "at the pointer";

  controller.local().copied = {controller.local().currentItem->items.first()};
  openMenu({}, false, nullptr);
  EXPECT_EQ(menuTexts(), (QStringList{u"Paste"_s, u"New Folder"_s, u"Select All"_s}));
}

TEST_F(FileDialogsOnCommandsTest, TransferAndCopyAreMissingWhileTheOtherSideShowsItsDrives) {
  openBoth();
  const QList<RFileItem::Ptr> selected{remoteEntry(0)};
  openMenu(selected, false, nullptr);
  EXPECT_EQ(menuTexts(), (QStringList{u"Transfer"_s, u"Copy"_s, u"Del"_s, u"Rename"_s, u"New Folder"_s, u"Select All"_s}));

  controller.local().currentPath = RFileItem::kDrives;
  openMenu(selected, false, nullptr);
  EXPECT_EQ(menuTexts(), (QStringList{u"Del"_s, u"Rename"_s, u"New Folder"_s, u"Select All"_s}));
}

TEST_F(FileDialogsOnCommandsTest, MenuEntriesRunTheirActions) {
  openBoth();
  QList<QPair<OperationType, RFileItem::Ptr>> ops;
  const QList<RFileItem::Ptr> three{remoteEntry(0), remoteEntry(1), remoteEntry(2)};

  openMenu(three, false, &ops);
  click(menuEntry(u"Rename"_s));
  settle();
  EXPECT_EQ(parts->operationMenu(), nullptr) << "choosing closes the menu";
  EXPECT_FALSE(ExtensionViewModelOnRFileItem::isRename(*three[0]));
  EXPECT_FALSE(ExtensionViewModelOnRFileItem::isRename(*three[1]));
  EXPECT_TRUE(ExtensionViewModelOnRFileItem::isRename(*three[2])) << "only the last one is edited";
  EXPECT_EQ(controller.remote().editingItem, three[2]);
  ASSERT_EQ(ops.size(), 1);
  EXPECT_EQ(ops[0].first, OperationType::rename);
  EXPECT_EQ(ops[0].second, three[2]);
  ExtensionViewModelOnRFileItem::rename(*three[2], false);
  commands.cancelEdit();

  for (const RFileItem::Ptr& item : three) ExtensionViewModelOnRFileItem::selected(*item, true);
  controller.remote().selected = three;
  openMenu(three, false, &ops);
  click(menuEntry(u"Copy"_s));
  settle();
  EXPECT_EQ(controller.remote().copied.size(), 3);
  EXPECT_EQ(events.last(), qMakePair(u"远程主机_右键菜单"_s, u"复制"_s));

  openMenu({}, false, &ops);
  click(menuEntry(u"Select All"_s));
  settle();
  EXPECT_EQ(controller.remote().selected.size(), 4);
  for (const RFileItem::Ptr& item : controller.remote().currentItem->items) {
    EXPECT_TRUE(ExtensionViewModelOnRFileItem::isSelected(*item));
  }
  EXPECT_EQ(ops.last().first, OperationType::all);

  openMenu({remoteEntry(3)}, false, &ops);
  click(menuEntry(u"Del"_s));
  settle();
  EXPECT_EQ(alertContent(), u"Delete docs? Cannot recover after deletion"_s);
  pressCancel();

  openMenu({}, false, &ops);
  click(menuEntry(u"New Folder"_s));
  settle();
  EXPECT_EQ(ops.last().first, OperationType::newFold);
}

}  // namespace
