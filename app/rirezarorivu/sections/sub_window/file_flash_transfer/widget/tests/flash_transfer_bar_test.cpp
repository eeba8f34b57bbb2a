#include <gtest/gtest.h>

#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <memory>

#include "dot_loading.h"
#include "file_flash_transfer_close_menu_widget.h"
#include "file_flash_transfer_history_list_widget.h"
#include "file_flash_transfer_history_widget.h"
#include "file_flash_transfer_model.h"
#include "file_flash_transfer_progress_widget.h"
#include "file_flash_transfer_title_widget.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "file_transfer_progress_widget.h"
#include "flash_test_helpers.h"
#include "file_flash_transfer_notifier.h"
#include "localization_scope.h"
#include "menu_item_widget.h"
#include "theme_config.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using flash_test::enter;
using flash_test::leave;

std::shared_ptr<FileFlashTransferProgressModel> flashFile(FileTransferState state, double done, double size,
                                                          bool inTransferList) {
  auto file = std::make_shared<FileFlashTransferProgressModel>();
  file->file.fileName = u"report.pdf"_s;
  file->file.filePath = u"/home/u/report.pdf"_s;
  file->file.fileSize = size;
  file->currentSize = done;
  file->transferState = state;
  file->isAddedTransferList = inTransferList;
  return file;
}

TEST(FileFlashTransferProgressWidgetTest, ShowsWhatTheCurrentFileDoesAndHowFar) {
  LocalizationScope english(vn::l10n::Locale(u"en"));
  FileFlashTransferProgressWidget line({});
  line.resize(480, 40);
  EXPECT_EQ(line.statusText(), QString());
  EXPECT_EQ(line.actionText(), u"Cancel"_s);
  EXPECT_DOUBLE_EQ(line.bar()->options().progress, 0);
  const struct {
    const char* name;
    FileTransferState state;
    double done;
    double size;
    bool inTransferList;
    QString status;
    QString action;
    double bar;
  } cases[] = {
      {"transferring, not yet in the transfer list", FileTransferState::transferring, 500, 1000, false, u"Connecting"_s,
       u"Cancel"_s, 0.5},
      {"transferring", FileTransferState::transferring, 420, 1000, true, u"Transferring42%"_s, u"Cancel"_s, 0.42},
      {"paused", FileTransferState::paused, 250, 1000, true, u"Paused25%"_s, u"Cancel"_s, 0.25},
      {"waiting", FileTransferState::waiting, 0, 1000, false, QString(), u"Cancel"_s, 0.01},
      {"an empty file", FileTransferState::transferring, 0, 0, true, u"Transferring1%"_s, u"Cancel"_s, 0.01},
      {"transferred", FileTransferState::transferred, 10, 1000, true, QString(), u"Done"_s, 1},
      {"failed", FileTransferState::failed, 300, 1000, true, QString(), u"Failed"_s, 0.3},
      {"canceled", FileTransferState::canceled, 300, 1000, true, QString(), u"Failed"_s, 0.3},
  };
  for (const auto& c : cases) {
    line.setFile(flashFile(c.state, c.done, c.size, c.inTransferList));
    EXPECT_EQ(line.statusText(), c.status) << c.name;
    EXPECT_EQ(line.actionText(), c.action) << c.name;
    EXPECT_NEAR(line.bar()->options().progress, c.bar, 1e-9) << c.name;
    const bool ended = c.state == FileTransferState::failed || c.state == FileTransferState::canceled;
    EXPECT_EQ(line.bar()->options().color.has_value(), ended) << c.name << ": grey only once it ended badly";
  }

  // A failure whose reason the session knew says why beside "Failed"; a cancel never does.
  for (const FileTransferState state : {FileTransferState::failed, FileTransferState::canceled}) {
    auto file = flashFile(state, 300, 1000, true);
    file->failureReason = u"not enough space on D:\\"_s;
    line.setFile(file);
    EXPECT_EQ(line.statusText(), state == FileTransferState::failed ? u"not enough space on D:\\"_s : QString());
    EXPECT_EQ(line.actionText(), u"Failed"_s);
  }
}

