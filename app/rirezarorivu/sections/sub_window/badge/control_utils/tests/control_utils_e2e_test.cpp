// The controller actions against the stand-in service Tarvel, its main client loaded here: the
// connection list is the service's property 5, and what an action asks of the service is read in
// the service's call log. Notice windows live on an in-memory window host.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "bool_value_notifier.h"
#include "control_utils.h"
#include "fake_multi_window.h"
#include "main_client_e2e.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

QJsonObject connection(qint64 index, const QString& plugin, const QString& session, const QString& client = u"c"_s) {
  return {{u"index"_s, index}, {u"plugin"_s, plugin}, {u"session"_s, session}, {u"peername"_s, u"Ann"_s},
          {u"clientid"_s, client}};
}

UbwGroupItemPtr row(qint64 index, const QString& plugin, qint64 stamp = 0, const QString& client = u"c"_s) {
  const QCborMap map{{u"index"_s, index},       {u"newsCppIndex"_s, index}, {u"plugin"_s, plugin},
                     {u"newsTimeStamp"_s, stamp}, {u"clientid"_s, client},  {u"peername"_s, u"Ann"_s}};
  return std::make_shared<UbwGroupItemModel>(
      UbwGroupItemModel::fromEntry(UbwGroupItemAuthorCppControlModel::fromFullJson(map), 7));
}

class ControlUtilsE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init({});
    ControlUtils::resetForTest();
    control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"stop_plugin"_s}, {u"clear"_s, true}});
    mark = service->requests().size();
  }
  void TearDown() override {
    ControlUtils::resetForTest();
    vn::toolkit::MultiWindow::setInstance(nullptr);
  }
  bool control(const QJsonObject& command) { return service->command(command).value("ok"_L1).toBool(); }
  bool connections(const QJsonArray& list) {
    return control({{u"cmd"_s, u"property"_s}, {u"id"_s, 5}, {u"name"_s, QString()}, {u"type"_s, 6},
                    {u"value"_s, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}});
  }
  void adopt(const UbwGroupItemList& rows) {
    ControlUtils::setControllingDataList(std::make_shared<UbwGroupItemList>(rows));
  }
  QList<QJsonArray> callsOf(const QString& fn) const {
    QList<QJsonArray> found;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = mark; i < lines.size(); ++i) {
      if (lines[i].value("fn"_L1).toString() == fn) found << lines[i].value("args"_L1).toArray();
    }
    return found;
  }
  QList<qint64> stops() const {
    QList<qint64> indices;
    for (const QJsonArray& args : callsOf(u"stop_plugin"_s)) indices << args.at(0).toInteger();
    return indices;
  }
  void registerWindow(const QString& key, const QString& windowId) {
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        AppWindowBaseModel(true, u"badge"_s, key, windowId).toJsonFullMap());
  }
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 8000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > timeoutMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  // Runs the loop a little longer, for calls that must not come.
  static void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  static void run(QCoro::Task<> task) {
    bool done = false;
    [](QCoro::Task<> inner, bool& flag) -> QCoro::Task<> {
      co_await std::move(inner);
      flag = true;
    }(std::move(task), done);
    ASSERT_TRUE(waitUntil([&] { return done; }));
  }

  static inline ServiceRun* service = nullptr;
  FakeMultiWindow host;
  qsizetype mark = 0;
};

TEST_F(ControlUtilsE2eTest, WithdrawingClipboardTellsTheServiceTheRightAndTheSavedMask) {
  UbwGroupItemPtr item = row(3, u"desktop"_s);
  item->authorInfoModel.reset();
  adopt({item});
  ControlUtils::setUpCheckBoxAction(3, 7, false, 0, 2);
  EXPECT_EQ(callsOf(u"acceptrefuse_kmauthor_response"_s), QList<QJsonArray>{QJsonArray({3, 1026})});
  EXPECT_EQ(callsOf(u"update_ctrlauthor_desktop"_s), QList<QJsonArray>{QJsonArray({3, 2})});
  EXPECT_EQ(callsOf(u"save_serverauth_param"_s), QList<QJsonArray>{QJsonArray({3, 5})});
  ASSERT_TRUE(item->authorInfoModel);
  EXPECT_EQ(item->authorInfoModel->hasClip, false);
  EXPECT_EQ(item->authorInfoModel->hasKeyMouse, true);
  // A position the list no longer has changes nothing and sends nothing.
  ControlUtils::setUpCheckBoxAction(3, 7, true, 4, 1);
  EXPECT_EQ(callsOf(u"acceptrefuse_kmauthor_response"_s).size(), 1);
}

