// The product indicators, the entry wrappers that follow a host record, and the notifications
// the plug-ins of this PC push (message 1263).
#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>

#include <memory>
#include <optional>
#include <vector>

#include "fnc_view_model.h"
#include "pexa_entry_sync_wrapper.h"
#include "pexa_plugin_notify_handler.h"
#include "pexa_plugin_ui_indicator_helper.h"
#include "qfl_network_view_model.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vnrc_login_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Networking owns bits 19 and 21, port mapping bits 20 and 22, so the two products' on and working
// bits interleave within one status code and have to be masked apart.
constexpr qint64 kQflOn = 0x80000;
constexpr qint64 kQflWorking = 0x200000;
constexpr qint64 kFncOn = 0x100000;
constexpr qint64 kFncWorking = 0x400000;

// Makes a new record at each call, even for an id used before. The tests rely on this to hold two
// records of the same host and tell them apart by their bits.
std::shared_ptr<VNHost> hostWithBits(const QString& remoteId, qint64 bits) {
  auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId}, {u"name"_s, QString(u"PC "_s + remoteId)}});
  host->statusCode = bits;
  return host;
}

// One processEvents call handles what is pending, but its handlers may queue more work, such as a
// deferred sync or rebuild. Several rounds let such a chain finish without waiting on the clock.
void settle() {
  for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// A product counts as off unless its on bit is set, whatever the working bit says; on without
// working is failed, and both together are success. In the fourth row the bits add up to 0x380000:
// networking has both of its bits, port mapping has just the on bit, so the results are success
// and failed.
TEST(PexaPluginUiIndicatorTest, BitsGiveOffFailedOrSuccess) {
  struct Case {
    qint64 bits;
    PexaPluginUiIndicator qfl;
    PexaPluginUiIndicator fnc;
  };
  const std::vector<Case> cases = {
      {0, PexaPluginUiIndicator::off, PexaPluginUiIndicator::off},
      {kQflWorking | kFncWorking, PexaPluginUiIndicator::off, PexaPluginUiIndicator::off},
      {kQflOn, PexaPluginUiIndicator::failed, PexaPluginUiIndicator::off},
      {kQflOn | kQflWorking | kFncOn, PexaPluginUiIndicator::success, PexaPluginUiIndicator::failed},
      {kFncOn | kFncWorking, PexaPluginUiIndicator::off, PexaPluginUiIndicator::success},
  };
  for (const Case& c : cases) {
    const auto host = hostWithBits(u"1"_s, c.bits);
    EXPECT_EQ(PexaPluginUiIndicatorHelper::ofQfl(*host), c.qfl) << c.bits;
    EXPECT_EQ(PexaPluginUiIndicatorHelper::ofFnc(*host), c.fnc) << c.bits;
  }
}

class EntrySyncWrapperTest : public ::testing::Test {
 protected:
  // Records the indicator of each build, so the last element tells what the entry shows now and
  // the size tells how often it was rebuilt. The label is given a parent, which then owns it.
  PexaEntryBuilder builder() {
    return [this](QWidget* parent, PexaPluginUiIndicator indicator) -> QWidget* {
      built.push_back(indicator);
      return new QLabel(u"entry"_s, parent);
    };
  }
  // Takes the place of the remote query and completes at once, leaving the id and the self flag to
  // be checked.
  FncEntrySyncWrapper::Sync sync() {
    return [this](QString remoteId, bool isSelf) -> QCoro::Task<> {
      synced.push_back({remoteId, isSelf});
      co_return;
    };
  }

  VNHostMgr mgr;
  std::vector<PexaPluginUiIndicator> built;
  std::vector<std::pair<QString, bool>> synced;
};

// The given record says off and the cached one says on but not working, so the first indicator
// reveals which of them was used.
TEST_F(EntrySyncWrapperTest, ThePortMappingEntrySyncsAfterItsFirstFrameAndFollowsItsHost) {
  const auto given = hostWithBits(u"41"_s, 0);
  const auto cached = hostWithBits(u"41"_s, kFncOn);
  mgr.addRemoteHost(cached);
  FncEntrySyncWrapper wrapper(given, builder(), &mgr, sync());
  ASSERT_EQ(built.size(), 1U);
  EXPECT_EQ(built.back(), PexaPluginUiIndicator::failed) << "the cache's record wins over the given one";
  EXPECT_TRUE(synced.empty()) << "the sync waits for the first frame";
  settle();
  ASSERT_EQ(synced.size(), 1U);
  EXPECT_EQ(synced[0], std::make_pair(u"41"_s, false));

  // A changed detail of its host rebuilds it; another host's does not.
  // (Hosts added by hand are not the cache's own records, so the cache is told here.)
  cached->updatePexaPluginEnabled(true, true, std::nullopt, std::nullopt);
  mgr._notifyListenersHostDetailChanged(cached);
  settle();
  EXPECT_EQ(built.back(), PexaPluginUiIndicator::success);
  // The count is taken just before the other host changes. Comparing with it, rather than with a
  // fixed number, leaves open how many rebuilds the earlier change caused.
  const size_t builds = built.size();
  const auto other = hostWithBits(u"42"_s, 0);
  mgr.addRemoteHost(other);
  other->updatePexaPluginEnabled(true, true, std::nullopt, std::nullopt);
  mgr._notifyListenersHostDetailChanged(other);
  settle();
  EXPECT_EQ(built.size(), builds);

  // The same remote id syncs nothing again; another host is synced.
  wrapper.setHost(hostWithBits(u"41"_s, 0));
  EXPECT_EQ(synced.size(), 1U);
  // This sync is expected without settle(), unlike the one after construction, which waits for the
  // first frame.
  wrapper.setHost(other);
  ASSERT_EQ(synced.size(), 2U);
  EXPECT_EQ(synced[1].first, u"42"_s);
}

TEST_F(EntrySyncWrapperTest, TheNetworkingEntryQueriesNothing) {
  // No sync callback is passed, and host 51 is not in the cache, so the entry has to show the bits
  // of the given record. One build is expected even after the events have run.
  QflEntrySyncWrapper wrapper(hostWithBits(u"51"_s, kQflOn | kQflWorking), builder(), &mgr);
  settle();
  ASSERT_EQ(built.size(), 1U);
  EXPECT_EQ(built.back(), PexaPluginUiIndicator::success);
  EXPECT_TRUE(synced.empty());
}

// Host 9001 exists twice here: as the local host made from the login info and as mapped in the
// remote list. A notification about this PC has to reach both records, or the two places would
// show different states.
class NotifyHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    VnrcLoginInfo login;
    login.remoteid = u"9001"_s;
    login.hostname = u"This PC"_s;
    mgr.updateLocalHostByVnrcLoginInfo(login);
    mapped = hostWithBits(u"9001"_s, 0);
    mgr.addRemoteHost(mapped);
    // The handler gets plain pointers to fixture members, so TearDown has to clear them before
    // those members are destroyed.
    PexaPluginNotifyHandler::setTargets({&mgr, &qfl, &fnc});
  }
  void TearDown() override {
    PexaPluginNotifyHandler::setTargets({});
    VnLogger::setImpl(nullptr);
  }
  // Being static, it touches no fixture state; the initialiser of fnc below calls it while the
  // fixture is still being built.
  static FncViewModelServices fncServices() {
    FncViewModelServices s;
    s.persistHasEverEnabled = []() -> QCoro::Task<bool> { co_return true; };
    s.persistHasEverTrulyCreated = []() -> QCoro::Task<bool> { co_return true; };
    s.commonConfig = [] { return std::optional<CommonModuleConfig>(); };
    return s;
  }
  static QflNetworkViewModelServices qflServices() {
    QflNetworkViewModelServices s;
    s.persistHasEverEnabled = []() -> QCoro::Task<bool> { co_return true; };
    s.commonConfig = [] { return std::optional<CommonModuleConfig>(); };
    // The view model can find no host record through these services, so the bits checked in the
    // tests have to come by way of mgr.
    s.hostOf = [](const QString&) { return std::shared_ptr<VNHost>(); };
    s.localHostOf = [](const QString&) { return std::shared_ptr<VNHost>(); };
    return s;
  }
  // The home page's list: [message id, element 0, the notification, extra].
  static void post(const QVariant& notification) {
    PexaPluginNotifyHandler::onPexaPluginNotifyMethod(1263, QVariantList{u"0"_s, notification, u""_s});
  }
  // A record may have no status code yet, which counts here as no bits set.
  qint64 bitsOf(const std::shared_ptr<VNHost>& host) const { return host->statusCode.value_or(0); }

  vn::test::RecordingLogger log;
  VNHostMgr mgr;
  std::shared_ptr<VNHost> mapped;
  QflNetworkViewModel qfl{qflServices()};
  FncViewModel fnc{fncServices()};
};

