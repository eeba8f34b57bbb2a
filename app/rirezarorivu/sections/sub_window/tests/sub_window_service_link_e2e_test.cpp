// A notice window's engine linked to the stand-in service Tarvel beside the main window, as on the
// running app: the main window is the probe (a process of its own with the main link), this test
// process is the notice engine. Both are the service's clients at once; the engine's calls reach
// the service, what the service posts is acted on by the main window only, and the engine's link
// ends with it.

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

#include "rpcclient_events.h"
#include "service_e2e_fixture.h"
#include "sub_window_service_link.h"
#include "vn_rpcclient_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ProbeRun;
using vn::service_e2e::ServiceRun;

namespace {

class HeardMessages final : public IVNRPCMsgListener {
 public:
  QList<int> ids;
  void callbackVNRPCMsgNotify(int id, const QVariantList&, const vn::core_link::VNMsgHeaderView&) override {
    ids.append(id);
  }
};

class HeardStatuses final : public IVNRPCStateListener {
 public:
  QList<int> statuses;
  void callbackVNRPCStateNotify(int status, const QVariantList&) override { statuses.append(status); }
};

QString startOf(const QString& rootType, const QJsonValue& clientIdx) {
  QJsonObject start{{u"rootType"_s, rootType}, {u"keyCode"_s, u"k"_s}};
  if (!clientIdx.isUndefined()) start.insert(u"clientIdx"_s, clientIdx);
  return QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact));
}

TEST(SubWindowServiceLinkTest, OnlyAWindowNamingTheMainClientLinksAndNotTheCancelConfirm) {
  struct Case {
    QString rootType;
    QJsonValue clientIdx;
    bool wanted;
  };
  const Case cases[] = {
      {u"willConnect"_s, 0, true},
      {u"badgeChat"_s, 3, true},
      {u"badgeVoice"_s, u"2"_s, true},
      {u"badgeConnectGroup"_s, 0, true},
      {u"badgeCancelConfirm"_s, 0, false},
      {u"willConnect"_s, -1, false},
      {u"willConnect"_s, QJsonValue(), false},
      {u"willConnect"_s, QJsonValue::Undefined, false},
      {u"willConnect"_s, u""_s, false},
      {u"willConnect"_s, u"x"_s, false},
      {u"willConnect"_s, 1.5, false},
      {u"willConnect"_s, true, false},
      {u"remote"_s, QJsonValue::Undefined, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubWindowServiceLink::wanted(startOf(c.rootType, c.clientIdx)), c.wanted)
        << startOf(c.rootType, c.clientIdx).toStdString();
  }
  EXPECT_FALSE(SubWindowServiceLink::wanted(u""_s));
  EXPECT_FALSE(SubWindowServiceLink::wanted(u"{bad"_s));
  EXPECT_FALSE(SubWindowServiceLink::wanted(u"[0]"_s));
}

TEST(SubWindowServiceLinkTest, ALinkIsOpenedOnceAndClosedOnlyWhenOpened) {
  int opens = 0, closes = 0;
  SubWindowServiceLink::hooks() = {[&] { ++opens; return true; }, [&] { ++closes; }};
  SubWindowServiceLink::close();
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(SubWindowServiceLink::openFor(startOf(u"badgeCancelConfirm"_s, 0)));
  EXPECT_TRUE(SubWindowServiceLink::openFor(startOf(u"badgeChat"_s, 0)));
  EXPECT_TRUE(SubWindowServiceLink::openFor(startOf(u"badgeChat"_s, 0)));
  EXPECT_EQ(opens, 1);
  SubWindowServiceLink::close();
  SubWindowServiceLink::close();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(SubWindowServiceLink::isOpen());

  // A library that cannot be opened leaves no link to close.
  SubWindowServiceLink::hooks() = {[&] { ++opens; return false; }, [&] { ++closes; }};
  EXPECT_FALSE(SubWindowServiceLink::openFor(startOf(u"willConnect"_s, 0)));
  SubWindowServiceLink::close();
  EXPECT_EQ(closes, 1);
  SubWindowServiceLink::resetHooks();
}

