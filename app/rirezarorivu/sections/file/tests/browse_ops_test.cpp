// Browsing of both sides over a listing service: drives lists, going up, failed opens and their
// fallback, new folders, creation, deletion and the hidden-entry choice.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QSignalSpy>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <vector>

#include "await_task.h"
#include "browse_fixture.h"
#include "config_module.h"
#include "file_item_attrs.h"
#include "manual_time_source.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::BrowseTest;
using vn::test::listedFolder;

namespace {

// A null entry is written as "null", so it shows up as a wrong name in a comparison and does not
// crash the test.
QStringList namesOf(const QList<RFileItem::Ptr>& items) {
  QStringList names;
  for (const RFileItem::Ptr& item : items) names << (item ? item->fileName : u"null"_s);
  return names;
}

// Serves as the answer to a drives request. listedFolder would build paths such as "#drives\C:",
// so each drive's path is set back to its bare name.
RFileItem::Ptr windowsDrives() {
  auto drives = listedFolder(u"#drives"_s, {u"C:/"_s, u"D:/"_s});
  drives->specialName = u"#drives"_s;
  for (const RFileItem::Ptr& drive : drives->items) {
    drive->fullPath = drive->fileName;
    drive->driveType = 3;
  }
  return drives;
}

}  // namespace

TEST_F(BrowseTest, DrivesListOfEitherSideFillsItsDropdownWithTheSameEntries) {
  useHost(u"windows"_s);
  // The listing is stored only under the empty path, so all three spellings below have to reach
  // the service as that path, and the path store has to hold "#drives" whichever was asked.
  service->remote.insert(u""_s, windowsDrives());
  for (const QString& asked : {u"#DRIVES"_s, u""_s, u"#drives"_s}) {
    const RFileItem::Ptr drives = awaitTask(ops.enumRemoteFile(asked));
    ASSERT_TRUE(drives) << asked.toStdString();
    EXPECT_EQ(namesOf(drives->items), (QStringList{u"C:"_s, u"D:"_s}));
    EXPECT_EQ(namesOf(controller.remote().dropdownItems), (QStringList{u"C:"_s, u"D:"_s}));
    EXPECT_TRUE(controller.remote().isDrivesRoot());
    EXPECT_EQ(pathStore.lastRemotePath, u"#drives"_s);
  }
  // No error was reported, so none of the three listings came by way of a failed open.
  EXPECT_TRUE(page.errors.isEmpty());

  // On a Linux side the quick list is the root's listing, the root itself its first entry.
  useHost(u"linux"_s);
  // The same "#drives" request that listed the empty path on Windows has to list "/" here,
  // although the Windows entry is still in the table.
  service->remote.insert(u"/"_s, listedFolder(u"/"_s, {u"home/"_s, u"etc/"_s}, u'/'));
  service->remote[u"/"_s]->fileName = u"/"_s;
  const RFileItem::Ptr root = awaitTask(ops.enumRemoteFile(u"#drives"_s));
  EXPECT_EQ(namesOf(controller.remote().dropdownItems), (QStringList{u"/"_s, u"home"_s, u"etc"_s}));
  EXPECT_EQ(namesOf(root->items), (QStringList{u"/"_s, u"home"_s, u"etc"_s}));
  service->local.insert(u"/"_s, listedFolder(u"/"_s, {u"tmp/"_s}, u'/'));
  awaitTask(commands.loadDropdown(FileSide::local));
  EXPECT_EQ(namesOf(controller.local().dropdownItems).value(0), u"/"_s);
}