TEST_F(NotifyHandlerTest, NetworkingStateChangesSetAndClearTheBitsOfBothRecords) {
  // Without a switch field, a true state is enough to set both bits.
  post(u"{\"method\":\"on_qfl_state_change\",\"state\":true}"_s);
  EXPECT_EQ(bitsOf(mgr.selfHost()) & (kQflOn | kQflWorking), kQflOn | kQflWorking);
  EXPECT_EQ(bitsOf(mapped) & (kQflOn | kQflWorking), kQflOn | kQflWorking);

  // With switch true and state false the product stays on but loses its working bit, which the
  // indicators show as failed.
  post(u"{\"method\":\"on_qfl_state_change\",\"switch\":true,\"state\":false}"_s);
  EXPECT_EQ(bitsOf(mapped) & (kQflOn | kQflWorking), kQflOn);

  // Puts a joined state into the view model first, so that the checks below prove it was dropped.
  // The message has switch false with state true: the switch wins, both bits go, and the address
  // is emptied.
  qfl.updateState(u"9001"_s, true, u"10.0.0.7"_s);
  post(QVariantMap{{u"method"_s, u"on_qfl_state_change"_s}, {u"switch"_s, false}, {u"state"_s, true}});
  EXPECT_EQ(bitsOf(mapped) & (kQflOn | kQflWorking), 0);
  EXPECT_EQ(bitsOf(mgr.selfHost()) & (kQflOn | kQflWorking), 0);
  EXPECT_FALSE(qfl.isEnabled(u"9001"_s));
  EXPECT_EQ(qfl.networkIp(u"9001"_s), QString());
}

