#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantList>

#include "await_task.h"
#include "switch_version_fixture.h"
#include "switch_version_view_model.h"
#include "vn_msg_header_view.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SwitchVersionViewModelTest : public SwitchVersionFixture {
 protected:
  void post(int id, int code, int kind) {
    model.callbackVNRPCMsgNotify(id, QVariantList{0, code, kind}, vn::core_link::VNMsgHeaderView(nullptr));
  }
  void startDownload() { vn::test::awaitTask(model.switchToOldVersion()); }
  void downloadSucceeds() {
    startDownload();
    post(1255, 0, 7);
    post(1099, 0, 7);
  }

  SwitchVersionViewModel model;
};

TEST_F(SwitchVersionViewModelTest, TheDownloadAsksTheServiceForTheBuildBefore) {
  const QList<std::pair<QString, QString>> cases{{u"16.8.0.34767"_s, u"16.8.0.34766"_s},
                                                 {u"1.0.0.0"_s, u"1.0.0.0"_s},
                                                 {u"1.2.beta"_s, u"1.2.beta"_s}};
  for (const auto& [version, param] : cases) {
    EXPECT_EQ(SwitchVersionViewModel::versionParamOf(version), param) << version.toStdString();
  }
  EXPECT_EQ(log.matching(u"warning:[switch_version_view_model] [_downloadOldVersion] failed to parse build number from appVersion: 1.2.beta"_s).size(), 1);

  startDownload();
  startDownload();  // a second start while downloading changes nothing
  EXPECT_EQ(steps, QStringList{u"download_binary_file PexaUIShell.exe 16.8.0.34766 pexaui false"_s});
  EXPECT_EQ(model.downloadStatus(), SwitchVersionDownloadStatus::downloading);
  EXPECT_EQ(log.matching(u"[switch_version_view_model] [switchToOldVersion] already downloading, skip"_s).size(), 1);
  EXPECT_EQ(log.matching(u"[_downloadOldVersion] start download old version, appVersion: 16.8.0.34767, versionParam: 16.8.0.34766"_s).size(), 1);
}

