// The hidden-file tag on the session's real browse commands and operations: a click switches the
// side's workspace and stores the user's choice in the common configuration; a shared host whose
// owner hides hidden files keeps the remote tag disabled and the choice unchanged.

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

#include "browse_fixture.h"
#include "file_list_columns.h"
#include "file_list_header_widget.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HiddenTagOnCommandsTest : public vn::test::BrowseTest {
 protected:
  QList<QPair<QString, QString>> events;
  FileListColumns columns{[](const QString&) {}};

  // Builds the header on the fixture's real commands, replacing only the tracking call. The header
  // keeps pointers to `columns` and the side's workspace, so it must be destroyed before the
  // fixture.
  std::unique_ptr<FileListHeaderWidget> row(FileSide side) {
    FileListTitleServices services = FileListTitleServices::fromCommands(commands);
    services.track = [this](const QString& action, const QString& value) { events << qMakePair(action, value); };
    // The columns are fitted to the same 1018 px that the header is resized to below.
    columns.fit(1018);
    auto made = std::make_unique<FileListHeaderWidget>(FileListHeaderWidget::Options{
        .columns = &columns, .side = side, .workspace = &commands.workspace(side), .services = services});
    made->resize(1018, 36);
    return made;
  }

  const LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(HiddenTagOnCommandsTest, AClickSwitchesTheSideAndStoresTheChoice) {
  useHost(u"windows"_s);
  auto local = row(FileSide::local);
  ASSERT_TRUE(local->hiddenTag()->isTagEnabled());
  // The header is not shown here, so the tag gets its area by hand for the click to land in.
  local->hiddenTag()->setGeometry(0, 0, 24, 36);
  QTest::mouseClick(local->hiddenTag(), Qt::LeftButton);
  EXPECT_TRUE(controller.local().showHidden());
  // One click must store the configuration exactly once; the size is asserted before `saved[0]` is
  // read.
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].isShowLocalHiddenFile, true);
  EXPECT_EQ(events, (QList<QPair<QString, QString>>{{u"本地主机_显示隐藏文件"_s, u"开启"_s}}));
  EXPECT_EQ(local->hiddenTag()->glyph(), 0xE7A0);
}

TEST_F(HiddenTagOnCommandsTest, ASharedHostThatHidesHiddenFilesKeepsTheRemoteTagDisabled) {
  useHost(u"windows"_s);
  // The refusal rests on these facts together: the host has an owner, that owner hides hidden
  // files, and the current user is somebody else. They are set before the header is built.
  service->hostRecord->ownerId = u"owner-1"_s;
  service->hostRecord->expressInfo->needHideHiddenFile = true;
  userId = u"someone-else"_s;
  auto remote = row(FileSide::remote);
  HiddenFileTagWidget* tag = remote->hiddenTag();
  ASSERT_FALSE(tag->isTagEnabled());
  EXPECT_EQ(tag->tooltipMessage(), u"Hidden files not shown"_s);
  tag->setGeometry(0, 0, 24, 36);
  QTest::mouseClick(tag, Qt::LeftButton);
  // A click on the disabled tag must leave the workspace, the stored choice and the tracking
  // untouched.
  EXPECT_FALSE(controller.remote().showHidden());
  EXPECT_TRUE(saved.isEmpty());
  EXPECT_TRUE(events.isEmpty());
}

}  // namespace