TEST_F(ControlUtilsE2eTest, EndingADesktopStopsItsSoundToo) {
  ASSERT_TRUE(connections({connection(3, u"desktop"_s, u"s"_s), connection(4, u"soundv2"_s, u"s"_s),
                           connection(8, u"file"_s, u"t"_s)}));
  adopt({row(3, u"desktop"_s), row(8, u"file"_s)});
  run(ControlUtils::hangUpDisconnectAction(3));
  ASSERT_TRUE(waitUntil([&] { return stops().size() == 2; }));
  EXPECT_EQ(stops(), (QList<qint64>{3, 4}));
  // The service's list still holds both rows until the stop notices come.
  EXPECT_EQ(ControlUtils::dataList()->size(), 2);
}

TEST_F(ControlUtilsE2eTest, AnIndexTheServiceDoesNotListStopsNothingWhileOthersLive) {
  ASSERT_TRUE(connections({connection(3, u"desktop"_s, u"s"_s)}));
  adopt({row(3, u"desktop"_s), row(9, u"file"_s)});
  run(ControlUtils::hangUpDisconnectAction(9));
  settle();
  EXPECT_TRUE(stops().isEmpty());
  ASSERT_EQ(ControlUtils::dataList()->size(), 1);
  EXPECT_EQ(ControlUtils::dataList()->first()->newsCppIndex(), 3);
  EXPECT_TRUE(ControlUtils::isBeingControlledNotifier().value());
}

TEST_F(ControlUtilsE2eTest, AnEmptyServiceListClosesEveryControlledSideWindow) {
  ASSERT_TRUE(connections({}));
  adopt({row(3, u"desktop"_s)});
  registerWindow(u"badgeChat_3"_s, u"5"_s);
  registerWindow(u"badgeConnectGroup"_s, u"6"_s);
  EXPECT_TRUE(ControlUtils::isBeingControlledNotifier().value());
  run(ControlUtils::hangUpDisconnectAction(3));
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeChat_3"_s));
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeConnectGroup"_s));
  EXPECT_TRUE(ControlUtils::dataList()->isEmpty());
  EXPECT_FALSE(ControlUtils::isBeingControlledNotifier().value());
  settle();
  EXPECT_TRUE(stops().isEmpty());
}

TEST_F(ControlUtilsE2eTest, AnExtendedScreenHangUpStopsItAndKeepsTheControllersListedAfterIt) {
  // Nothing of the list is the extended screen: it is still stopped.
  ASSERT_TRUE(connections({connection(7, u"extendscreen"_s, u"x"_s)}));
  run(ControlUtils::hangUpDisconnectAction(7));
  ASSERT_TRUE(waitUntil([&] { return stops() == QList<qint64>{7}; }));
  EXPECT_TRUE(ControlUtils::lastHangUpWasExtendScreen());

  // A live desktop listed after the extended screen stays listed, and the dot stays on.
  mark = service->requests().size();
  ASSERT_TRUE(connections({connection(7, u"extendscreen"_s, u"x"_s), connection(3, u"desktop"_s, u"y"_s)}));
  adopt({row(3, u"desktop"_s)});
  run(ControlUtils::hangUpDisconnectAction(7));
  ASSERT_TRUE(waitUntil([&] { return stops() == QList<qint64>{7}; }));
  ASSERT_EQ(ControlUtils::dataList()->size(), 1);
  EXPECT_EQ(ControlUtils::dataList()->first()->newsCppIndex(), 3);
  EXPECT_TRUE(ControlUtils::isBeingControlledNotifier().value());
}

TEST_F(ControlUtilsE2eTest, ClosingAllSparesTheNamedClient) {
  ASSERT_TRUE(connections({connection(3, u"desktop"_s, u"a"_s, u"A"_s), connection(4, u"file"_s, u"b"_s, u"B"_s)}));
  adopt({row(3, u"desktop"_s, 0, u"A"_s), row(4, u"file"_s, 0, u"B"_s)});
  ControlUtils::closeAllConnectAction(u"A"_s);
  ASSERT_TRUE(waitUntil([&] { return !stops().isEmpty(); }));
  settle();
  EXPECT_EQ(stops(), QList<qint64>{4});
  mark = service->requests().size();
  ControlUtils::closeSpecialConnectAction(u"A"_s);
  ASSERT_TRUE(waitUntil([&] { return !stops().isEmpty(); }));
  settle();
  EXPECT_EQ(stops(), QList<qint64>{3});
}