TEST(FileFlashTransferProgressWidgetTest, TheActionCancelsOnlyAFileThatCanStillBeStopped) {
  LocalizationScope english(vn::l10n::Locale(u"en"));
  QList<std::shared_ptr<FileFlashTransferProgressModel>> canceled;
  FileFlashTransferProgressWidget line([&](const auto& file) { canceled << file; });
  line.resize(480, 40);
  line.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&line));
  for (const FileTransferState state : {FileTransferState::transferring, FileTransferState::waiting,
                                        FileTransferState::paused, FileTransferState::transferred,
                                        FileTransferState::failed, FileTransferState::canceled}) {
    canceled.clear();
    const auto file = flashFile(state, 1, 10, true);
    line.setFile(file);
    enter(line.actionLabel());
    const bool stoppable = state == FileTransferState::transferring || state == FileTransferState::waiting ||
                           state == FileTransferState::paused;
    EXPECT_EQ(line.actionLabel()->palette().color(QPalette::WindowText) ==
                  QColor::fromRgba(FileFlashTransferProgressWidget::kActionHoverColor),
              stoppable)
        << int(state);
    QTest::mouseClick(line.actionLabel(), Qt::LeftButton);
    EXPECT_EQ(canceled.size(), stoppable ? 1 : 0) << int(state);
    if (stoppable && !canceled.isEmpty()) {
      EXPECT_EQ(canceled.first(), file);
    }
    leave(line.actionLabel());
  }
  // The texts beside the name take their whole room at once, also after the action's text changed.
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  line.setFile(flashFile(FileTransferState::transferring, 420, 1000, true));
  EXPECT_GE(line.actionLabel()->width(), line.actionLabel()->sizeHint().width());
  EXPECT_LE(line.actionLabel()->geometry().right(), line.width() - 48);
  // A long name is cut to the room left, whole for assistive tools.
  auto longName = flashFile(FileTransferState::transferring, 1, 10, true);
  longName->file.fileName = QString(200, u'n') + u".pdf"_s;
  line.setFile(longName);
  const QLabel* name = line.findChild<QLabel*>(u"flashProgressName"_s);
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->text().endsWith(u"\u2026"_s)) << name->text().toStdString();
  EXPECT_EQ(name->accessibleName(), longName->file.fileName);
}

TEST(FileFlashTransferProgressWidgetTest, FollowsTheNotifiersFileToShow) {
  LocalizationScope english(vn::l10n::Locale(u"en"));
  FileFlashTransferNotifier notifier(FileFlashTransferNotifier::MainWindowPort{});
  notifier.setWindowStyle(FileFlashTransferWindowStyle::transfer);
  notifier.setHost(VNHost::fromRemotesJson(
      QCborMap{{u"remote_id"_s, u"111"_s}, {u"state"_s, QCborMap{{u"state"_s, true}}}}));
  notifier.setIsConnected(true);
  FileFlashTransferProgressWidget line({});
  line.followNotifier(&notifier);
  EXPECT_FALSE(line.file());
  notifier.fileAlreadyAddToTransferFiles(
      {QVariantMap{{u"file_name"_s, u"/a"_s}, {u"sourcePath"_s, u"/a"_s}, {u"initDateTime"_s, u"1"_s}}});
  ASSERT_TRUE(line.file());
  EXPECT_EQ(line.file(), notifier.currentTransferringFile());
  EXPECT_EQ(line.nameText(), line.file()->file.fileName);
}