// Listings run on threads of their own: the refresh asked first may answer last, after the
// folder has been shown with what a later refresh found.
TEST_F(BrowseTest, AListingAnsweredAfterALaterOneWasShownIsDropped) {
  // Queued delays wait on this clock, so an answer arrives only when advance reaches its time and
  // the order of the answers is fixed by the test.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  const vn::toolkit::ScopedTimeSource clockGuard(clock);
  useHost(u"windows"_s);
  QTemporaryDir localRoot;
  for (const bool isLocal : {false, true}) {
    QHash<QString, RFileItem::Ptr>& table = isLocal ? service->local : service->remote;
    const QString path = isLocal ? localRoot.path() : u"C:\\in"_s;
    const QChar separator = isLocal ? u'/' : u'\\';
    // Puts a new item in the table each time, so a listing already under way keeps the item it
    // picked up.
    const auto list = [&](const QStringList& names) { table.insert(path, listedFolder(path, names, separator)); };
    const auto refresh = [&] { return isLocal ? ops.refreshLocalFile(QString()) : ops.refreshRemoteFile(QString()); };
    list({u"a.txt"_s});
    awaitTask(isLocal ? ops.enumLocalFile(path) : ops.enumRemoteFile(path));
    // Queued only after the opening listing, which would otherwise wait on a clock nobody moves.
    // The first refresh takes 200 and the second 100, so the second answers at 100 and the first
    // at 200.
    service->listingDelays = {200, 100};
    QCoro::Task<RFileItem::Ptr> first = refresh();
    // The first refresh has already started and holds the listing with a.txt alone; only the
    // second sees both names.
    list({u"a.txt"_s, u"b.txt"_s});
    QCoro::Task<RFileItem::Ptr> second = refresh();
    const FileWorkspace& ws = isLocal ? static_cast<const FileWorkspace&>(controller.local()) : controller.remote();
    clock->advance(100);
    ASSERT_TRUE(ws.currentItem);
    EXPECT_EQ(namesOf(ws.currentItem->items), (QStringList{u"a.txt"_s, u"b.txt"_s})) << isLocal;
    clock->advance(100);
    // The dropped listing still has to finish its task, or a caller waiting for it would hang.
    ASSERT_TRUE(first.isReady());
    // The older answer, with a.txt alone, has arrived by now and must not have replaced the two
    // names.
    EXPECT_EQ(namesOf(ws.currentItem->items), (QStringList{u"a.txt"_s, u"b.txt"_s})) << isLocal;
    // A listing asked after the dropped one is shown again.
    list({u"c.txt"_s});
    awaitTask(refresh());
    EXPECT_EQ(namesOf(ws.currentItem->items), (QStringList{u"c.txt"_s})) << isLocal;
  }
  EXPECT_TRUE(log.contains(u"a listing answered after a later one was shown is dropped"_s));
  EXPECT_TRUE(page.errors.isEmpty());
}

// A download's end refreshes its side; the window may close before that listing answers. What
// comes back then finds the operations gone: no side is filled, no error shown, nothing crashes.
TEST_F(BrowseTest, ListingsThatAnswerAfterTheirOperationsAreGoneTouchNothing) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  const vn::toolkit::ScopedTimeSource clockGuard(clock);
  useHost(u"windows"_s);
  QTemporaryDir localRoot;
  service->local.insert(localRoot.path(), listedFolder(localRoot.path(), {u"a.txt"_s}, u'/'));
  service->remote.insert(u"C:\\in"_s, listedFolder(u"C:\\in"_s, {u"b.txt"_s}, u'\\'));
  // One delay for each of the four listings below, so that all of them are still waiting when the
  // operations are destroyed.
  service->listingDelays = {100, 100, 100, 100};
  // A separate object on the heap, so it can be destroyed in the middle of the test while the
  // service, path store and controller it worked on stay alive for the checks.
  auto closing = std::make_unique<BrowseOps>(
      service, pathStore, controller.local(), controller.remote(),
      FileHostContext([] { return u"r1"_s; }, [this] { return service->hostRecord; }),
      [this]() -> FileUiEffects* { return &page; }, CommonModuleConfig(), recordingServices());
  std::vector<QCoro::Task<RFileItem::Ptr>> running;
  running.push_back(closing->refreshLocalFile(localRoot.path()));
  running.push_back(closing->refreshRemoteFile(u"C:\\in"_s));
  // This path and the next have no table entry and answer null, which covers the failing way back
  // as well as the two listings that succeed.
  running.push_back(closing->enumRemoteFileSimple(u"C:\\gone"_s));
  running.push_back(closing->enumLocalQuickFile(u"/nowhere"_s));
  // Must come before the clock moves: every listing then resumes with its BrowseOps already gone.
  closing.reset();
  clock->advance(100);
  // The tasks still have to complete, even though their results are thrown away.
  for (const QCoro::Task<RFileItem::Ptr>& task : running) EXPECT_TRUE(task.isReady());
  EXPECT_FALSE(controller.local().currentItem);
  EXPECT_FALSE(controller.remote().currentItem);
  EXPECT_TRUE(pathStore.lastLocalPath.isEmpty());
  EXPECT_TRUE(page.errors.isEmpty()) << "the missing folders' answers came to a closed window";
}