TEST_F(ControlUtilsE2eTest, AFailedStopDropsTheRowAndClosesItsChatAndVoiceWindows) {
  ASSERT_TRUE(control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"stop_plugin"_s}, {u"ret"_s, false}}));
  ASSERT_TRUE(connections({connection(3, u"desktop"_s, u"s"_s), connection(4, u"file"_s, u"t"_s)}));
  adopt({row(3, u"desktop"_s), row(4, u"file"_s)});
  const QStringList keys{u"badgeChat_3"_s, u"badgeVoiceOtherStart_3"_s, u"badgeVoiceSelfStart_3"_s,
                         u"badgeVoiceBusy_3"_s, u"badgeVoiceRetry_3"_s};
  int id = 10;
  for (const QString& key : keys) registerWindow(key, QString::number(id++));
  registerWindow(u"badgeChat_4"_s, u"20"_s);
  run(ControlUtils::hangUpDisconnectAction(3));
  ASSERT_TRUE(waitUntil([&] { return !AppMainWindowManager::share().entry(u"badgeVoiceRetry_3"_s); }));
  for (const QString& key : keys) EXPECT_FALSE(AppMainWindowManager::share().entry(key)) << key.toStdString();
  EXPECT_TRUE(AppMainWindowManager::share().entry(u"badgeChat_4"_s));
  ASSERT_EQ(ControlUtils::dataList()->size(), 1);
  EXPECT_EQ(ControlUtils::dataList()->first()->newsCppIndex(), 4);
  EXPECT_EQ(callsOf(u"save_voice_param"_s), QList<QJsonArray>{QJsonArray({3, 0})});
  EXPECT_EQ(callsOf(u"send_voice_response"_s), QList<QJsonArray>{QJsonArray({3, 9})});
}

TEST_F(ControlUtilsE2eTest, TheServiceHearsWhetherAnyControlIsInProgress) {
  ASSERT_TRUE(connections({connection(3, u"desktop"_s, u"s"_s)}));
  run(ControlUtils::syncControlStatus());
  ASSERT_TRUE(connections({}));
  run(ControlUtils::syncControlStatus());
  // This PC controlling another host counts too.
  registerWindow(u"remoteScreen?remoteId=R&pluginType=0"_s, u"9"_s);
  run(ControlUtils::syncControlStatus());
  EXPECT_EQ(callsOf(u"notify_server_hascontrol"_s),
            (QList<QJsonArray>{QJsonArray{true}, QJsonArray{false}, QJsonArray{true}}));
}

TEST_F(ControlUtilsE2eTest, EndingVoiceClearsTheRowsFlag) {
  UbwGroupItemPtr a = row(3, u"desktop"_s);
  UbwGroupItemPtr b = row(4, u"desktop"_s);
  a->isVoicing = b->isVoicing = true;
  adopt({a, b});
  EXPECT_EQ(ControlUtils::hangUpVoiceAction(3), std::optional<bool>(true));
  EXPECT_FALSE(a->isVoicing);
  EXPECT_EQ(ControlUtils::hangUpVoiceAction(4), std::optional<bool>(false));
  ASSERT_TRUE(control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"send_voice_response"_s}, {u"ret"_s, false}}));
  EXPECT_EQ(ControlUtils::hangUpVoiceAction(4), std::nullopt);
  control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"send_voice_response"_s}, {u"clear"_s, true}});
}

TEST(ControlUtilsOrderTest, SortingByTimeThenByFeature) {
  UbwGroupItemList list{row(1, u"file"_s), row(2, u"ssh"_s), row(3, u"desktop"_s), row(4, u"rdp"_s)};
  ControlUtils::sortDataList(list);
  QStringList plugins;
  for (const UbwGroupItemPtr& item : list) plugins << item->cppControlModel.plugin();
  EXPECT_EQ(plugins, (QStringList{u"desktop"_s, u"file"_s, u"ssh"_s, u"rdp"_s}));
  UbwGroupItemList timed{row(1, u"file"_s, 10), row(2, u"desktop"_s, 30), row(3, u"ssh"_s, 20)};
  ControlUtils::sortDataListByTime(timed);
  EXPECT_EQ(timed.at(0)->newsCppIndex(), 2);
  EXPECT_EQ(timed.at(2)->newsCppIndex(), 1);
}

TEST(ControlUtilsOrderTest, AnIndexReadsAsTheServiceWritesIt) {
  EXPECT_EQ(ControlUtils::readIndex(QCborValue(3)), 3);
  EXPECT_EQ(ControlUtils::readIndex(QCborValue(3.7)), 3);
  EXPECT_EQ(ControlUtils::readIndex(QCborValue(u"12"_s)), 12);
  EXPECT_EQ(ControlUtils::readIndex(QCborValue(u"abc"_s)), -1);
  EXPECT_EQ(ControlUtils::readIndex(QCborValue(true)), -1);
}

}  // namespace