TEST(FileFlashTransferHistoryListWidgetTest, ListsItsKindWithEachStatesGlyphAndReportsTheRowAction) {
  FileFlashTransferNotifier notifier(FileFlashTransferNotifier::MainWindowPort{});
  notifier.setWindowStyle(FileFlashTransferWindowStyle::transfer);
  notifier.setHost(VNHost::fromRemotesJson(
      QCborMap{{u"remote_id"_s, u"111"_s}, {u"state"_s, QCborMap{{u"state"_s, true}}}}));
  notifier.setIsConnected(true);
  const auto queued = [](const QString& path) {
    return QVariantMap{{u"file_name"_s, path}, {u"sourcePath"_s, path}, {u"initDateTime"_s, u"1"_s}};
  };
  notifier.fileAlreadyAddToTransferFiles({queued(u"/a"_s), queued(u"/b"_s), queued(u"/c"_s), queued(u"/d"_s)});
  notifier.updateFileTransferState(3, false);  // a fails, b moves
  notifier.updateFileTransferState(3, true);   // b done, c moves
  QList<std::shared_ptr<FileFlashTransferProgressModel>> acted;
  int entered = 0;
  int left = 0;
  FileFlashTransferHistoryListWidget waiting(
      FileTransferInfoType::waiting,
      {.onPointerEnter = [&] { ++entered; }, .onPointerExit = [&] { ++left; },
       .onRowAction = [&](const auto& file) { acted << file; }});
  FileFlashTransferHistoryListWidget completed(FileTransferInfoType::completed, {});
  waiting.followNotifier(&notifier);
  completed.followNotifier(&notifier);
  const auto paths = [](const FileFlashTransferHistoryListWidget& list) {
    QStringList found;
    for (const auto& file : list.files()) found << file->file.filePath;
    return found;
  };
  // The waiting files first, then the failed one, which carries the retry glyph.
  ASSERT_EQ(paths(waiting), (QStringList{u"/d"_s, u"/a"_s}));
  EXPECT_EQ(FileFlashTransferHistoryListWidget::glyphFor(waiting.files().at(0)), 58966);
  EXPECT_EQ(FileFlashTransferHistoryListWidget::glyphFor(waiting.files().at(1)), 59086);
  EXPECT_EQ(paths(completed), (QStringList{u"/b"_s}));
  EXPECT_EQ(completed.glyphOfRow(0), nullptr) << "a completed file has no action";
  auto paused = std::make_shared<FileFlashTransferProgressModel>();
  paused->transferState = FileTransferState::paused;
  EXPECT_EQ(FileFlashTransferHistoryListWidget::glyphFor(paused), 59261);

  waiting.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&waiting));
  QWidget* retry = waiting.glyphOfRow(1);
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_EQ(acted.size(), 1);
  EXPECT_EQ(acted.first()->file.filePath, u"/a"_s);
  entered = 0;
  left = 0;
  enter(&waiting);
  leave(&waiting);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 1);
}

TEST(FileFlashTransferHistoryListWidgetTest, TakesTheHeightItsRowsNeedUpToItsBoxAndScrollsBeyond) {
  FileFlashTransferHistoryListWidget list(FileTransferInfoType::waiting, {});
  const auto files = [](int count) {
    QList<std::shared_ptr<FileFlashTransferProgressModel>> made;
    for (int at = 0; at < count; ++at) {
      auto file = std::make_shared<FileFlashTransferProgressModel>();
      file->file.fileName = u"file-"_s + QString::number(at) + u".txt"_s;
      made << file;
    }
    return made;
  };
  list.setFiles(files(1));
  EXPECT_EQ(list.boxRect().height(), FileFlashTransferHistoryListWidget::kRowHeight + 8);
  EXPECT_EQ(list.boxRect().width(), FileFlashTransferHistoryListWidget::kMaxWidth);
  list.setFiles(files(6));
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  EXPECT_EQ(list.boxRect().height(), FileFlashTransferHistoryListWidget::kMaxHeight);
  EXPECT_GT(list.scrollArea()->verticalScrollBar()->maximum(), 0);
  // A long name is cut to its row, whole for assistive tools.
  auto longName = files(1);
  longName.first()->file.fileName = QString(120, u'n') + u".txt"_s;
  list.setFiles(longName);
  QTest::qWait(0);
  const QList<QLabel*> names = list.findChildren<QLabel*>();
  ASSERT_EQ(names.size(), 1);
  EXPECT_TRUE(names.first()->text().endsWith(u"\u2026"_s)) << names.first()->text().toStdString();
  EXPECT_EQ(names.first()->accessibleName(), longName.first()->file.fileName);
}

