// The main window's hand-over message against a scripted service and the real window registry:
// the invitation's request notice and its kept rights, the answers that close notices, and the
// bodies that are dropped.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "app_main_window_manager.h"
#include "app_window_base_model.h"
#include "await_task.h"
#include "change_control_permission_store.h"
#include "change_control_rpc_handler.h"
#include "change_control_session_helper.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ScriptedService final : public ChangeControlMainServices {
 public:
  std::optional<QString> serviceProperty(int id, const QString& name) override {
    const QString key = QString::number(id) + u"/"_s + name;
    if (!properties.contains(key)) return std::nullopt;
    return properties.value(key);
  }
  void notifyControlStatus(bool hasControl) override { calls << (u"notifyControlStatus:"_s + (hasControl ? u"1"_s : u"0"_s)); }
  int clientIdx() override { return 7; }
  QCoro::Task<> createRequestWindow(QString keyCode, QCborMap arguments) override {
    created.append({keyCode, arguments});
    co_return;
  }
  QCoro::Task<> closeWindow(QString windowId) override {
    calls << u"close:"_s + windowId;
    co_return;
  }
  QCoro::Task<> deleteRightBottomSubWindow(QString keyCode) override {
    calls << u"unstack:"_s + keyCode;
    co_return;
  }

  QHash<QString, QString> properties;
  QStringList calls;
  QList<std::pair<QString, QCborMap>> created;
};

class ChangeControlRpcHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    service = std::make_shared<ScriptedService>();
    ChangeControlMainServices::install(service);
    AppMainWindowManager::share().clear();
    ChangeControlPermissionStore::share().clear();
    // Two controllers of this PC: index 3 reached by partner ID F, index 4 by host login of R4.
    service->properties.insert(u"5/"_s, u"[{\"index\":3,\"fastcode\":\"F\",\"remoteid\":\"R3\",\"peername\":\"list-name\"},"
                                        "{\"index\":4,\"fastcode\":\"G\",\"remoteid\":\"R4\"}]"_s);
    service->properties.insert(u"13/3"_s, u"1"_s);
    service->properties.insert(u"13/4"_s, u"0"_s);
    service->properties.insert(u"7/3"_s, u"Alice's PC"_s);
  }
  void TearDown() override {
    ChangeControlMainServices::install(nullptr);
    AppMainWindowManager::share().clear();
    ChangeControlPermissionStore::share().clear();
    VnLogger::setImpl(nullptr);
  }

  void handle(const QVariant& body) {
    vn::test::awaitTask(ChangeControlRpcHandler::handleRspChangeControl(
        body, [this](QStringList prefixes, qint64 index) -> QCoro::Task<> {
          closedByIndex << prefixes.join(u","_s) + u"@"_s + QString::number(index);
          co_return;
        }));
  }
  static QString json(const QJsonObject& object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }
  static QJsonObject invitation(int index, const QString& fastcode, int setting) {
    return {{u"index"_s, index}, {u"author"_s, 5}, {u"permission_setting"_s, setting},
            {u"fastcode"_s, fastcode}, {u"password"_s, u"p-one-time"_s}};
  }
  // A started notice window under `keyCode`.
  static void started(const QString& keyCode, const QString& windowId) {
    AppMainWindowManager::share().putModel(std::make_shared<AppWindowBaseModel>(true, u"x"_s, keyCode, windowId), false);
  }

  vn::test::RecordingLogger log;
  std::shared_ptr<ScriptedService> service;
  QStringList closedByIndex;
};

TEST_F(ChangeControlRpcHandlerTest, AnInvitationOpensOneRequestNoticeWithThePeerNameAndKeepsItsRights) {
  handle(QVariantList{json(invitation(3, u"F"_s, 15))});
  ASSERT_EQ(service->created.size(), 1);
  const auto& [key, arguments] = service->created.first();
  EXPECT_EQ(key, u"badgeChangeControlRequest_3"_s);
  EXPECT_EQ(arguments.value(u"peerName"_s).toString(), u"Alice's PC"_s);
  EXPECT_EQ(arguments.value(u"index"_s).toInteger(), 3);
  EXPECT_EQ(arguments.value(u"clientIdx"_s).toInteger(), 7);
  EXPECT_EQ(arguments.value(u"changeControlPermissionSetting"_s).toInteger(), 15);
  EXPECT_EQ(arguments.value(u"changeControlFastCode"_s).toString(), u"F"_s);
  EXPECT_EQ(arguments.value(u"changeControlVerifyCode"_s).toString(), u"p-one-time"_s);
  EXPECT_FALSE(arguments.value(u"title"_s).toString().isEmpty());
  ASSERT_TRUE(AppMainWindowManager::share().entry(key));
  EXPECT_EQ(AppMainWindowManager::share().entry(key)->windowId, u"-1"_s);
  // A repeat while the notice exists opens nothing.
  handle(QVariantList{json(invitation(3, u"F"_s, 15))});
  EXPECT_EQ(service->created.size(), 1);
  // The one-time code is passed on, never logged.
  EXPECT_FALSE(log.lines().join(u"\n"_s).contains(u"p-one-time"_s));
}

