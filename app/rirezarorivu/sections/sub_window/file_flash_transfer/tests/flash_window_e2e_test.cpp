#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include "app_window_create_file_flash_transfer.h"
#include "file_drag_native.h"
#include "file_drag_standin.h"
#include "file_flash_transfer_detector.h"
#include "file_flash_transfer_services.h"
#include "main_window_listener.h"
#include "window_e2e_fixture.h"
#include "window_identity.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The landed window operations, transport and drag channel; the account is one with flash
// transfer on and no hosts, which nobody can sign in to here.
class SignedInFlashServices final : public FileFlashTransferServices {
 public:
  std::optional<QString> flashRemoteId() override { return QString(); }
  QCoro::Task<> setFlashRemoteId(std::optional<QString>) override { co_return; }
  bool flashEnabled() override { return enabled; }
  QCoro::Task<> setFlashEnabled(bool on) override {
    enabled = on;
    co_return;
  }
  QList<std::shared_ptr<VNHost>> remoteHosts() override { return {}; }
  std::shared_ptr<VNHost> hostOf(const QString&) override { return nullptr; }
  void addHostListener(const std::shared_ptr<IHostMgrListener>&) override {}
  void addServiceStateListener(const std::shared_ptr<IVNRPCStateListener>&) override {}
  QString currentLocale() override { return u"zh"_s; }
  void track(const QString& page, const QString& action) override { tracked << page + u" "_s + action; }

  bool enabled = true;
  QStringList tracked;
};

class FlashWindowE2eTest : public WindowE2eTest {
 protected:
  void SetUp() override {
    WindowE2eTest::SetUp();
    services = std::make_shared<SignedInFlashServices>();
    FileFlashTransferServices::install(services);
    AppWindowCreateFileFlashTransfer::instance().resetForTest();
    MainWindowListener::instance().resetForTest();
    // Named, so the stand-in's object is linked whatever else this program happens to pull in;
    // its control socket is what vn-filedrag-ctl reaches.
    vn::plugins::file_drag::attach();
    vn::plugins::file_drag::install();
    MainWindowListener::addListenerFromFileTransferWindow();
  }
  void TearDown() override {
    vn::plugins::file_drag::uninstall();
    FileFlashTransferServices::install(nullptr);
    AppWindowCreateFileFlashTransfer::instance().resetForTest();
    WindowE2eTest::TearDown();
  }
  int dragCtl(const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromUtf8(VN_FILEDRAG_CTL_PATH), arguments);
    if (!process.waitForStarted(5000)) return -1;
    waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 30000);
    return process.exitCode();
  }
  // A file manager's drag of `files` to the point of the display: vn-xdnd-drag's answer.
  QJsonObject xdndDrag(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, _display);
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_XDND_DRAG_PATH), arguments);
    if (!process.waitForStarted(5000)) return {};
    waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 30000);
    const QByteArray out = process.readAllStandardOutput();
    QJsonObject answer = QJsonDocument::fromJson(out).object();
    answer.insert(u"exit"_s, process.exitCode());
    answer.insert(u"stderr"_s, QString::fromUtf8(process.readAllStandardError()));
    return answer;
  }
  static int field(const QString& info, const QString& name) {
    const QRegularExpression pattern(name + u":\\s+(-?\\d+)"_s);
    return pattern.match(info).captured(1).toInt();
  }

  std::shared_ptr<SignedInFlashServices> services;
};

}  // namespace

