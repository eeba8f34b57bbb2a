#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "await_task.h"
#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "sub_window_quit_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// A window host and quit dialog that answer as scripted and keep what was asked of them.
class SubWindowQuitUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SubWindowQuitUtils::Services& s = SubWindowQuitUtils::services();
    s.ownWindowId = [] { return qint64(7); };
    s.isMinimized = [this](qint64 id) -> QCoro::Task<bool> {
      log << u"isMinimized %1"_s.arg(id);
      co_return minimized;
    };
    s.restore = [this](qint64 id) -> QCoro::Task<> {
      log << u"restore %1"_s.arg(id);
      minimized = false;
      co_return;
    };
    s.isFileTransferring = [this] { return transferring; };
    s.showEndSessionAd = [this]() -> QCoro::Task<> {
      log << u"ShowEndSessionAd"_s;
      co_return;
    };
    s.showDialog = [this](QWidget*, SubWindowQuitUtils::QuitDialogContent content) -> QCoro::Task<std::optional<int>> {
      log << u"dialog %1 | %2"_s.arg(content.title, content.content);
      shown = content;
      if (confirmWith && content.onConfirm) {
        QCoro::Task<> confirming = content.onConfirm();
        co_await std::move(confirming);
      }
      log << u"dialog closed"_s;
      co_return answer;
    };
  }
  void TearDown() override { SubWindowQuitUtils::resetServices(); }

  std::optional<int> ask(PluginType type, bool quitAll = false, bool subWindowIsMore = true) {
    return awaitTask(SubWindowQuitUtils::showQuitDialog(
        nullptr, [this] { return neverAskStored; }, quitAll, u"PC-9"_s,
        [this](PluginType) { log << u"beforeShow"_s; }, [this] { ++neverAskCalls; }, {}, type, subWindowIsMore));
  }

  QStringList log;
  bool minimized = false;
  bool transferring = false;
  bool neverAskStored = false;
  bool confirmWith = false;
  std::optional<int> answer = 1;
  int neverAskCalls = 0;
  SubWindowQuitUtils::QuitDialogContent shown;
};

TEST_F(SubWindowQuitUtilsTest, FeaturesWithoutAQuestionAnswerTenAtOnceEvenWhenMinimised) {
  minimized = true;
  for (PluginType type : {PluginType::portforward, PluginType::usbip, PluginType::foldShare, PluginType::audio,
                          PluginType::rdp, PluginType::shutdown, PluginType::unknown}) {
    EXPECT_EQ(ask(type), 10) << pluginTypeName(type).toStdString();
  }
  // Nothing was asked of the window or the user: the window stays minimised.
  EXPECT_TRUE(log.isEmpty()) << log.join(u"; "_s).toStdString();
}

TEST_F(SubWindowQuitUtilsTest, WordingByFeatureAndWindowKind) {
  const AppLocalizations& t = l10n();
  struct Row {
    PluginType type;
    bool quitAll;
    bool subWindowIsMore;
    bool transferring;
    QString title;
    QString content;
  };
  const QList<Row> rows{
      {PluginType::desktop, true, false, false, t.rdQuitTitle(), t.rdQuitAllContent()},
      {PluginType::desktop, false, false, false, t.rdQuitTitle(), t.rdQuitContent()},
      // A stand-alone window never uses the all-sessions wording.
      {PluginType::desktop, true, true, false, t.rdQuitTitle(), t.rdQuitContent()},
      {PluginType::fastcodeProject, true, false, false, t.rdQuitTitle(), t.rdQuitAllContent()},
      {PluginType::extendScreen, false, false, false, t.rdQuitTitle(),
       t.extendedScreenEndText1() + u"PC-9"_s + t.extendedScreenEndText2()},
      {PluginType::extendScreen, true, false, false, t.rdQuitTitle(), t.rdQuitAllContent()},
      {PluginType::camera, true, false, false, t.rdQuitTitle(), t.rdQuitContent()},
      {PluginType::ssh, false, true, false, t.rdQuitTitle(), t.rdQuitContent()},
      {PluginType::file, false, true, true, t.remoteFile(), t.sureExitTransferTip()},
      {PluginType::file, false, true, false, t.remoteFile(), t.rfQuitContent()},
  };
  for (const Row& row : rows) {
    transferring = row.transferring;
    log.clear();
    EXPECT_EQ(ask(row.type, row.quitAll, row.subWindowIsMore), 1);
    EXPECT_EQ(shown.title, row.title);
    EXPECT_EQ(shown.content, row.content) << pluginTypeName(row.type).toStdString();
  }
  const AppLocalizations& en = lookupAppLocalizations(vn::l10n::Locale(u"en"));
  EXPECT_EQ(en.rdQuitAllContent(), u"Are you sure you want to end all remote sessions?"_s);
  EXPECT_EQ(en.rdQuitContent(), u"End this remote control session?"_s);
  EXPECT_EQ(en.sureExitTransferTip(), u"Transfer in progress, exit will cancel. Confirm?"_s);
}

TEST_F(SubWindowQuitUtilsTest, ConfirmingSendsTheEndSessionAdBeforeTheDialogCloses) {
  confirmWith = true;
  for (PluginType type : {PluginType::desktop, PluginType::camera}) {
    log.clear();
    EXPECT_EQ(ask(type), 1);
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{u"ShowEndSessionAd"_s, u"dialog closed"_s}));
  }
  for (PluginType type : {PluginType::desktop, PluginType::portforward, PluginType::fastcodeProject}) {
    EXPECT_EQ(SubWindowQuitUtils::shouldShowEndSessionAd(type), type != PluginType::fastcodeProject);
  }
  // fastcodeProject asks but shows no ad.
  log.clear();
  EXPECT_EQ(ask(PluginType::fastcodeProject), 1);
  EXPECT_FALSE(log.contains(u"ShowEndSessionAd"_s));
}

TEST_F(SubWindowQuitUtilsTest, AnswersPassThroughAndOnlyTwoCallsOnNeverAskOnce) {
  for (std::optional<int> given : {std::optional<int>(0), std::optional<int>(1), std::optional<int>(),
                                   std::optional<int>(2)}) {
    answer = given;
    EXPECT_EQ(ask(PluginType::desktop), given);
  }
  EXPECT_EQ(neverAskCalls, 1);
}

TEST_F(SubWindowQuitUtilsTest, AMinimisedWindowIsRestoredBeforeTheQuestion) {
  minimized = true;
  EXPECT_EQ(ask(PluginType::desktop), 1);
  EXPECT_EQ(log.mid(0, 4), (QStringList{u"isMinimized 7"_s, u"restore 7"_s, u"beforeShow"_s,
                                        u"dialog %1 | %2"_s.arg(l10n().rdQuitTitle(), l10n().rdQuitContent())}));
}

TEST_F(SubWindowQuitUtilsTest, WithNeverAskStoredAMinimisedDesktopStaysMinimisedAndGetsTen) {
  minimized = true;
  neverAskStored = true;
  EXPECT_EQ(ask(PluginType::desktop), 10);
  EXPECT_EQ(log, QStringList{u"isMinimized 7"_s});
  EXPECT_TRUE(minimized);
  EXPECT_EQ(neverAskCalls, 0);
}

}  // namespace
