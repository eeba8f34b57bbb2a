// The downloads manager over a real folder: folders before files, the pinyin order of Chinese
// names, the size and date texts, deleting exactly the selected entries, the keyword rules, the
// downloads layout two folder levels deep, and the page on this system ("No files").

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "await_task.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "local_file_manager_vm.h"
#include "localization_scope.h"
#include "my_download_file_manager_page.h"
#include "stack_page/pexa_empty_widget.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class DownloadsManagerTest : public ::testing::Test {
 protected:
  void make(const QString& relative, qint64 size = 4, std::optional<QDateTime> modified = std::nullopt) {
    const QString path = dir.filePath(relative);
    if (relative.endsWith(u'/')) {
      ASSERT_TRUE(QDir().mkpath(path));
      return;
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    if (modified) file.setFileTime(*modified, QFileDevice::FileModificationTime);
  }
  static QStringList names(const LocalFileManagerVM& vm) {
    QStringList list;
    for (const LocalFileEntity& entity : vm.shownEntities()) list << LocalFileManagerVM::nameOf(entity.path);
    return list;
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  QTemporaryDir dir;
};

TEST_F(DownloadsManagerTest, FoldersComeFirstAndAChineseFolderSortsByItsPinyin) {
  make(u"Zeta/"_s);
  make(u"报告/"_s);  // bao gao
  make(u"apple/"_s);
  make(u"cat/"_s);
  make(u"b.txt"_s);
  make(u"A.txt"_s);
  LocalFileManagerVM vm(dir.path());
  vm.setSortType(SortType::name);
  awaitTask(vm.loadFiles());
  EXPECT_EQ(names(vm), (QStringList{u"apple"_s, u"报告"_s, u"cat"_s, u"Zeta"_s, u"A.txt"_s, u"b.txt"_s}));
}

TEST_F(DownloadsManagerTest, ByTimeTheNewestFileIsFirstAndFoldersStayAbove) {
  const QDateTime base(QDate(2026, 3, 5), QTime(9, 7, 2));
  make(u"old.txt"_s, 4, base.addDays(-2));
  make(u"new.txt"_s, 4, base);
  make(u"folder/"_s);
  LocalFileManagerVM vm(dir.path());
  awaitTask(vm.loadFiles());
  EXPECT_EQ(vm.sortType(), SortType::time);
  EXPECT_EQ(names(vm), (QStringList{u"folder"_s, u"new.txt"_s, u"old.txt"_s}));
  EXPECT_EQ(LocalFileManagerVM::formatDateTime(base), u"2026/3/5 09:07:02"_s);
}

TEST_F(DownloadsManagerTest, SizesReadAsTheRowsShowThem) {
  const QList<std::pair<qint64, QString>> table{{0, u"0 B"_s},          {1023, u"1023 B"_s},
                                                {1536, u"1.50KB"_s},     {1048576, u"1.00MB"_s},
                                                {1073741824, u"1.00GB"_s}, {1073741823, u"1024.00MB"_s}};
  for (const auto& [bytes, text] : table) EXPECT_EQ(LocalFileManagerVM::formatFileSize(bytes), text) << bytes;
}

TEST_F(DownloadsManagerTest, DeletingTheSecondAndFifthEntriesRemovesExactlyThose) {
  for (const QString& name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.txt"_s, u"e.txt"_s, u"f.txt"_s}) make(name);
  make(u"sub/inner.txt"_s);
  LocalFileManagerVM vm(dir.path());
  vm.setSortType(SortType::name);
  awaitTask(vm.loadFiles());
  ASSERT_EQ(names(vm), (QStringList{u"sub"_s, u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.txt"_s, u"e.txt"_s, u"f.txt"_s}));
  vm.onItemLongPress(4);  // d.txt
  vm.toggleSelection(1);  // a.txt, selected after
  ASSERT_TRUE(vm.isSelectionMode());
  EXPECT_TRUE(awaitTask(vm.deleteSelected()));
  EXPECT_EQ(names(vm), (QStringList{u"sub"_s, u"b.txt"_s, u"c.txt"_s, u"e.txt"_s, u"f.txt"_s}));
  EXPECT_FALSE(QFile::exists(dir.filePath(u"a.txt"_s)));
  EXPECT_FALSE(QFile::exists(dir.filePath(u"d.txt"_s)));
  EXPECT_TRUE(QFile::exists(dir.filePath(u"b.txt"_s)));
  EXPECT_FALSE(vm.isSelectionMode());
  // A folder goes with its contents.
  vm.onItemLongPress(0);
  EXPECT_TRUE(awaitTask(vm.deleteSelected()));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"sub"_s)));
  // Nothing selected: false, nothing lost.
  EXPECT_FALSE(awaitTask(vm.deleteSelected()));
  EXPECT_EQ(vm.shownEntities().size(), 4);
}

TEST_F(DownloadsManagerTest, AKeywordOfBlanksIsEmptyAndTheSameKeywordKeepsTheSelection) {
  make(u"report.pdf"_s);
  make(u"Notes.txt"_s);
  LocalFileManagerVM vm(dir.path());
  awaitTask(vm.loadFiles());
  vm.setSearchKeyword(u"   "_s);
  EXPECT_TRUE(vm.searchKeyword().isEmpty());
  EXPECT_EQ(vm.shownEntities().size(), 2);
  vm.setSearchKeyword(u" notes "_s);
  EXPECT_EQ(names(vm), QStringList{u"Notes.txt"_s});
  vm.onItemLongPress(0);
  vm.setSearchKeyword(u"notes"_s);
  EXPECT_EQ(vm.selection(), QList<int>{0}) << "the same keyword changes nothing";
  vm.setSearchKeyword(u"x"_s);
  EXPECT_FALSE(vm.isSelectionMode()) << "another list: the selection goes";
}

TEST_F(DownloadsManagerTest, TheDownloadsRootShowsEntriesTwoLevelsDownAndBackReturnsThere) {
  make(u"host1/2026-03/a.txt"_s);
  make(u"host1/2026-03/pics/"_s);
  make(u"host2/2026-04/b.txt"_s);
  make(u"loose.txt"_s);
  MyDownloadFileManagerVM vm([this] { return dir.path(); });
  awaitTask(vm.firstLoad());
  EXPECT_FALSE(vm.isLoading());
  QStringList shown = names(vm);
  shown.sort();
  EXPECT_EQ(shown, (QStringList{u"a.txt"_s, u"b.txt"_s, u"pics"_s}));
  const QString pics = dir.filePath(u"host1/2026-03/pics"_s);
  vm.enterDirectory(pics);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vm.isLoading(); }));
  EXPECT_TRUE(vm.shownEntities().isEmpty());
  EXPECT_TRUE(vm.canGoBack());
  vm.goBack();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vm.isLoading(); }));
  EXPECT_EQ(vm.shownEntities().size(), 3);
}