// The road of a desktop drag: the drag facility posts it, the main window starts the
// flash-transfer engine and places its float strip 24 px from the right and 20 px from the
// bottom of the monitor; the end of the drag hides it and counts the hint.
TEST_F(FlashWindowE2eTest, ADesktopDragShowsTheFloatStripAtTheCornerAndItsEndHidesIt) {
  ASSERT_EQ(dragCtl({u"start"_s}), 0);
  ASSERT_TRUE(waitUntil([] { return AppWindowCreateFileFlashTransfer::instance().windowId() != -1; }, 20000));
  const qint64 id = AppWindowCreateFileFlashTransfer::instance().windowId();
  const qint64 xid = waitForWindow(id);
  ASSERT_NE(xid, 0);
  // The engine reports its start; the strip stays for the drag.
  ASSERT_TRUE(waitUntil([] { return MainWindowListener::instance().isShownForDrag(); }, 20000));
  QString info;
  ASSERT_TRUE(waitUntil(
      [&] {
        info = xwininfo(xid);
        return field(info, u"Width"_s) == 280 && field(info, u"Height"_s) == 40;
      },
      10000))
      << info.toStdString();
  EXPECT_EQ(field(info, u"Absolute upper-left X"_s), 1280 - 24 - 280);
  EXPECT_EQ(field(info, u"Absolute upper-left Y"_s), 800 - 20 - 40);
  const QStringList log = callLogLines();
  EXPECT_TRUE(log.filter(u"op:setAlignmentPosition"_s).size() >= 1) << log.join(u'\n').toStdString();
  EXPECT_EQ(log.filter(u"op:setTitleBarHidden"_s).size(), 1);
  // The engine was started as the flash-transfer window its start data names.
  EXPECT_EQ(WindowIdentity::share().rootType(id), u"fileFlashTransfer"_s);

  ASSERT_EQ(dragCtl({u"end"_s}), 0);
  ASSERT_TRUE(waitUntil([this] { return !services->tracked.isEmpty(); }, 10000));
  EXPECT_EQ(services->tracked, QStringList{u"系统桌面 闪传_右下角提示"_s});
  EXPECT_TRUE(waitUntil([&] { return xwininfo(xid).contains(u"IsUnMapped"_s); }, 10000));
  EXPECT_EQ(AppWindowCreateFileFlashTransfer::instance().windowStyle(), FileFlashTransferWindowStyle::floatHidden);

  // The next drag shows the same window again.
  ASSERT_EQ(dragCtl({u"start"_s}), 0);
  EXPECT_TRUE(waitUntil([&] { return xwininfo(xid).contains(u"IsViewable"_s); }, 10000));
  EXPECT_EQ(AppWindowCreateFileFlashTransfer::instance().windowId(), id);
}

// The main window's messages reach the flash-transfer engine's own handlers: a host that is no
// map is refused with its line, and a failed connection report sends nothing back.
TEST_F(FlashWindowE2eTest, TheFlashEngineHandlesTheMainWindowsMessages) {
  ASSERT_EQ(dragCtl({u"start"_s}), 0);
  ASSERT_TRUE(waitUntil([] { return AppWindowCreateFileFlashTransfer::instance().windowId() != -1; }, 20000));
  const qint64 id = AppWindowCreateFileFlashTransfer::instance().windowId();
  ASSERT_NE(waitForWindow(id), 0);
  const QString window = QString::number(id);

  ASSERT_EQ(ctl({u"invoke"_s, window, u"syncFileFlashTransferHost"_s, uR"({"host":"x"})"_s}).exitCode, 0);
  const QString refused =
      u"[file_flash_transfer_window_listener][_runMethodSyncFileFlashTransferHost] host json is not map"_s;
  EXPECT_TRUE(waitUntil([&] { return childStderr(id).contains(refused) || _mainLog.join(u'\n').contains(refused); }))
      << childStderr(id).toStdString();

  ASSERT_EQ(ctl({u"invoke"_s, window, u"remoteFileConnectSuccess"_s, uR"({"succeed":"false"})"_s}).exitCode, 0);
  ASSERT_EQ(ctl({u"invoke"_s, window, u"fileAlreadyPaused"_s, u"{}"_s}).exitCode, 0);
  EXPECT_TRUE(callLogLines().filter(u"sendFileFlashTransfer"_s).isEmpty()) << callLogLines().join(u'\n').toStdString();
}