// Each case lists the paths that going up has to ask for, one step after another. On Windows
// "C:\Users\demo" leads to "C:\Users", then "C:", then the empty path of the drives list. On Linux
// "/home" asks for "/home" again, and "/etc", whose parent is "/", also goes to "/home".
TEST_F(BrowseTest, GoingUpFollowsTheHostsSeparatorAndStopsAtItsDefaultFolder) {
  struct Case {
    const char* name;
    QString platform;
    QString start;
    QStringList opened;
  };
  const Case cases[] = {
      {"Windows: folder, drive, drives list", u"windows"_s, u"C:\\Users\\demo"_s,
       {u"C:\\Users"_s, u"C:"_s, u""_s}},
      {"Linux: never above /home", u"linux"_s, u"/home/u"_s, {u"/home"_s, u"/home"_s, u"/home"_s}},
      {"Linux: a folder below the root", u"linux"_s, u"/etc"_s, {u"/home"_s}},
  };
  for (const Case& c : cases) {
    useHost(c.platform);
    service->remote.clear();
    service->remote.insert(u""_s, windowsDrives());
    ops.setRemotePath(c.start);
    for (const QString& expected : c.opened) {
      // Cleared at each step so that the first recorded call is the one this step made; a
      // fallback's request can only come after it.
      service->calls.clear();
      awaitTask(commands.back(FileSide::remote));
      // A missing listing is a failed open (and its fallback); only the asked path matters here.
      EXPECT_EQ(service->calls.value(0), QString(u"enumRemote "_s + expected)) << c.name << " " << service->calls.join(u'|').toStdString();
      // The table holds nothing but the drives list, so an open may fail and leave the pane
      // elsewhere. Setting the path by hand makes the next step start from the expected folder.
      ops.setRemotePath(expected);
    }
  }
  // The local side uses this PC's separator.
  ops.setLocalPath(u"/home/u/docs"_s);
  // The local table is empty, so this open fails as well; only the first path asked for is
  // compared.
  awaitTask(commands.back(FileSide::local));
  EXPECT_EQ(service->callsStarting(u"enumLocal"_s).value(0), u"enumLocal /home/u"_s);
}