class SubWindowServiceLinkE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service.ready());
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(probe.waitForStdout(u"status 1"_s)) << probe.stderrText().toStdString();
    vNAddListener(heard);
    vnAddStatusListener(statuses);
  }
  void TearDown() override {
    SubWindowServiceLink::close();
    vnRemoveListener(heard.get());
    vnRemoveStatusListener(statuses.get());
    gVnRpcClientEvents().setRelaysServiceMessages(true);
  }
  int greeted() { return service.command({{u"cmd"_s, u"status"_s}}).value("greeted"_L1).toObject().value("16308"_L1).toInt(); }
  bool probeHeard(int id) {
    const QString head = u"msg "_s + QString::number(id) + u" "_s;
    return vn::service_e2e::waitUntil(
        [&] {
          for (const QString& line : probe.stdoutLines()) {
            if (line.startsWith(head)) return true;
          }
          return false;
        },
        &probe.process());
  }
  // The posts of this process's library that reached its port, by service message id.
  int postsHere(int id) const {
    const QString path = vn::service_e2e::runtimeDir() + u"/rpc-client-"_s +
                         QString::number(QCoreApplication::applicationPid()) + u".log"_s;
    int count = 0;
    for (const QJsonObject& line : vn::service_e2e::readJsonLines(path)) {
      const QJsonObject post = line.value("post"_L1).toObject();
      const qint64 header = post.value("id"_L1).toInteger();
      if (line.value("delivered"_L1).toBool() && (header == id || (header >> 32) == id)) ++count;
    }
    return count;
  }
  QList<QJsonArray> serviceCalls(const QString& fn) {
    QList<QJsonArray> calls;
    for (const QJsonObject& line : service.requests()) {
      if (line.value("fn"_L1).toString() == fn) calls << line.value("args"_L1).toArray();
    }
    return calls;
  }

  ServiceRun service;
  ProbeRun probe{{u"--link"_s, u"on"_s}};
  std::shared_ptr<HeardMessages> heard = std::make_shared<HeardMessages>();
  std::shared_ptr<HeardStatuses> statuses = std::make_shared<HeardStatuses>();
};

// One case: an engine starts its library once.
TEST_F(SubWindowServiceLinkE2eTest, TheEngineAnswersThroughItsOwnLinkWhileTheMainWindowAloneActsOnPosts) {
  ASSERT_EQ(greeted(), 1);
  ASSERT_TRUE(SubWindowServiceLink::openFor(startOf(u"willConnect"_s, 0)));
  ASSERT_TRUE(vn::test::waitUntil([] { return VNRpcclientMgr::share().isConnect(); }));
  EXPECT_GE(VNRpcclientMgr::share().clientIdx(), 0);
  EXPECT_TRUE(vn::test::waitUntil([&] { return greeted() == 2; })) << "both links are served at once";

  // A controller asks: both clients get the request; only the main window acts on it.
  const QJsonObject asked = service.command({{u"cmd"_s, u"visitor-request"_s}, {u"peer"_s, u"Ann"_s}, {u"support"_s, true}});
  ASSERT_TRUE(asked.value("ok"_L1).toBool()) << QJsonDocument(asked).toJson().constData();
  EXPECT_EQ(asked.value("delivered"_L1).toInt(), 2);
  const qint64 index = asked.value("index"_L1).toInteger();
  EXPECT_TRUE(probeHeard(1039)) << probe.stderrText().toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return postsHere(1039) == 1; })) << "the engine's library had it";
  QCoreApplication::processEvents();
  EXPECT_TRUE(heard->ids.isEmpty()) << "the engine relays nothing a second time";
  EXPECT_TRUE(statuses->statuses.isEmpty());

  // The engine's answer reaches the service; the new visitor is announced to the main window.
  EXPECT_TRUE(VNRpcclientMgr::share().responseRemoteControlRequest(uint32_t(index), 0, true, true, true));
  const QList<QJsonArray> answers = serviceCalls(u"send_control_response2"_s);
  ASSERT_EQ(answers.size(), 1);
  EXPECT_EQ(answers.first().at(0).toInteger(), index);
  EXPECT_EQ(answers.first().at(1).toInteger(), 0);
  EXPECT_TRUE(probeHeard(1051)) << probe.stderrText().toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return postsHere(1051) == 1; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(heard->ids.isEmpty());

  // The engine ends: its link is stopped and the main window's stays.
  SubWindowServiceLink::close();
  EXPECT_TRUE(vn::test::waitUntil([&] { return greeted() == 1; })) << "the engine's link is left open";
  const QJsonObject after = service.post({{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 9999}, {u"items"_s, QJsonArray{u"m"_s}}});
  EXPECT_EQ(after.value("delivered"_L1).toInt(), 1);
  EXPECT_TRUE(probeHeard(9999));
}

}  // namespace