// A file dropped on the float strip through the display's drag protocol reaches the engine's drop
// area: the strip grows to the transfer layout while the file hovers and the engine sends the
// file to the main window, which answers that no host takes it here.
TEST_F(FlashWindowE2eTest, AFileDroppedOnTheFloatStripIsSentToTheMainWindow) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(u"report 1.txt"_s);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  written.write("flash");
  written.close();

  ASSERT_EQ(dragCtl({u"start"_s}), 0);
  ASSERT_TRUE(waitUntil([] { return AppWindowCreateFileFlashTransfer::instance().windowId() != -1; }, 20000));
  const qint64 id = AppWindowCreateFileFlashTransfer::instance().windowId();
  const qint64 xid = waitForWindow(id);
  ASSERT_NE(xid, 0);
  ASSERT_TRUE(waitUntil([] { return MainWindowListener::instance().isShownForDrag(); }, 20000));
  ASSERT_TRUE(waitUntil([&] { return field(xwininfo(xid), u"Width"_s) == 280; }, 10000));
  const QString info = xwininfo(xid);
  const int x = field(info, u"Absolute upper-left X"_s) + 140;
  const int y = field(info, u"Absolute upper-left Y"_s) + 20;

  const QJsonObject dropped = xdndDrag({QString::number(x), QString::number(y), file});
  EXPECT_EQ(dropped.value(u"exit"_s).toInt(), 0) << QJsonDocument(dropped).toJson().toStdString();
  EXPECT_TRUE(dropped.value(u"accepted"_s).toBool());
  EXPECT_TRUE(dropped.value(u"dropAccepted"_s).toBool());
  EXPECT_EQ(dropped.value(u"target"_s).toInteger(), xid);

  QStringList sent;
  ASSERT_TRUE(waitUntil(
      [&] {
        sent = callLogLines().filter(u"sendFileFlashTransfer"_s);
        return !sent.isEmpty();
      },
      15000))
      << callLogLines().join(u'\n').toStdString();
  EXPECT_TRUE(sent.first().contains(QString(file).replace(u'/', u"\\/"_s)) || sent.first().contains(file))
      << sent.first().toStdString();
  // The hover grew the strip to the transfer layout.
  EXPECT_FALSE(callLogLines().filter(u"setFileFlashTransferType"_s).filter(u"transfer"_s).isEmpty())
      << callLogLines().join(u'\n').toStdString();
  EXPECT_TRUE(waitUntil([&] { return field(xwininfo(xid), u"Height"_s) == 300; }, 10000)) << xwininfo(xid).toStdString();
}

// Files carried over the strip and taken away again: the strip grows for the hover and shrinks back
// to its float form once the drag has left it.
TEST_F(FlashWindowE2eTest, ADragThatLeavesTheStripWithoutADropReturnsItToTheFloatForm) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(u"kept.txt"_s);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  written.write("kept");
  written.close();

  ASSERT_EQ(dragCtl({u"start"_s}), 0);
  ASSERT_TRUE(waitUntil([] { return AppWindowCreateFileFlashTransfer::instance().windowId() != -1; }, 20000));
  const qint64 xid = waitForWindow(AppWindowCreateFileFlashTransfer::instance().windowId());
  ASSERT_NE(xid, 0);
  ASSERT_TRUE(waitUntil([] { return MainWindowListener::instance().isShownForDrag(); }, 20000));
  ASSERT_TRUE(waitUntil([&] { return field(xwininfo(xid), u"Width"_s) == 280; }, 10000));
  const QString info = xwininfo(xid);
  const QString x = QString::number(field(info, u"Absolute upper-left X"_s) + 140);
  const QString y = QString::number(field(info, u"Absolute upper-left Y"_s) + 20);

  const QJsonObject left = xdndDrag({u"--leave"_s, u"--hover"_s, u"1500"_s, x, y, file});
  EXPECT_EQ(left.value(u"exit"_s).toInt(), 0) << QJsonDocument(left).toJson().toStdString();
  EXPECT_TRUE(left.value(u"accepted"_s).toBool());
  EXPECT_FALSE(left.value(u"finished"_s).toBool());
  EXPECT_FALSE(callLogLines().filter(u"setFileFlashTransferType"_s).filter(u"transfer"_s).isEmpty())
      << callLogLines().join(u'\n').toStdString();
  EXPECT_TRUE(waitUntil(
      [&] {
        const QString now = xwininfo(xid);
        return field(now, u"Width"_s) == 280 && field(now, u"Height"_s) == 40;
      },
      10000))
      << xwininfo(xid).toStdString();
  EXPECT_EQ(AppWindowCreateFileFlashTransfer::instance().windowStyle(), FileFlashTransferWindowStyle::float_);
  EXPECT_TRUE(callLogLines().filter(u"sendFileFlashTransfer"_s).isEmpty());
}