TEST_F(BrowseTest, AFailedRemoteOpenFallsBackOnlyAfterASuccess) {
  useHost(u"linux"_s);
  service->remote.insert(u"/home/u"_s, listedFolder(u"/home/u"_s, {u"a.txt"_s}, u'/'));
  // This success is what entitles the next failed open to one fallback.
  ASSERT_TRUE(awaitTask(ops.enumRemoteFile(u"/home/u"_s)));
  service->calls.clear();
  // The default listing "/" fails too: the fallback's own failure starts nothing more.
  EXPECT_FALSE(awaitTask(ops.enumRemoteFile(u"/nope"_s)));
  EXPECT_EQ(service->calls, (QStringList{u"enumRemote /nope"_s, u"enumRemote /"_s}));
  EXPECT_FALSE(awaitTask(ops.enumRemoteFile(u"/gone"_s)));
  // The failed open of "/nope" and its fallback made two calls. "/gone" adds just one, because
  // nothing has opened successfully since and no second fallback is due.
  EXPECT_EQ(service->calls.size(), 3);
  // One error for each failed listing: "/nope", the fallback "/" and "/gone".
  ASSERT_EQ(page.errors.size(), 3);
  EXPECT_EQ(page.errors.first().type, FileOperateErrorType::pathIsNotValid);
  EXPECT_EQ(controller.remote().currentPath, u"/home/u"_s) << "the pane keeps its folder";

  // With no page attached nothing is shown, and the failure is still handled.
  attached = false;
  // The page lookup now answers null, so the count below stays at three.
  EXPECT_FALSE(awaitTask(ops.enumRemoteFile(u"/gone"_s)));
  EXPECT_EQ(page.errors.size(), 3);

  // A listing that is present but says the folder does not exist fails the same way.
  attached = true;
  auto missing = listedFolder(u"/x"_s);
  // The item itself is not null, so this goes through the existence flag and not through a missing
  // listing.
  missing->isExist = false;
  service->remote.insert(u"/x"_s, missing);
  awaitTask(ops.enumRemoteFile(u"/x"_s));
  // Only one error is added, since this failure too comes without a success before it and starts
  // no fallback.
  EXPECT_EQ(page.errors.size(), 4);
}

// Unlike the remote side, the local side falls back without an earlier success: this is the first
// open of the test. The answer is still false when the fallback works, because it speaks for the
// folder that was asked for, while the pane moves to "/".
TEST_F(BrowseTest, AFailedLocalOpenFallsBackToTheDefaultOnce) {
  service->local.insert(u"/"_s, listedFolder(u"/"_s, {u"home/"_s}, u'/'));
  EXPECT_FALSE(awaitTask(ops.enumLocalFile(u"/missing"_s)));
  EXPECT_EQ(service->callsStarting(u"enumLocal"_s), (QStringList{u"enumLocal /missing"_s, u"enumLocal /"_s}));
  EXPECT_EQ(controller.local().currentPath, u"/"_s);
  // With the table empty the fallback fails too, and the calls must stop at two and not go on
  // asking for "/".
  service->local.clear();
  service->calls.clear();
  awaitTask(ops.enumLocalFile(u"/missing"_s));
  EXPECT_EQ(service->calls, (QStringList{u"enumLocal /missing"_s, u"enumLocal /"_s}))
      << "the failed fallback starts no other";
}

TEST_F(BrowseTest, NewFolderPlaceholderTakesTheFirstFreeName) {
  useHost(u"windows"_s);
  EXPECT_EQ(ops.preAddNewFold(u"New Folder"_s, true), nullptr) << "no folder open";
  // The second entry has spaces around its name. It must still count as taken, or the placeholder
  // would be numbered 1 and not 2. The brackets are full-width characters.
  auto folder = listedFolder(u"D:\\work"_s, {u"New Folder/"_s, u" New Folder（1） "_s});
  // Puts the folder into the pane directly, without a listing. The spy is created after this, so
  // the single notification counted below belongs to the placeholder.
  controller.remote().applyOpenSuccess(folder);
  QSignalSpy notified(&controller.remote(), &FileWorkspace::changed);
  const RFileItem::Ptr placeholder = commands.preAddNewFold(u"New Folder"_s, FileSide::remote);
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->fileName, u"New Folder（2）"_s);
  // The path is made of the open folder and the proposed name, joined with the host's separator.
  EXPECT_EQ(ExtensionViewModelOnRFileItem::editFullPath(*placeholder), u"D:\\work\\New Folder（2）"_s);
  EXPECT_EQ(notified.count(), 1);
  // With only "New Folder" in the list the first number is free, so the result ends in 1.
  EXPECT_EQ(BrowseOps::_generateUniqueName(u"New Folder"_s, {folder->items.first()}), u"New Folder（1）"_s);

  // A failed local creation removes the placeholders and reports the folder.
  controller.local().applyOpenSuccess(listedFolder(u"/home/u"_s, {u"a/"_s}, u'/'));
  // Without a second argument the placeholder goes to the local side, where the plain name is
  // still free and gets no number.
  const RFileItem::Ptr local = ops.preAddNewFold(u"New Folder"_s);
  EXPECT_EQ(ExtensionViewModelOnRFileItem::editFullPath(*local), u"/home/u/New Folder"_s);
  service->accept = false;
  awaitTask(ops.createLocalFile(u"/home/u/New Folder"_s));
  // Only the real entry is left, so the placeholder has been taken out of the listing again.
  EXPECT_EQ(namesOf(controller.local().currentItem->items), (QStringList{u"a"_s}));
  ASSERT_EQ(page.errors.size(), 1);
  EXPECT_EQ(page.errors.first().type, FileOperateErrorType::createFolderFailed);
  EXPECT_EQ(page.errors.first().filepath, u"/home/u/New Folder"_s);
}