TEST_F(NotifyHandlerTest, BusinessEventsJoinAndLeave) {
  // The method name is spelled on_qfl_nofify here and on_qfl_notify in the messages below; the
  // handler has to accept both spellings.
  post(u"{\"method\":\"on_qfl_nofify\",\"payload\":{\"method\":\"login_result\",\"success\":true,"
       "\"session\":{\"virtual_ip\":\"10.8.0.3\"}}}"_s);
  EXPECT_TRUE(qfl.isEnabled(u"9001"_s));
  EXPECT_EQ(qfl.networkIp(u"9001"_s), u"10.8.0.3"_s);
  post(u"{\"method\":\"on_qfl_notify\",\"payload\":{\"method\":\"login_result\",\"success\":true,"
       "\"session\":{\"virtual_ip\":\"\"}}}"_s);
  EXPECT_EQ(qfl.networkIp(u"9001"_s), u"10.8.0.3"_s) << "a join without an IP changes nothing";
  post(u"{\"method\":\"on_qfl_notify\",\"payload\":{\"method\":\"logout_result\",\"success\":true}}"_s);
  EXPECT_FALSE(qfl.isEnabled(u"9001"_s));
  // The logout has just cleared the state, so it is set again; otherwise the failed login below
  // would have nothing to clear and the check would prove little.
  qfl.updateState(u"9001"_s, true, u"10.8.0.3"_s);
  post(u"{\"method\":\"on_qfl_notify\",\"payload\":{\"method\":\"login_result\",\"success\":false,"
       "\"error_code\":17,\"error_message\":\"denied\"}}"_s);
  EXPECT_FALSE(qfl.isEnabled(u"9001"_s));
  EXPECT_TRUE(log.contains(u"login_result failed, code: 17, msg: denied"_s));
}

