// The port-forward page on its view model: the lines and their rates, the quit road, and the tool
// server's requests through the session window's command message.
#include <QtCore/QCborArray>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "await_task.h"
#include "button/pexa_button.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme_function.h"
#include "port_forward_channel_control.h"
#include "port_forward_manager.h"
#include "recording_logger.h"
#include "remote_port_forward_page.h"
#include "remote_port_forward_services.h"
#include "remote_window_message_dispatch.h"
#include "sub_response_exception.h"
#include "time_source.h"
#include "ui_event_bus.h"
#include "vn_logger.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FakeControl final : public PortForwardChannelControl {
 public:
  qint64 newChannelPortForward(const QString& localPort, const QString& target) override {
    opened << localPort + u">"_s + target;
    return ++lastId;
  }
  QString getChannelAddress(qint64 channelId) override { return u"127.0.0.1:"_s + QString::number(6000 + channelId); }
  void delChannelPortForward(qint64 channelId) override { deleted << channelId; }
  double getSendSpeed(const QString& target) override { return send.value(target); }
  double getRecvSpeed(const QString& target) override { return recv.value(target); }

  qint64 lastId = 0;
  QStringList opened;
  QList<qint64> deleted;
  QHash<QString, double> send;
  QHash<QString, double> recv;
};

QCborArray twoLines() {
  return QCborArray{
      QCborMap{{u"localPort"_s, u"51234"_s}, {u"host"_s, u"10.0.0.5"_s}, {u"remotePort"_s, u"3389"_s},
               {u"enabled"_s, true}, {u"errNo"_s, 0}},
      QCborMap{{u"localPort"_s, u"8080"_s}, {u"host"_s, u"db"_s}, {u"remotePort"_s, u"1433"_s},
               {u"enabled"_s, true}, {u"errNo"_s, -1}}};
}

class RemotePortForwardPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = std::make_shared<RemotePortForwardServices>();
    s->getPortForwardInfo = [this](QString remoteId) -> QCoro::Task<QCborValue> {
      asked << remoteId;
      co_return mainRules;
    };
    s->getCloseConfirm = [this]() -> QCoro::Task<bool> { co_return closeConfirm; };
    s->setCloseConfirm = [this](bool on) -> QCoro::Task<> {
      stored << on;
      co_return;
    };
    s->control = [this](const QString&) { return connected ? control : nullptr; };
    s->pluginId = [](const QString&) { return qint64(3); };
    s->isConnected = [this](const QString&) { return connected; };
    s->setEventListener = [this](const QString&, const std::shared_ptr<void>&) { ++listenerSets; };
    s->startUploadLog = [this](const QString& id, qint64 pid, const QString& key) {
      uploadLogs << id + u"/"_s + QString::number(pid) + u"/"_s + key;
      return std::shared_ptr<PluginUploadLog>();
    };
    s->removeUploadLog = [this](const QString& key) { removedLogs << key; };
    s->disconnect = [this](const QString& id) { disconnects << id; };
    s->closePage = [this](const QString& target, std::function<void()>) { closes << target; };
    s->showQuitDialog = [this](QWidget*, std::function<void()> confirm, std::function<void(bool)> dontRemind) {
      onConfirm = std::move(confirm);
      onDontRemind = std::move(dontRemind);
      ++quitDialogs;
    };
    RemotePortForwardServices::install(s);
    UIEventBus::share().clear();
    PortForwardManager::share().clear();
    PortForwardManager::share().getModel(u"R"_s);
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    page.reset();
    RemotePortForwardServices::install(nullptr);
    PortForwardManager::share().clear();
    UIEventBus::share().clear();
    VnLogger::setImpl(nullptr);
  }
  void open() {
    page = std::make_unique<RemotePortForwardPage>(u"R"_s);
    page->resize(900, 500);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    settle();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  QStringList texts(const QString& name) const {
    QStringList found;
    for (const QLabel* label : page->findChildren<QLabel*>(name)) found << label->text();
    return found;
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  std::shared_ptr<FakeControl> control = std::make_shared<FakeControl>();
  QCborValue mainRules = twoLines();
  bool closeConfirm = false;
  bool connected = true;
  QStringList asked, uploadLogs, removedLogs, disconnects, closes;
  QList<bool> stored;
  int listenerSets = 0;
  int quitDialogs = 0;
  std::function<void()> onConfirm;
  std::function<void(bool)> onDontRemind;
  vn::test::RecordingLogger log;
  std::unique_ptr<RemotePortForwardPage> page;
};

TEST(RemotePortForwardRateTest, RatesReadInKilobytesUpToOneMegabyteThenWithOneDecimal) {
  const std::pair<double, const char16_t*> rows[] = {
      {0, u"0 KB/s"}, {0.4, u"0 KB/s"}, {1023.6, u"1024 KB/s"}, {1023.4, u"1023 KB/s"},
      {1024, u"1.0 MB/s"}, {1536, u"1.5 MB/s"}, {1075.2, u"1.1 MB/s"}, {10 * 1024 * 1024, u"10240.0 MB/s"}};
  for (const auto& [kb, text] : rows) EXPECT_EQ(RemotePortForwardPage::formatRate(kb), QString::fromUtf16(text)) << kb;
}

TEST_F(RemotePortForwardPageTest, TheLinesShowTheMainWindowsRulesWithTheirRates) {
  open();
  EXPECT_EQ(asked, QStringList{u"R"_s});
  EXPECT_EQ(texts(u"columnTitle"_s),
            (QStringList{u"Local Port"_s, u"Target Host"_s, u"Remote Port"_s, u"Data Transfer"_s}));
  EXPECT_EQ(texts(u"localAddress"_s), (QStringList{u"127.0.0.1:51234"_s, u"127.0.0.1:8080"_s}));
  EXPECT_EQ(texts(u"targetHost"_s), (QStringList{u"10.0.0.5"_s, u"db"_s}));
  EXPECT_EQ(texts(u"targetPort"_s), (QStringList{u"3389"_s, u"1433"_s}));
  EXPECT_EQ(texts(u"uploadText"_s), QStringList{u"0 KB/s"_s});
  EXPECT_EQ(texts(u"downloadText"_s), QStringList{u"0 KB/s"_s});
  const QList<QLabel*> failed = page->findChildren<QLabel*>(u"portMappingFailed"_s);
  ASSERT_EQ(failed.size(), 1);
  EXPECT_EQ(failed[0]->text(), u"Port mapping failed"_s);
  EXPECT_TRUE(failed[0]->styleSheet().contains(PexaThemeFunction::currentTheme().danger.name()));
  EXPECT_EQ(page->findChild<PexaButton*>(u"finishPortForward"_s)->options().text, u"Stop"_s);
  EXPECT_EQ(uploadLogs, QStringList{u"R/3/R-forward"_s});
  EXPECT_EQ(listenerSets, 1);

  control->send.insert(u"10.0.0.5:3389"_s, 1536);
  control->recv.insert(u"10.0.0.5:3389"_s, 1023.6);
  clock->advance(1000);
  settle();
  EXPECT_EQ(texts(u"uploadText"_s), QStringList{u"1.5 MB/s"_s});
  EXPECT_EQ(texts(u"downloadText"_s), QStringList{u"1024 KB/s"_s});
  // The failed line's rates are read but not shown.
  EXPECT_EQ(page->uploadText(u"8080"_s), u"0 KB/s"_s);
}

TEST_F(RemotePortForwardPageTest, IdleChannelsCauseNoRebuildAndNoRepaint) {
  open();
  clock->advance(1000);
  settle();
  const int rebuilds = page->rebuildCount();
  const int paints = page->statusPaintCount();
  ASSERT_GT(paints, 0) << "the rates were drawn";
  for (int i = 0; i < 5; ++i) {
    clock->advance(1000);
    settle();
  }
  EXPECT_EQ(page->rebuildCount(), rebuilds);
  EXPECT_EQ(page->statusPaintCount(), paints);
  control->send.insert(u"10.0.0.5:3389"_s, 2);
  clock->advance(1000);
  settle();
  EXPECT_EQ(page->rebuildCount(), rebuilds + 1);
  EXPECT_GT(page->statusPaintCount(), paints);
  // Without the host's model nothing is read.
  PortForwardManager::share().clear();
  control->send.insert(u"10.0.0.5:3389"_s, 5000);
  clock->advance(1000);
  settle();
  EXPECT_EQ(texts(u"uploadText"_s), QStringList{u"2 KB/s"_s});
}

TEST_F(RemotePortForwardPageTest, StopAsksFirstOnlyWhileTheSettingIsOnAndTheFeatureStands) {
  closeConfirm = true;
  open();
  page->findChild<PexaButton*>(u"finishPortForward"_s)->options().onTap();
  ASSERT_EQ(quitDialogs, 1);
  EXPECT_TRUE(disconnects.isEmpty());
  // The box turns the question off for later quits, even when the user then cancels.
  onDontRemind(true);
  EXPECT_EQ(stored, QList<bool>{false});
  onConfirm();
  EXPECT_EQ(disconnects, QStringList{u"R"_s});
  EXPECT_EQ(closes, QStringList{u"kRemotePortForwardWindowCloseTargetIdTag"_s});

  // After the feature went away Stop closes at once.
  disconnects.clear();
  closes.clear();
  page.reset();
  open();
  page->portForwardVM()->pluginMgrStateModify(PluginState::disconnect, std::nullopt);
  EXPECT_TRUE(page->disconnected());
  EXPECT_TRUE(log.contains(u"[portforward_page] [onPluginDisConnected]"_s));
  page->_showQuitDialog();
  EXPECT_EQ(quitDialogs, 1);
  EXPECT_EQ(disconnects, QStringList{u"R"_s});

  closeConfirm = false;
  disconnects.clear();
  page.reset();
  EXPECT_EQ(removedLogs.size(), 2) << "each page's log went with it";
  open();
  page->_showQuitDialog();
  EXPECT_EQ(quitDialogs, 1);
  EXPECT_EQ(disconnects, QStringList{u"R"_s});
}

TEST_F(RemotePortForwardPageTest, ARuleLoadingErrorKeepsTheLinesAndIsLogged) {
  open();
  mainRules = QCborArray{QCborMap{{u"localPort"_s, 5}}};
  vn::test::awaitTask(page->_loadPortForwardRules());
  EXPECT_TRUE(log.contains(u"[portforward_page] load rules error: "_s));
  EXPECT_EQ(texts(u"localAddress"_s).size(), 2);
}

TEST_F(RemotePortForwardPageTest, TheToolServersCommandFromTheMainWindowReplacesTheLines) {
  open();
  const QCborMap payload{{u"eventType"_s, 11},
                         {u"channels"_s, QCborArray{QCborMap{{u"address"_s, u"10.9.9.9"_s}, {u"port"_s, 22},
                                                             {u"channel_id"_s, u"c1"_s}}}}};
  const QCborValue answer =
      vn::test::awaitTask(RemoteWindowMessageDispatch::_runMethodRemoteRequest(u"port_forward"_s, payload));
  ASSERT_EQ(answer.toArray().size(), 1);
  EXPECT_EQ(answer.toArray()[0].toMap().value(u"local_address"_s).toString(), u"127.0.0.1:6001"_s);
  settle();
  EXPECT_EQ(texts(u"localAddress"_s), QStringList{u"127.0.0.1:6001"_s});
  EXPECT_EQ(texts(u"targetHost"_s), QStringList{u"10.9.9.9"_s});
  EXPECT_EQ(texts(u"uploadText"_s), QStringList{u"0 KB/s"_s});

  // Another engine may not open channels here.
  {
    const WindowMessageSenderScope sender(5);
    EXPECT_THROW(vn::test::awaitTask(RemoteWindowMessageDispatch::_runMethodRemoteRequest(u"port_forward"_s, payload)),
                 SubResponseException);
    EXPECT_THROW(vn::test::awaitTask(RemoteWindowMessageDispatch::_runMethodRemoteRequest(u"desktop"_s, payload)),
                 SubResponseException);
  }
  EXPECT_TRUE(log.contains(u"refused the port_forward command of window 5"_s));
  EXPECT_EQ(control->opened.size(), 1) << "the refused command opened nothing";
}

}  // namespace