TEST_F(DownloadsManagerTest, OnThisSystemThePageShowsNoFiles) {
  MyDownloadFileManagerPage page({}, true);
  page.resize(400, 600);
  page.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page.viewModel()->isLoading(); }));
  EXPECT_TRUE(page.manager()->emptyView()->isVisibleTo(&page));
  EXPECT_FALSE(page.manager()->loadingView()->isVisibleTo(&page));
  EXPECT_EQ(page.manager()->title()->text(), getLocalizations(&page).myDownload());
}

TEST_F(DownloadsManagerTest, SelectionModeShowsTheBottomBarWithItsEnablingRules) {
  make(u"host/day/clip.mp4"_s);
  make(u"host/day/notes.txt"_s);
  make(u"host/day/folder/"_s);
  MyDownloadFileManagerPage page({}, true, nullptr, [this] { return dir.path(); });
  page.resize(400, 600);
  page.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page.viewModel()->isLoading(); }));
  _LocalFileManagerWidget* manager = page.manager();
  ASSERT_EQ(manager->rowWidgets().size(), 3);
  EXPECT_FALSE(manager->bottomBar()->isVisibleTo(&page));
  QTest::mouseClick(manager->editButton(), Qt::LeftButton);
  ASSERT_TRUE(page.viewModel()->isSelectionMode());
  EXPECT_TRUE(manager->bottomBar()->isVisibleTo(&page));
  EXPECT_FALSE(manager->bottomBar()->items().at(2).enabled) << "nothing to delete yet";
  const QStringList shown = names(*page.viewModel());
  manager->tapRow(int(shown.indexOf(u"folder"_s)));
  EXPECT_FALSE(manager->bottomBar()->items().at(0).enabled) << "a folder is no picture";
  EXPECT_FALSE(manager->bottomBar()->items().at(1).enabled) << "nor a file to share";
  EXPECT_TRUE(manager->bottomBar()->items().at(2).enabled);
  manager->tapRow(int(shown.indexOf(u"clip.mp4"_s)));
  EXPECT_TRUE(manager->bottomBar()->items().at(0).enabled);
  EXPECT_TRUE(manager->bottomBar()->items().at(1).enabled);
  QTest::mouseClick(manager->selectAllButton(), Qt::LeftButton);
  EXPECT_EQ(page.viewModel()->selection().size(), 3);
}

}  // namespace