TEST(FileFlashTransferTitleWidgetTest, ShowsMinimiseOnlyWhileAFileIsCurrentAndReportsTheCloseButton) {
  LocalizationScope english(vn::l10n::Locale(u"en"));
  // The logo is an installed asset: the source tree's assets stand in for the installation.
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  FileFlashTransferNotifier notifier(FileFlashTransferNotifier::MainWindowPort{});
  notifier.setWindowStyle(FileFlashTransferWindowStyle::transfer);
  notifier.setHost(VNHost::fromRemotesJson(
      QCborMap{{u"remote_id"_s, u"111"_s}, {u"state"_s, QCborMap{{u"state"_s, true}}}}));
  notifier.setIsConnected(true);
  QStringList heard;
  FileFlashTransferTitleWidget title({.onClose = [&] { heard << u"close"_s; },
                                      .onMinimize = [&] { heard << u"minimize"_s; },
                                      .onCloseEnter = [&] { heard << u"enter"_s; },
                                      .onCloseExit = [&] { heard << u"exit"_s; }});
  title.resize(400, 48);
  title.followNotifier(&notifier);
  title.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&title));
  EXPECT_EQ(title.height(), 48);
  EXPECT_EQ(title.titleLabel()->text(), u"Assistant Z"_s);
  const auto* logo = title.findChild<QLabel*>(u"flashTitleLogo"_s);
  ASSERT_NE(logo, nullptr);
  EXPECT_FALSE(logo->pixmap().isNull()) << "the logo is blank";
  EXPECT_EQ(logo->size(), QSize(20, 20));
  EXPECT_FALSE(title.minimizeButton()->isVisible()) << "no current file";
  notifier.fileAlreadyAddToTransferFiles(
      {QVariantMap{{u"file_name"_s, u"/a"_s}, {u"sourcePath"_s, u"/a"_s}, {u"initDateTime"_s, u"1"_s}}});
  ASSERT_TRUE(notifier.canShowMinimize());
  EXPECT_TRUE(title.minimizeButton()->isVisible());
  QTest::mouseClick(title.minimizeButton(), Qt::LeftButton);
  EXPECT_EQ(heard.value(0), u"minimize"_s);

  // The close button carries the close glyph and its choices' glyph, in that order.
  QList<int> glyphs;
  for (const GlyphIcon* icon : title.closeButton()->findChildren<GlyphIcon*>()) glyphs << icon->options().icon.codePoint();
  EXPECT_EQ(glyphs, (QList<int>{59262, 59263}));
  heard.clear();
  enter(title.closeButton());
  QTest::mouseClick(title.closeButton(), Qt::LeftButton);
  leave(title.closeButton());
  EXPECT_EQ(heard, (QStringList{u"enter"_s, u"close"_s, u"exit"_s}));
  // Both ends keep 20 px.
  EXPECT_EQ(title.closeButton()->geometry().right(), title.width() - 21);
}

TEST(FileFlashTransferHistoryWidgetTest, CountsFailedFilesAsWaitingAndNeverAsCompleted) {
  LocalizationScope english(vn::l10n::Locale(u"en"));
  FileFlashTransferHistoryWidget bar({}, {});
  EXPECT_EQ(bar.waitingText(), u"No pending files"_s);
  EXPECT_EQ(bar.completedText(), u"No completed files"_s);
  bar.setTransferCounts(2, 1, 0);
  EXPECT_EQ(bar.waitingText(), u"3 files pending"_s);
  EXPECT_EQ(bar.completedText(), u"No completed files"_s);
  bar.setTransferCounts(0, 0, 4);
  EXPECT_EQ(bar.waitingText(), u"No pending files"_s);
  EXPECT_EQ(bar.completedText(), u"4 files completed"_s);
  EXPECT_EQ(bar.height(), 36);
}

TEST(FileFlashTransferHistoryWidgetTest, FollowsTheNotifiersPendingFailedAndCompletedFiles) {
  LocalizationScope english(vn::l10n::Locale(u"en"));
  FileFlashTransferNotifier notifier(FileFlashTransferNotifier::MainWindowPort{});
  notifier.setWindowStyle(FileFlashTransferWindowStyle::transfer);
  notifier.setHost(VNHost::fromRemotesJson(
      QCborMap{{u"remote_id"_s, u"111"_s}, {u"state"_s, QCborMap{{u"state"_s, true}}}}));
  notifier.setIsConnected(true);
  FileFlashTransferHistoryWidget bar({}, {});
  bar.followNotifier(&notifier);
  const auto queued = [](const QString& path) {
    return QVariantMap{{u"file_name"_s, path}, {u"sourcePath"_s, path}, {u"initDateTime"_s, u"1"_s}};
  };
  notifier.fileAlreadyAddToTransferFiles({queued(u"/a"_s), queued(u"/b"_s)});
  EXPECT_EQ(bar.waitingText(), u"1 files pending"_s) << "the moving file is not pending";
  notifier.updateFileTransferState(3, false);  // a fails, b moves
  EXPECT_EQ(bar.waitingText(), u"1 files pending"_s) << "the failed file counts as pending";
  notifier.updateFileTransferState(3, true);
  EXPECT_EQ(bar.completedText(), u"1 files completed"_s);
}