// The answer is 1 when the folder already exists, 0 when it was created and -1 when the service
// refused. A listing comes first, and only a path it does not find leads to a create request.
TEST_F(BrowseTest, CreatingARemoteFolderAnswersItsCode) {
  useHost(u"windows"_s);
  service->remote.insert(u"D:\\work"_s, listedFolder(u"D:\\work"_s));
  EXPECT_EQ(awaitTask(ops.createRemoteFile(u"D:\\work"_s)), 1);
  // The existing folder has to be found by the listing alone, with no create request sent.
  EXPECT_TRUE(service->callsStarting(u"create"_s).isEmpty());
  EXPECT_EQ(awaitTask(ops.createRemoteFile(u"D:\\new"_s)), 0);
  EXPECT_EQ(service->callsStarting(u"create"_s), (QStringList{u"createRemote D:\\new"_s}));
  service->accept = false;
  EXPECT_EQ(awaitTask(ops.createRemoteFile(u"D:\\new2"_s)), -1);
  EXPECT_TRUE(page.errors.isEmpty()) << "the existence check shows nothing";
}

// A rename the other side refuses tells the page which name failed; one it takes tells nothing.
TEST_F(BrowseTest, ARefusedRenameIsReportedWithItsNewPath) {
  useHost(u"windows"_s);
  // Picks out the rename failures, so errors of another kind on the page do not disturb the
  // counts.
  const auto renameErrors = [this] {
    QList<decltype(page.errors)::value_type> found;
    for (const auto& error : page.errors) {
      if (error.type == FileOperateErrorType::renameFailed) found << error;
    }
    return found;
  };
  // The old path is taken from the entry's fullPath, and the new one is passed whole, not as a
  // bare name.
  auto entry = listedFolder(u"D:\\work\\a.txt"_s);
  awaitTask(ops.renameRemoteFile(entry, u"D:\\work\\b.txt"_s));
  EXPECT_EQ(service->callsStarting(u"rename"_s), (QStringList{u"renameRemote D:\\work\\a.txt D:\\work\\b.txt"_s}));
  EXPECT_TRUE(renameErrors().isEmpty());

  service->accept = false;
  // The page must get the new path exactly as it was passed, ".." included and not shortened,
  // together with the side it belongs to.
  const struct {
    bool local;
    QString from;
    QString to;
  } cases[] = {{false, u"D:\\work\\a.txt"_s, u"D:\\work\\../evil.txt"_s},
               {true, u"/home/u/a.txt"_s, u"/home/u/../evil.txt"_s}};
  for (const auto& c : cases) {
    // Each case expects exactly one rename error, so those of the case before have to go first.
    page.errors.clear();
    auto item = listedFolder(c.from);
    awaitTask(c.local ? ops.renameLocalFile(item, c.to) : ops.renameRemoteFile(item, c.to));
    ASSERT_EQ(renameErrors().size(), 1) << c.to.toStdString();
    EXPECT_EQ(renameErrors().first().filepath, c.to);
    EXPECT_EQ(renameErrors().first().isLocal, c.local);
  }
}

