#pragma once

// The incoming request, Windows-user, interrupt and add-to-blacklist windows in this process, on
// the connection group's fixture (the stand-in service Tarvel with its main client, an in-memory
// window host and a clock the test drives); what they ask of the back end, the account, the mouse
// helper and analytics is answered and recorded here.

#include <QtCore/QJsonDocument>
#include <QtTest/QTest>

#include <algorithm>

#include "button/pexa_button.h"
#include "connect_group_fixture.h"
#include "ubw_badge_request_services.h"

namespace vn::test {

using namespace Qt::Literals::StringLiterals;

class RequestTestServices final : public UbwBadgeRequestServices {
 public:
  std::optional<UbwBadgeRiskLevelModel> risk;
  QStringList riskAskedFor;
  bool signedIn = true;
  QString user = u"u-here"_s;
  std::optional<bool> localMouse = true;
  bool mouseFails = false;
  QList<QStringList> events;
  QStringList blocked;
  bool blockAnswer = true;
  QString locale = u"en"_s;

  QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> getRiskLevelInfo(QString clientId) override {
    riskAskedFor << clientId;
    std::optional<UbwBadgeRiskLevelModel> answer = risk;
    co_return answer;
  }
  QCoro::Task<bool> accountIsLogined() override {
    const bool answer = signedIn;
    co_return answer;
  }
  QCoro::Task<QString> userId() override {
    QString answer = user;
    co_return answer;
  }
  QCoro::Task<std::optional<bool>> isLocalMouse() override {
    if (mouseFails) throw std::runtime_error("the mouse helper is gone");
    const std::optional<bool> answer = localMouse;
    co_return answer;
  }
  void sendDataAnalysisEvent(const QString& page, const QString& action, const QString& value) override {
    events << QStringList{page, action, value};
  }
  QCoro::Task<bool> blockUser(QString id) override {
    blocked << u"user:"_s + id;
    const bool answer = blockAnswer;
    co_return answer;
  }
  QCoro::Task<bool> blockClient(QString id) override {
    blocked << u"client:"_s + id;
    const bool answer = blockAnswer;
    co_return answer;
  }
  QCoro::Task<bool> blockUserClient(QString id, QString client) override {
    blocked << u"user-client:"_s + id + u","_s + client;
    const bool answer = blockAnswer;
    co_return answer;
  }
  double deviceWidth() override { return 1920; }
  double deviceHeight() override { return 1080; }
  QString textLocaleName() override { return locale; }
};

class RequestWindowTest : public ConnectGroupTest {
 protected:
  void SetUp() override {
    ConnectGroupTest::SetUp();
    UbwBadgeRequestServices::install(requestServices);
    for (const QString& method : {u"addBlackBadge"_s, u"mainWindowShow"_s, u"jumptoBlacklist"_s,
                                  u"methodRightBottomUpdate"_s, u"connectGroupCancelConfirmClick"_s}) {
      AppMainWindowsListenerManager::share().addMethodListener(
          method, syncWindowMethod([this, method](const QCborMap& payload) -> QCborValue {
            toMain << std::make_pair(method, payload);
            return QCborValue(QCborValue::Null);
          }));
    }
    AppMainWindowsListenerManager::share().addMethodListener(
        u"GetRemotePrivacySettings"_s, syncWindowMethod([this](const QCborMap&) -> QCborValue { return privacy; }));
    for (const QString& fn : {u"send_control_response2"_s, u"send_win_user_control_response"_s, u"set_risk_info"_s}) {
      control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, fn}, {u"ret"_s, true}});
    }
    setWindowDebugPrinter([this](const QString& line) { printed << line; });
  }
  void TearDown() override {
    setWindowDebugPrinter({});
    UbwBadgeRequestServices::install(nullptr);
    ConnectGroupTest::TearDown();
  }

  // A text property of the service, named by `name`; an empty value clears it.
  bool property(int id, const QString& name, const QString& value) {
    if (value.isEmpty()) return control({{u"cmd"_s, u"property"_s}, {u"id"_s, id}, {u"name"_s, name}, {u"clear"_s, true}});
    return control({{u"cmd"_s, u"property"_s}, {u"id"_s, id}, {u"name"_s, name}, {u"type"_s, 6}, {u"value"_s, value}});
  }
  bool refuseAnswers(const QString& fn) { return control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, fn}, {u"ret"_s, false}}); }
  // The engine closes its own window (this test process plays an engine without a window id).
  int closes(qint64 = 0) const {
    return int(std::count_if(host.operations.begin(), host.operations.end(),
                             [](const FakeMultiWindow::Operation& op) { return op.operation == u"close"_s; }));
  }
  QList<QCborMap> sentToMain(const QString& method) const {
    QList<QCborMap> found;
    for (const auto& [name, payload] : toMain) {
      if (name == method) found << payload;
    }
    return found;
  }
  QList<QCborMap> operationsOf(qint64 windowId, const QString& name) const {
    QList<QCborMap> found;
    for (const FakeMultiWindow::Operation& op : host.operations) {
      if (op.windowId == windowId && op.operation == name) found << op.arguments;
    }
    return found;
  }
  static void click(QWidget* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
  }
  // Advances the clock one second at a time, letting the loop run between ticks.
  void tick(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock->advance(1000);
      QCoreApplication::processEvents();
    }
  }
  // Delivers a window message to this engine's table, as the hub does.
  void deliverMessage(const QString& method, const QCborMap& payload) {
    bool done = false;
    [](QString name, QCborMap data, bool& flag) -> QCoro::Task<> {
      co_await AppSubWindowsListenerManager::share().dispatchMessage(name, data, QString());
      flag = true;
    }(method, payload, done);
    ASSERT_TRUE(waitUntil([&] { return done; }));
  }
  bool printedLine(const QString& start) const {
    return std::any_of(printed.begin(), printed.end(), [&start](const QString& line) { return line.startsWith(start); });
  }

  std::shared_ptr<RequestTestServices> requestServices = std::make_shared<RequestTestServices>();
  QCborValue privacy = QCborArray{true, true};
  QStringList printed;
};

}  // namespace vn::test