TEST(FileFlashTransferHistoryWidgetTest, EachHalfReportsItsOwnHistoryKind) {
  QStringList calls;
  auto name = [](FileTransferInfoType type) {
    return type == FileTransferInfoType::waiting ? u"waiting"_s : u"completed"_s;
  };
  FileFlashTransferHistoryWidget bar([&](FileTransferInfoType t) { calls << u"enter "_s + name(t); },
                                     [&](FileTransferInfoType t) { calls << u"exit "_s + name(t); });
  bar.resize(400, 36);
  bar.show();
  enter(bar.waitingHalf());
  leave(bar.waitingHalf());
  enter(bar.completedHalf());
  leave(bar.completedHalf());
  EXPECT_EQ(calls, (QStringList{u"enter waiting"_s, u"exit waiting"_s, u"enter completed"_s, u"exit completed"_s}));
  EXPECT_EQ(bar.waitingHalf()->width(), bar.completedHalf()->width());
}

TEST(FileFlashTransferCloseMenuWidgetTest, OffersCloseOnceAndNeverAgainAndHighlightsOnlyTheHoveredItem) {
  LocalizationScope english(vn::l10n::Locale(u"en"));
  QStringList calls;
  FileFlashTransferCloseMenuWidget menu({[&] { calls << u"in"_s; }, [&] { calls << u"out"_s; },
                                         [&] { calls << u"close"_s; }, [&] { calls << u"never"_s; }});
  menu.show();
  const QList<MenuItemWidget*> items = menu.items();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), u"Close once"_s);
  EXPECT_EQ(items[1]->text(), u"Do not show again"_s);
  // At least the entries' own width, wider when a text needs it, and both alike.
  EXPECT_GE(items[0]->width(), 114);
  EXPECT_EQ(items[1]->width(), items[0]->width());
  EXPECT_GE(items[1]->width(), items[1]->findChild<QLabel*>()->sizeHint().width() + 12) << "the text is cut";

  enter(items[1]);
  EXPECT_TRUE(items[1]->isHovered());
  EXPECT_FALSE(items[0]->isHovered());
  leave(items[1]);
  EXPECT_FALSE(items[1]->isHovered());

  enter(&menu);
  QTest::mouseClick(items[0], Qt::LeftButton, {}, items[0]->rect().center());
  QTest::mouseClick(items[1], Qt::LeftButton, {}, items[1]->rect().center());
  leave(&menu);
  EXPECT_EQ(calls, (QStringList{u"in"_s, u"close"_s, u"never"_s, u"out"_s}));

  LocalizationScope chinese(vn::l10n::Locale(u"zh"));
  FileFlashTransferCloseMenuWidget zhMenu({});
  EXPECT_EQ(zhMenu.items()[1]->text(), u"不再触发本窗口"_s);
}

TEST(DotLoadingTest, TheDotsStartAQuarterSecondApartAndPulseBetweenATenthAndFull) {
  DotLoading dots;
  EXPECT_EQ(dots.size(), QSize(48, 8));
  dots.show();
  EXPECT_DOUBLE_EQ(dots.dotOpacity(0), 0.1);
  EXPECT_DOUBLE_EQ(dots.dotOpacity(2), 0.0) << "invisible until its first run";
  ASSERT_TRUE(QTest::qWaitFor([&] { return dots.isDotRunning(0); }, 2000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dots.isDotRunning(2); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dots.dotOpacity(2) > 0.8; }, 5000));
  // On its way back the dot never falls below a tenth again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dots.dotOpacity(2) < 0.5; }, 5000));
  EXPECT_GE(dots.dotOpacity(2), 0.1);
}

TEST(DotLoadingTest, AViewGoneBeforeItsDotsStartLeavesNoStartBehind) {
  auto dots = std::make_unique<DotLoading>();
  dots->show();
  dots.reset();
  // The delayed starts had the view as their context; waiting past them must not touch it.
  QTest::qWait(DotLoading::kStaggerMs * 2 + 100);
  SUCCEED();
}

}  // namespace
