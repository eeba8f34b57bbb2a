#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "await_task.h"
#include "lock_app_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The two copies as the settings layer keeps them: the service copy enciphered ("enc:" + the
// password here), the app copy the MD5 of that text.
class LockAppMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LockAppMgr::share().resetForTest();
    LockAppServices::reset();
    LockAppServices& s = LockAppServices::get();
    s.accountName = [this] { return account; };
    s.serviceLockPwd = [this](QString name) { return name == account ? serviceCopy : QString(); };
    s.appLockPwd = [this]() -> QCoro::Task<QString> {
      // A copy: this compiler moves from a member named alone in co_return.
      co_return QString(appCopy);
    };
    s.decryptLockPwd = [](QString stored) { return stored.mid(4); };
    s.setLockClientPwd = [this](QString name, QString password) -> QCoro::Task<bool> {
      calls << u"write "_s + name + u' ' + password;
      serviceCopy.clear();
      if (!password.isEmpty()) serviceCopy = u"enc:"_s + password;
      appCopy = LockAppMgr::appCopyOf(serviceCopy);
      co_return true;
    };
    s.setLockFlag = [this](bool value) { calls << (value ? u"flag on"_s : u"flag off"_s); };
    s.afterNextFrame = [this](std::function<void()> callback) { frames << std::move(callback); };
    s.hasNavigator = [this] { return navigator; };
    s.isCurrentPage = [this](QString name) { return !pages.isEmpty() && pages.last() == name; };
    s.containsPage = [this](QString name) { return pages.contains(name); };
    s.hideDialog = [this] {
      calls << u"hideDialog"_s;
      pages.removeAll(u"/dialog"_s);
    };
    s.pushNamed = [this](QString name) { pages << name; };
    s.popTop = [this] {
      calls << u"pop"_s;
      if (!pages.isEmpty()) pages.removeLast();
    };
    s.trayLocked = [this] { calls << u"tray"_s; };
  }
  void TearDown() override {
    LockAppServices::reset();
    LockAppMgr::share().resetForTest();
  }
  void drawFrame() {
    const QList<std::function<void()>> due = std::move(frames);
    frames.clear();
    for (const auto& callback : due) callback();
  }
  void sync() { vn::test::awaitTask(LockAppMgr::share()._updateVnrcLockData()); }

  QString account = u"a"_s;
  QString serviceCopy;
  QString appCopy;
  bool navigator = true;
  QStringList pages{u"/index"_s};
  QStringList calls;
  QList<std::function<void()>> frames;
};

TEST_F(LockAppMgrTest, AServiceLockShowsTheUnlockPageAfterAFrameAndCopiesItToTheApp) {
  serviceCopy = u"enc:pw"_s;
  vn::test::awaitTask(LockAppMgr::share().checkLockApp());
  EXPECT_EQ(pages, QStringList{u"/index"_s});
  drawFrame();
  EXPECT_EQ(pages, (QStringList{u"/index"_s, u"/unlockApp"_s}));
  EXPECT_TRUE(calls.contains(u"tray"_s));
  EXPECT_TRUE(calls.contains(u"write a pw"_s));
  EXPECT_EQ(appCopy, LockAppMgr::appCopyOf(u"enc:pw"_s));
  EXPECT_EQ(serviceCopy, u"enc:pw"_s);
  EXPECT_TRUE(LockAppMgr::share().isSynchronised());

  // A second lock while the unlock page shows pushes nothing.
  LockAppMgr::share().lockApp();
  drawFrame();
  EXPECT_EQ(pages.count(u"/unlockApp"_s), 1);
  EXPECT_EQ(calls.count(u"tray"_s), 1);
}

TEST_F(LockAppMgrTest, CopiesAlreadyInStepAreNotRewritten) {
  serviceCopy = u"enc:pw"_s;
  appCopy = LockAppMgr::appCopyOf(serviceCopy);
  sync();
  EXPECT_TRUE(calls.filter(u"write"_s).isEmpty());
  EXPECT_TRUE(LockAppMgr::share().isSynchronised());
}

TEST_F(LockAppMgrTest, AnAppLockWithoutServiceLockIsTakenDown) {
  appCopy = LockAppMgr::appCopyOf(u"enc:old"_s);
  pages << u"/unlockApp"_s;
  sync();
  EXPECT_EQ(pages, QStringList{u"/index"_s});
  EXPECT_TRUE(calls.contains(u"write a "_s));
  EXPECT_TRUE(appCopy.isEmpty());
}

TEST_F(LockAppMgrTest, OnlyTheAllAndLockKeysSynchroniseAndOnlyOnce) {
  serviceCopy = u"enc:pw"_s;
  LockAppMgr::share().onConfigChange(VNRcConfigKeys::autoLockScreen);
  LockAppMgr::share().onConfigChange(VNRcConfigKeys::certificateVerify);
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_FALSE(LockAppMgr::share().isSynchronised());
  LockAppMgr::share().onConfigChange(VNRcConfigKeys::lock);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(calls.filter(u"write"_s).size(), 1);
  serviceCopy = u"enc:new"_s;
  LockAppMgr::share().onConfigChange(VNRcConfigKeys::all);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(calls.filter(u"write"_s).size(), 1);
}

TEST_F(LockAppMgrTest, WithoutAnAccountNothingSynchronises) {
  account.clear();
  serviceCopy = u"enc:pw"_s;
  sync();
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_FALSE(LockAppMgr::share().isSynchronised());
}

TEST_F(LockAppMgrTest, WithoutANavigatorTheLockWaitsForTheNextCheck) {
  navigator = false;
  appCopy = LockAppMgr::appCopyOf(u"enc:pw"_s);
  serviceCopy = u"enc:pw"_s;
  vn::test::awaitTask(LockAppMgr::share().checkLockApp());
  drawFrame();
  EXPECT_EQ(pages, QStringList{u"/index"_s});
  navigator = true;
  pages << u"/dialog"_s;
  vn::test::awaitTask(LockAppMgr::share().checkLockApp());
  drawFrame();
  EXPECT_EQ(pages, (QStringList{u"/index"_s, u"/unlockApp"_s}));
  EXPECT_TRUE(calls.contains(u"hideDialog"_s));
  EXPECT_TRUE(calls.contains(u"flag on"_s));
}

TEST_F(LockAppMgrTest, SignOutClearsBothCopiesAndTheNextSignInShowsNoLock) {
  serviceCopy = u"enc:pw"_s;
  appCopy = LockAppMgr::appCopyOf(serviceCopy);
  sync();
  vn::test::awaitTask(LockAppMgr::share().resetAppLock());
  EXPECT_TRUE(calls.contains(u"write a "_s));
  EXPECT_TRUE(serviceCopy.isEmpty());
  EXPECT_TRUE(appCopy.isEmpty());
  EXPECT_FALSE(LockAppMgr::share().isSynchronised());
  vn::test::awaitTask(LockAppMgr::share().checkLockApp());
  drawFrame();
  EXPECT_EQ(pages, QStringList{u"/index"_s});
}

}  // namespace