TEST_F(BrowseTest, DeletionsGoOncePerItemAndNeverFollowALink) {
  useHost(u"windows"_s);
  auto a = listedFolder(u"D:\\a"_s);
  auto b = listedFolder(u"D:\\b"_s);
  // A path given as second argument replaces the path of every item: two items give two requests
  // for the same path.
  awaitTask(ops.deleteRemoteFile({a, b}, u"D:\\x.###"_s));
  EXPECT_EQ(service->callsStarting(u"delete"_s), (QStringList{u"deleteRemote D:\\x.###"_s, u"deleteRemote D:\\x.###"_s}));
  service->calls.clear();
  // Without that path each item's own is used. A null item does not end the loop but sends a
  // request with an empty path.
  awaitTask(ops.deleteRemoteFile({a, nullptr}, std::nullopt));
  EXPECT_EQ(service->callsStarting(u"delete"_s), (QStringList{u"deleteRemote D:\\a"_s, u"deleteRemote "_s}));

  QTemporaryDir disk;
  const QString outside = disk.filePath(u"outside.txt"_s);
  // Opening the temporary QFile for writing creates an empty file, which is closed again at the
  // end of the statement.
  QFile(outside).open(QIODevice::WriteOnly);
  QDir().mkpath(disk.filePath(u"tree/inner"_s));
  QFile(disk.filePath(u"tree/inner/f.txt"_s)).open(QIODevice::WriteOnly);
  // Links are placed at three spots: to a file inside the tree, to a folder deeper in the tree,
  // and to the tree itself from outside. Each one's target has to outlive the removal of the link.
  ASSERT_TRUE(QFile::link(outside, disk.filePath(u"tree/link"_s)));
  QDir().mkpath(disk.filePath(u"elsewhere"_s));
  QFile(disk.filePath(u"elsewhere/kept.txt"_s)).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(disk.filePath(u"elsewhere"_s), disk.filePath(u"tree/inner/dirlink"_s)));
  ASSERT_TRUE(QFile::link(disk.filePath(u"tree"_s), disk.filePath(u"treelink"_s)));
  // The entry lists no children, so what lies inside the folder has to be found on disk when it is
  // deleted.
  auto tree = listedFolder(disk.filePath(u"tree"_s), {}, u'/');
  auto treeLink = listedFolder(disk.filePath(u"treelink"_s), {}, u'/');
  auto file = listedFolder(disk.filePath(u"outside.txt"_s), {}, u'/');
  // listedFolder marks everything it makes as a folder; this flag is what makes the entry count as
  // a file in the last checks.
  file->isDir = false;
  // The link to the folder goes first: the folder behind it stays whole.
  awaitTask(ops.deleteLocalFile({treeLink}, std::nullopt));
  // isSymLink looks at the entry itself and not at its target, so false means that the link is
  // gone.
  EXPECT_FALSE(QFileInfo(disk.filePath(u"treelink"_s)).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(disk.filePath(u"tree/inner/f.txt"_s)));
  awaitTask(ops.deleteLocalFile({tree}, std::nullopt));
  EXPECT_FALSE(QFileInfo::exists(disk.filePath(u"tree"_s)));
  EXPECT_TRUE(QFileInfo::exists(outside)) << "a link inside a deleted folder leaves its target";
  EXPECT_TRUE(QFileInfo::exists(disk.filePath(u"elsewhere/kept.txt"_s))) << "also a link to a folder";
  // A file entry never removes a folder of that name, nor a folder entry a file.
  QDir().mkpath(disk.filePath(u"keep"_s));
  // The given path wins over the entry's own, so a file entry is pointed at a folder here, and
  // below a folder entry at a file.
  awaitTask(ops.deleteLocalFile({file}, disk.filePath(u"keep"_s)));
  EXPECT_TRUE(QFileInfo(disk.filePath(u"keep"_s)).isDir());
  awaitTask(ops.deleteLocalFile({tree}, outside));
  EXPECT_TRUE(QFileInfo::exists(outside));
}