TEST_F(SwitchVersionViewModelTest, WithoutABeginMessageTheDownloadFailsAfterTenSeconds) {
  startDownload();
  clock->advance(9'999);
  EXPECT_EQ(model.downloadStatus(), SwitchVersionDownloadStatus::downloading);
  clock->advance(1);
  EXPECT_EQ(model.downloadStatus(), SwitchVersionDownloadStatus::failed);
  EXPECT_EQ(model.progress(), 0);
  EXPECT_EQ(log.matching(u"error:[switch_version_view_model] [_onDownloadBeginTimeout] no wmDownloadBegin received within 10s, treat as failed"_s).size(), 1);
  EXPECT_EQ(clock->pendingTimerCount(), 0);
  // Retry starts a fresh download.
  startDownload();
  EXPECT_EQ(model.downloadStatus(), SwitchVersionDownloadStatus::downloading);
  EXPECT_EQ(steps.size(), 2);
}

TEST_F(SwitchVersionViewModelTest, ProgressTicksSlowDownAndStopAtNinetyFive) {
  startDownload();
  post(1255, 0, 7);
  const QList<std::pair<qint64, int>> expected{{500, 1}, {39'500, 80}, {10'000, 90}, {10'000, 95}, {60'000, 95}};
  qint64 at = 0;
  for (const auto& [step, progress] : expected) {
    clock->advance(step);
    at += step;
    EXPECT_EQ(model.progress(), progress) << "at " << at << " ms";
  }
  EXPECT_EQ(model.downloadStatus(), SwitchVersionDownloadStatus::downloading) << "the begin timeout was cancelled";
  post(1099, 5, 7);
  EXPECT_EQ(model.downloadStatus(), SwitchVersionDownloadStatus::failed);
  EXPECT_EQ(model.progress(), 95);
  EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(SwitchVersionViewModelTest, OtherKindsShortListsAndStaleResultsChangeNothing) {
  startDownload();
  post(1255, 0, 8);
  post(1099, 0, 8);
  model.callbackVNRPCMsgNotify(1099, QVariantList{0, 0}, vn::core_link::VNMsgHeaderView(nullptr));
  EXPECT_EQ(model.downloadStatus(), SwitchVersionDownloadStatus::downloading);
  clock->advance(10'000);
  ASSERT_EQ(model.downloadStatus(), SwitchVersionDownloadStatus::failed);
  post(1099, 0, 7);
  EXPECT_EQ(model.downloadStatus(), SwitchVersionDownloadStatus::failed);
  EXPECT_EQ(log.matching(u"[_onDownloadVersionSuccess] stale event, current status: SwitchVersionDownloadStatus.failed, ignore"_s).size(), 1);
  post(1255, 0, 7);
  EXPECT_EQ(clock->pendingTimerCount(), 0) << "a begin message after the failure starts no ticking";
}

TEST_F(SwitchVersionViewModelTest, ASuccessSwitchesHalfASecondLaterAndMarksTheExit) {
  downloadSucceeds();
  EXPECT_EQ(model.progress(), 100);
  EXPECT_EQ(model.downloadStatus(), SwitchVersionDownloadStatus::idle);
  EXPECT_TRUE(Global::isExitApp().value());
  clock->advance(499);
  EXPECT_FALSE(steps.contains(u"switch_version"_s));
  clock->advance(1);
  EXPECT_EQ(steps.mid(1), (QStringList{u"cloud disk off"_s, u"switch_version"_s, u"start ui shell"_s,
                                       u"exit keeping service"_s}));
}

TEST_F(SwitchVersionViewModelTest, AClosedDialogTurnsTheSwitchOff) {
  model.setAutoSwitchEnabled(false);
  downloadSucceeds();
  clock->advance(1'000);
  EXPECT_FALSE(Global::isExitApp().value());
  EXPECT_EQ(steps.size(), 1);
  EXPECT_EQ(log.matching(u"[_onDownloadVersionSuccess] auto switch disabled, skip switch"_s).size(), 1);
}

TEST_F(SwitchVersionViewModelTest, ABlockingTaskHoldsTheSwitchUntilItEnds) {
  model.beginBlockingTask();
  model.beginBlockingTask();
  downloadSucceeds();
  EXPECT_TRUE(model.pendingSwitchAfterDownload());
  EXPECT_EQ(log.matching(u"[_onDownloadVersionSuccess] blocked by 2 task(s), defer switch"_s).size(), 1);
  model.endBlockingTask();
  clock->advance(1'000);
  EXPECT_FALSE(Global::isExitApp().value());
  model.endBlockingTask();
  EXPECT_EQ(log.matching(u"[switch_version_view_model] [endBlockingTask] flush pending switch after blocking tasks done"_s).size(), 1);
  EXPECT_TRUE(Global::isExitApp().value());
  clock->advance(500);
  EXPECT_TRUE(steps.contains(u"switch_version"_s));
  model.endBlockingTask();
  EXPECT_EQ(model.blockingTaskCount(), 0);
  EXPECT_EQ(log.matching(u"[endBlockingTask] blockingTaskCount: 0, pendingSwitchAfterDownload: false"_s).size(), 1)
      << "a surplus end stays at zero";
  EXPECT_EQ(log.matching(u"flush pending switch after blocking tasks done"_s).size(), 1) << "and flushes nothing again";
}

TEST_F(SwitchVersionViewModelTest, AHandOverTheServiceDroppedKeepsTheAppOpen) {
  configLanded = false;
  model.switchVersionAndExitApp();
  EXPECT_TRUE(Global::isExitApp().value());
  clock->advance(500);
  EXPECT_FALSE(Global::isExitApp().value());
  EXPECT_EQ(steps, QStringList{u"cloud disk off"_s});
  EXPECT_EQ(log.matching(u"error:[switch_version_view_model] [switchVersion] switch failed: "_s).size(), 1);
}

TEST_F(SwitchVersionViewModelTest, TheClassicClientIsLookedUpBesideTheInstallation) {
  QTemporaryDir dir;
  EXPECT_FALSE(model.checkOldVersionExist());
  classicPath = dir.filePath(u"Tarvel"_s);
  QFile file(classicPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(model.checkOldVersionExist());
  EXPECT_EQ(log.matching(u"[switch_version_view_model] [checkOldVersionExist] exists: "_s).size(), 2);
}

}  // namespace