TEST_F(ChangeControlRpcHandlerTest, TwoPendingInvitationsEachKeepTheirOwnPeersRights) {
  handle(QVariantList{json(invitation(3, u"F"_s, 15))});
  handle(QVariantList{json(invitation(4, u"G"_s, 8))});
  EXPECT_EQ(service->created.size(), 2);
  // G's name comes from the session list when property 7 is empty.
  EXPECT_EQ(service->created.at(1).second.value(u"peerName"_s).toString(), QString());
  ChangeControlPermissionStore& store = ChangeControlPermissionStore::share();
  EXPECT_EQ(store.take(u"F"_s), 15);
  EXPECT_EQ(store.take(u"F"_s), std::nullopt);
  EXPECT_EQ(store.take(u"G"_s), 8);
}

TEST_F(ChangeControlRpcHandlerTest, BodiesOfOtherShapesAreDroppedWithAWarning) {
  const QJsonObject object = invitation(3, u"F"_s, 15);
  struct Row {
    const char* name;
    QVariant body;
    bool opens;
  };
  const QVariantMap asMap = object.toVariantMap();
  const QList<Row> rows = {
      {"the object as text", QVariantList{json(object)}, true},
      {"the header's address and the text", QVariantList{0, json(object)}, true},
      {"the header's address and an empty text", QVariantList{0, QString()}, false},
      {"the posted list [x, y, object]", QVariantList{1, 2, asMap}, true},
      {"a text of [x, y, object]", QVariantList{QString::fromUtf8(QJsonDocument(QJsonArray{1, 2, object}).toJson())}, true},
      {"a text of [x, object]", QVariantList{QString::fromUtf8(QJsonDocument(QJsonArray{1, object}).toJson())}, false},
      {"an empty text", QVariantList{QString()}, false},
      {"no JSON", QVariantList{u"{index:"_s}, false},
      {"nothing", QVariantList{}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AppMainWindowManager::share().clear();
    service->created.clear();
    log.clear();
    handle(row.body);
    EXPECT_EQ(service->created.size(), row.opens ? 1 : 0);
    EXPECT_EQ(log.contains(u"warning:[change_control_rpc_handler] [handleRspChangeControl] dropped"_s), !row.opens);
  }
}

TEST_F(ChangeControlRpcHandlerTest, AnswersCloseTheWaitingNoticeOfTheSessionsPeerAndSomeTheRequestNotices) {
  started(u"badgeChangeControlWaiting_F"_s, u"21"_s);
  started(u"badgeChangeControlWaiting_R4"_s, u"22"_s);
  struct Row {
    const char* name;
    int index;
    int author;
    QString closedWaiting;
    bool closesRequests;
  };
  const QList<Row> rows = {
      {"accepted, reached by partner ID", 3, 0x0104, u"21"_s, false},
      {"accepted, reached by host login", 4, 0x0104, u"22"_s, false},
      {"code 2", 3, 0x0204, u"21"_s, true},
      {"code 8", 3, 0x0804, u"21"_s, true},
      {"code 12", 3, 0x0C04, u"21"_s, true},
      {"high byte 5 over 0 is an answer", 3, 0x0500, u"21"_s, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    service->calls.clear();
    closedByIndex.clear();
    handle(QVariantList{json({{u"index"_s, row.index}, {u"author"_s, row.author}})});
    EXPECT_TRUE(service->created.isEmpty());
    EXPECT_TRUE(service->calls.contains(u"close:"_s + row.closedWaiting)) << service->calls.join(u" "_s).toStdString();
    EXPECT_EQ(closedByIndex, row.closesRequests ? QStringList{u"badgeChangeControlRequest_@"_s + QString::number(row.index)}
                                                : QStringList{});
  }
  // A negative index ends the handling.
  service->calls.clear();
  handle(QVariantList{json({{u"index"_s, -1}, {u"author"_s, 0x0104}})});
  EXPECT_FALSE(service->calls.join(u" "_s).contains(u"close:"_s));
}

TEST_F(ChangeControlRpcHandlerTest, TheWaitingKeyFallsBackToTheLoginRecordAndAPlaceholderIsNeverClosed) {
  service->properties.insert(u"10/9"_s, u"{\"m_fastcode\":\"\",\"m_remote_id\":\"R9\"}"_s);
  EXPECT_EQ(ChangeControlSessionHelper::waitingKeySuffix(3), u"F"_s);
  EXPECT_EQ(ChangeControlSessionHelper::waitingKeySuffix(4), u"R4"_s);
  EXPECT_EQ(ChangeControlSessionHelper::waitingKeySuffix(9), u"R9"_s);
  service->properties.insert(u"10/9"_s, u"not json"_s);
  EXPECT_EQ(ChangeControlSessionHelper::waitingKeySuffix(9), std::nullopt);
  EXPECT_EQ(ChangeControlSessionHelper::controlLoginType(3), CppConnectLoginType::fastCodeLogin);
  service->properties.insert(u"13/3"_s, u"6"_s);
  EXPECT_EQ(ChangeControlSessionHelper::controlLoginType(3), std::nullopt);
  AppMainWindowManager::share().putModel(
      std::make_shared<AppWindowBaseModel>(true, u"x"_s, u"badgeChangeControlWaiting_R9"_s), false);
  vn::test::awaitTask(ChangeControlSessionHelper::closeBadgeWindowByKeyCode(u"badgeChangeControlWaiting_R9"_s));
  EXPECT_FALSE(service->calls.join(u" "_s).contains(u"close:"_s));
}

}  // namespace