// The user may change the choice when there is no host record, when the host does not hide its
// entries, when the user owns the host, or when the fast code is owned. Otherwise the host's wish
// to hide decides.
TEST_F(BrowseTest, RemoteHiddenEntriesFollowOwnershipAndTheHostsChoice) {
  struct Case {
    const char* name;
    bool hasHost;
    QString owner;
    QString user;
    bool ownedFastcode;
    bool needHide;
    bool canModify;
  };
  // In the last case both ids are empty and therefore equal, yet the answer is no: two missing ids
  // do not make the user the owner.
  const Case cases[] = {
      {"no host record", false, {}, {}, false, true, true},
      {"host does not hide", true, u"o1"_s, u"u1"_s, false, false, true},
      {"someone else's host that hides", true, u"o1"_s, u"u1"_s, false, true, false},
      {"own host", true, u"u1"_s, u"u1"_s, false, true, true},
      {"owned fast code", true, u"o1"_s, u"u1"_s, true, true, true},
      {"no user and no owner", true, {}, {}, false, true, false},
  };
  for (const Case& c : cases) {
    BrowseOpsServices services = recordingServices();
    // Holds a reference to the current case, which is fine because the services and hostOps end
    // with this turn of the loop.
    services.userId = [&c] { return c.user; };
    std::shared_ptr<VNHost> host;
    if (c.hasHost) {
      host = vn::test::hostOn(u"windows"_s);
      host->ownerId = c.owner;
      host->expressInfo->needHideHiddenFile = c.needHide;
      if (c.ownedFastcode) {
        host->fcStateInfo = HostStateInfo();
        RemoteAddrInfo address;
        address.remote = HostStateInfo();
        address.remote->ownedFastcode = true;
        host->remoteAddrInfo = address;
      }
    }
    // A fresh BrowseOps per case, because the host lookup and the user id are handed over when it
    // is built.
    BrowseOps hostOps(service, pathStore, controller.local(), controller.remote(),
                      FileHostContext([] { return u"r1"_s; }, [host] { return host; }), {}, {}, services);
    EXPECT_EQ(hostOps.canModifyRemoteHidden(), c.canModify) << c.name;
  }
}

TEST_F(BrowseTest, ShowHiddenChoicesAreSavedPerSideAndLoadedBack) {
  useHost(u"windows"_s);
  service->hostRecord->ownerId = u"o1"_s;
  service->hostRecord->expressInfo->needHideHiddenFile = true;
  userId = u"u1"_s;
  // The host hides its entries and belongs to someone else, so the toggle must neither change the
  // pane nor save anything.
  commands.toggleShowHidden(FileSide::remote);
  EXPECT_FALSE(controller.remote().showHidden());
  EXPECT_TRUE(saved.isEmpty());

  commands.toggleShowHidden(FileSide::local);
  EXPECT_TRUE(controller.local().showHidden());
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved.first().isShowLocalHiddenFile, std::optional<bool>(true));
  // A side the user has not chosen for stays unset and is not saved as false.
  EXPECT_FALSE(saved.first().isShowRemoteHiddenFile.has_value());

  auto stored = std::make_shared<CommonModuleConfig>();
  stored->isShowLocalHiddenFile = false;
  stored->isShowRemoteHiddenFile = true;
  UserConfigPayload payload;
  payload.configurations << ConfigModule(stored);
  storedConfig = payload;
  // The stored local value turns off what the toggle turned on, while the stored remote value is
  // passed over as long as the host forbids the change.
  awaitTask(ops.loadUserConfig());
  EXPECT_FALSE(controller.local().showHidden());
  EXPECT_FALSE(controller.remote().showHidden()) << "not the user's to change on this host";
  // Changes the record that ops already looks up, so loading the same stored configuration again
  // now applies the remote value.
  service->hostRecord->expressInfo->needHideHiddenFile = false;
  awaitTask(ops.loadUserConfig());
  EXPECT_TRUE(controller.remote().showHidden());
  EXPECT_EQ(ops.commonConfig().isShowRemoteHiddenFile, std::optional<bool>(true));
}