TEST_F(NotifyHandlerTest, PortMappingSwitchedOffClearsItsBitsAndItsState) {
  post(u"{\"method\":\"on_fnc_state_change\",\"switch\":true,\"state\":true}"_s);
  EXPECT_EQ(bitsOf(mapped) & (kFncOn | kFncWorking), kFncOn | kFncWorking);
  // The view model is switched on by hand, so that the off message has a state to reset there as
  // well as the bits.
  fnc.setEnabled(u"9001"_s, true);
  post(u"{\"method\":\"on_fnc_state_change\",\"switch\":false,\"state\":false}"_s);
  EXPECT_EQ(bitsOf(mapped) & (kFncOn | kFncWorking), 0);
  EXPECT_FALSE(fnc.isEnabled(u"9001"_s));
  // The log line is matched literally, including its wording and its order of fields, so a change
  // to that message has to be made here too.
  EXPECT_TRUE(log.contains(u"[pexa_plugin_notify_handler] [_handleFncStateChange] 已更新杏仓状态: switch=false, working=false"_s));
}

// The rows go from the outside in: a list that is too short or no list at all, text that decodes
// to no object, an unsuitable element type, a missing or unknown method, and then bad fields
// within known methods. A switch given as the text "true" is not accepted as a boolean.
TEST_F(NotifyHandlerTest, MalformedMessagesAreLoggedAndChangeNothing) {
  struct Case {
    QVariant list;
    QString line;
  };
  const std::vector<Case> cases = {
      {QVariantList{u"0"_s, u"{}"_s}, u"invalid msg format: "_s},
      {QVariant(u"text"_s), u"invalid msg format: "_s},
      {QVariantList{u"0"_s, u"[1,2]"_s, u""_s}, u"jsonDecode error: "_s},
      {QVariantList{u"0"_s, u"{not json"_s, u""_s}, u"jsonDecode error: "_s},
      {QVariantList{u"0"_s, 42, u""_s}, u"invalid jsonMsg type: "_s},
      {QVariantList{u"0"_s, u"{\"state\":true}"_s, u""_s}, u"missing method field"_s},
      {QVariantList{u"0"_s, u"{\"method\":\"on_other\"}"_s, u""_s}, u"unknown method: on_other"_s},
      {QVariantList{u"0"_s, u"{\"method\":\"on_qfl_state_change\",\"switch\":\"true\"}"_s, u""_s},
       u"[_handleQflStateChange] invalid payload, switch: "_s},
      {QVariantList{u"0"_s, u"{\"method\":\"on_fnc_state_change\"}"_s, u""_s},
       u"[_handleFncStateChange] invalid payload, switch: "_s},
      {QVariantList{u"0"_s, u"{\"method\":\"on_qfl_notify\",\"payload\":[1]}"_s, u""_s},
       u"[_handleQflBusinessNotify] invalid payload type: "_s},
  };
  for (const Case& c : cases) {
    // Clears the log for each row, because several rows expect the same line and an earlier one
    // could otherwise satisfy the check.
    log.clear();
    PexaPluginNotifyHandler::onPexaPluginNotifyMethod(1263, c.list);
    EXPECT_TRUE(log.contains(c.line)) << c.line.toStdString() << "\n" << log.lines().join(u"\n"_s).toStdString();
    // Beyond the log line, both records of this PC are inspected, since a message that is reported
    // as bad must not have been applied in part.
    EXPECT_EQ(bitsOf(mapped), 0);
    EXPECT_EQ(bitsOf(mgr.selfHost()) & (kQflOn | kFncOn), 0);
  }
}

}  // namespace
