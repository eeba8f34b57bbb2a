#include <gtest/gtest.h>

#include "config_rpc/vn_rc_config_rpc.h"
#include "rc_config_store_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RecordingRpcListener final : public IVNRcConfigRpcListener {
 public:
  RecordingRpcListener(QStringList* order, QString name) : _order(order), _name(std::move(name)) {}
  void callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap& change) override {
    _order->append(_name);
    keys.append(key);
    changes.append(change);
  }
  QList<VNRcConfigKeys> keys;
  QList<QVariantMap> changes;

 private:
  QStringList* _order;
  QString _name;
};

class VNRcConfigRpcTest : public RcConfigStoreTest {
 protected:
  VNRcConfigRpc rpc;
  QStringList order;
};

TEST_F(VNRcConfigRpcTest, ListenersAreHeardNewestFirstOnceEachAndDroppedWhenGone) {
  auto a = std::make_shared<RecordingRpcListener>(&order, u"A"_s);
  auto b = std::make_shared<RecordingRpcListener>(&order, u"B"_s);
  auto c = std::make_shared<RecordingRpcListener>(&order, u"C"_s);
  rpc.addListener(a);
  rpc.addListener(b);
  rpc.addListener(a);
  rpc.addListener(c);
  c.reset();
  rpc.notifyListeners(VNRcConfigKeys::autoRun, true);
  EXPECT_EQ(order, (QStringList{u"B"_s, u"A"_s}));
  ASSERT_EQ(a->changes.size(), 1);
  EXPECT_EQ(a->changes[0], (QVariantMap{{u"autoRun"_s, true}}));

  rpc.removeListener(b.get());
  order.clear();
  rpc.notifyListeners(VNRcConfigKeys::all, {});
  EXPECT_EQ(order, QStringList{u"A"_s});
}

TEST_F(VNRcConfigRpcTest, ASetterWritesFirstAndThenTellsTheValueGiven) {
  auto a = std::make_shared<RecordingRpcListener>(&order, u"A"_s);
  rpc.addListener(a);
  ASSERT_TRUE(rpc.setSyncClipboardByFastcode(true));
  EXPECT_EQ(port->get(u"base"_s, u"forbidsynclipbrd"_s), u"0"_s);
  ASSERT_TRUE(rpc.setTeamCircleShow());
  ASSERT_TRUE(rpc.setVisitFolderListByFastcode({u"A"_s}));
  ASSERT_TRUE(rpc.setUpdateMode(u"2"_s));
  EXPECT_EQ(port->get(u"base"_s, u"UpdateMode"_s), u"2"_s);
  // The same value again still notifies.
  ASSERT_TRUE(rpc.setSyncClipboardByFastcode(true));
  const QList<QVariantMap> expected{
      {{u"syncClipboardByFastcode"_s, true}},
      {{u"teamCircle"_s, false}},
      {{u"visitFolderListByFastcode"_s, QStringList{u"A"_s}}},
      {{u"updateMode"_s, u"2"_s}},
      {{u"syncClipboardByFastcode"_s, true}},
  };
  EXPECT_EQ(a->changes, expected);
}

TEST_F(VNRcConfigRpcTest, ADroppedWriteTellsNobodyAndAnswersFalse) {
  auto a = std::make_shared<RecordingRpcListener>(&order, u"A"_s);
  rpc.addListener(a);
  port->connected = false;
  EXPECT_FALSE(rpc.setSyncClipboardByFastcode(true));
  EXPECT_FALSE(rpc.setAutoRun(true));
  EXPECT_FALSE(vn::test::awaitTask(rpc.setLogPath(u"/tmp/x"_s)));
  EXPECT_TRUE(a->changes.isEmpty());
  EXPECT_TRUE(port->values.isEmpty());
}

TEST_F(VNRcConfigRpcTest, LogPathNotifiesTheTextAsGiven) {
  auto a = std::make_shared<RecordingRpcListener>(&order, u"A"_s);
  rpc.addListener(a);
  ASSERT_TRUE(vn::test::awaitTask(rpc.setLogPath(u"/private/var/log/x"_s)));
  ASSERT_EQ(a->changes.size(), 1);
  EXPECT_EQ(a->changes[0], (QVariantMap{{u"logPath"_s, u"/private/var/log/x"_s}}));
}

}  // namespace
