// Group membership, pushed host states, hosts rebuilt from their cache form, the capability
// getters and the log texts of the host manager's records and enums.

#include <QtCore/QLocale>

#include "express_error.h"
#include "extension_express_on_vn_host.h"
#include "host_enum_text.h"
#include "host_list_requests.h"
#include "host_test_support.h"
#include "remote_state.pb.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace {

QStringList groupIdsOf(const std::optional<QList<std::shared_ptr<VNHostGroup>>>& groups) {
  QStringList ids;
  if (groups) {
    for (const auto& group : *groups) ids << group->tagId;
  }
  return ids;
}

// Records the order of the notifications it hears.
class OrderListener final : public IHostMgrListener, public IGroupMgrListener {
 public:
  void hostMgrRemotesDidChanged() override { heard << u"remotes"_s; }
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    heard << u"detail "_s + host->remoteId();
  }
  void hostMgrAddGroup(const VNGroup&) override { heard << u"group"_s; }
  QStringList heard;
};

event::RemoteState pushed(qint64 remoteId, int state, const char* ip, const char* osName = "") {
  event::RemoteState message;
  message.set_remoteid(remoteId);
  message.set_state(state);
  message.set_ip(ip);
  message.set_osname(osName);
  return message;
}

TEST(HostMembershipTest, GroupsAreFoundByRemoteIdOrPartnerIdAndNamesMatchExactly) {
  VNHostMgr mgr;
  mgr._handleRemotes(cbor(R"({"remotes":[{"remote_id":"77","info":{"tag_ids":""}},
                                          {"remote_id":"78","info":{"tag_ids":"9"}},
                                          {"remote_id":"79"}]})"));
  mgr._handleGroups(cbor(R"({"tags":[{"tag_id":"9","name":"Ops","remote_ids":["77","k123456789"]},
                                     {"tag_id":"10","name":"Lab","remote_ids":[77]},
                                     {"tag_id":"11","name":"Empty"}]})"));
  EXPECT_TRUE(mgr.isGroupNameExist(u"Ops"_s));
  EXPECT_FALSE(mgr.isGroupNameExist(u"ops"_s)) << "case counts";
  EXPECT_FALSE(mgr.isGroupNameExist(u"Ops "_s)) << "spaces count";

  const auto host = mgr.hostGroupGetHost(u"77"_s);
  EXPECT_EQ(groupIdsOf(mgr.hostGetGroupList(host)), (QStringList{u"9"_s, u"10"_s}));
  EXPECT_EQ(host->groupTagIds, (QStringList{u"9"_s, u"10"_s}));
  EXPECT_EQ(groupIdsOf(host->belongGroup()), (QStringList{u"9"_s, u"10"_s}));

  const auto partner = VNHost::fromRecentFastCodeJson(u"123456789"_s, QCborMap());
  EXPECT_EQ(groupIdsOf(mgr.hostGetGroupList(partner)), QStringList{u"9"_s});
  EXPECT_FALSE(partner->belongGroup()) << "no cache holds it";

  const auto lonely = mgr.hostGroupGetHost(u"79"_s);
  lonely->groupTagIds = QStringList{u"stale"_s};
  EXPECT_FALSE(mgr.hostGetGroupList(lonely));
  EXPECT_EQ(lonely->groupTagIds, QStringList()) << "an empty list is stored";
}

TEST(HostMembershipTest, TagIdsAreAppendedOnceAndOnlyWithAnInfoMap) {
  struct Row {
    const char* info;  // the host's info map, "" for none
    QStringList added;
    QString tagIds;  // "tag_ids" afterwards; "-" for no info map
  };
  const Row rows[] = {
      {R"({"tag_ids":"1,2"})", {u"2"_s}, u"1,2"_s},
      {R"({"tag_ids":"1,2"})", {u"3"_s}, u"1,2,3"_s},
      {R"({"tag_ids":""})", {u"3"_s}, u"3"_s},
      {R"({})", {u"3"_s, u""_s, u"4"_s, u"3"_s}, u"3,4"_s},
      {"", {u"3"_s}, u"-"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.info);
    VNHostMgr mgr;
    QCborMap host{{u"remote_id"_s, u"77"_s}};
    if (*row.info) host.insert(u"info"_s, cbor(row.info));
    mgr._handleRemotes(QCborMap{{u"remotes"_s, QCborArray{host}}});
    mgr.addRemoteTagid(u"77"_s, row.added);
    mgr.addRemoteTagid(u"unknown"_s, row.added);
    const auto& info = mgr.hostGroupGetHost(u"77"_s)->info;
    EXPECT_EQ(info ? info->value(u"tag_ids"_s).toString() : u"-"_s, row.tagIds);
  }
}

TEST(HostMembershipTest, GroupListenersAreHeldWeaklyOnceAndCalledNewestFirst) {
  VNHostMgr mgr;
  QStringList order;
  struct Named final : IGroupMgrListener {
    Named(QString name, QStringList& order) : name(std::move(name)), order(order) {}
    void hostMgrAddGroup(const VNGroup&) override { order << name; }
    QString name;
    QStringList& order;
  };
  auto first = std::make_shared<Named>(u"first"_s, order);
  auto second = std::make_shared<Named>(u"second"_s, order);
  auto gone = std::make_shared<Named>(u"gone"_s, order);
  mgr.addGroupWeakListener(first);
  mgr.addGroupWeakListener(gone);
  mgr.addGroupWeakListener(second);
  mgr.addGroupWeakListener(second);
  gone.reset();
  mgr._notifyListenersAddGroup(VNGroup());
  EXPECT_EQ(order, (QStringList{u"second"_s, u"first"_s}));
  mgr.removeGroupWeakListener(second);
  order.clear();
  mgr._notifyListenersAddGroup(VNGroup());
  EXPECT_EQ(order, QStringList{u"first"_s});
}

TEST(HostGroupTextTest, GroupsWriteTheirLogTexts) {
  const VNGroup group = VNGroup::fromJson(
      cbor(R"({"tag_id":9,"user_id":"500001","name":"Ops","depth":1.0,"has_grant_action":false})")
          .toMap());
  EXPECT_EQ(group.toString(),
            u"VNGroup{_tagId: 9, _userId: null, _name: Ops, _bgColor: null, _path: null, "
            u"_depth: 1, _tagType: null, _hasGrantAction: false}"_s)
      << "a user id sent as text is of another kind";
  EXPECT_EQ(group.toJson().keys().size(), 8);
  EXPECT_TRUE(group.toJson().value(u"bg_color"_s).isNull());
  EXPECT_FALSE(VNGroup::fromJson(cbor(R"({"tag_id":"9"})").toMap()).tagId);

  VNHostMgr mgr;
  mgr._handleGroups(cbor(R"({"tags":[{"tag_id":"1"},{"tag_id":"2","parent_id":"1"},
                                     {"tag_id":"3","parent_id":"2"},{"tag_id":"1","parent_id":"3"}]})"));
  EXPECT_EQ(mgr.getGroup(u"2"_s)->toString(), u"{tagId = 2\n{tagId = 3\n{tagId = 1\n\n}\n}\n}"_s)
      << "a cycle in the tree prints each group once";
}

TEST(HostPushedStateTest, APushKeepsWhatTheScreensShowUnlessItCarriesIt) {
  VNHostMgr mgr;
  mgr._handleRemotes(cbor(R"({"remotes":[{"remote_id":"77","state":{
      "state":true,"ip":"10.0.0.7","serverip":"127.0.0.9","fastcode":"123456789",
      "login_time":1717000000,"status_code":5,"osname":{"file":true}}}]})"));
  auto listener = std::make_shared<OrderListener>();
  mgr.addWeakListener(listener);
  const auto host = mgr.hostGroupGetHost(u"77"_s);

  mgr.updateState(host, pushed(77, 0, ""));
  EXPECT_FALSE(host->isOnline());
  EXPECT_EQ(host->ip(), u"10.0.0.7"_s);
  EXPECT_EQ(host->state->serverIp, u"127.0.0.9"_s);
  EXPECT_EQ(host->fastcode(), u"123456789"_s);
  EXPECT_EQ(host->loginTime()->toSecsSinceEpoch(), 1717000000);
  EXPECT_EQ(host->state->statusCode, 5);
  EXPECT_FALSE(host->file()) << "an empty osName is no map: every switch reads off";
  EXPECT_EQ(listener->heard, (QStringList{u"detail 77"_s, u"remotes"_s}));

  event::RemoteState online = pushed(77, 1, "1.2.3.4", R"({"file":true})");
  online.set_serverip("127.0.0.1");
  mgr.updateState(host, online);
  EXPECT_TRUE(host->isOnline());
  EXPECT_EQ(host->ip(), u"1.2.3.4"_s);
  EXPECT_EQ(host->state->serverIp, u"127.0.0.1"_s);
  EXPECT_TRUE(host->file());
  mgr.updateState(host, pushed(77, 2, "", "x"));
  EXPECT_FALSE(host->isOnline()) << "only 1 means online";
  EXPECT_FALSE(host->file());

  listener->heard.clear();
  const auto stateless = VNHost::fromRemotesJson(cbor(R"({"remote_id":"80"})"));
  stateless->hostDataSource = host->hostDataSource;
  mgr.updateState(stateless, pushed(80, 1, "1.2.3.4"));
  EXPECT_FALSE(stateless->state) << "a host without an online state gets none";
  EXPECT_EQ(listener->heard, (QStringList{u"detail 80"_s, u"remotes"_s}));

  listener->heard.clear();
  mgr.updateState(VNHost::fromRemotesJson(QCborMap()), pushed(0, 1, "1.2.3.4"));
  mgr.updateState(nullptr, pushed(0, 1, ""));
  EXPECT_TRUE(listener->heard.isEmpty());
}

TEST(HostCacheFormTest, HostsRebuiltFromTheCacheFormAndPlaceholders) {
  const auto partner = VNHost::toClassOfMap(u"123456789"_s, cbor(R"({"remote_id":"1"})"));
  EXPECT_EQ(partner->remoteId(), u"1"_s);
  ASSERT_TRUE(partner->fcStateInfo);
  EXPECT_EQ(partner->fcStateInfo->fastcode, u"123456789"_s);
  EXPECT_FALSE(partner->fcStateInfo->state);
  EXPECT_FALSE(partner->isOnline());

  const auto rebuilt = VNHost::toClassOfMap(
      u"123456789"_s,
      cbor(R"({"remote_id":"1","lastActiveTime":0,"state":{"state":true,"fastcode":"999"},
               "fcRecord":{"record_id":"5"},"is_projecting":true,"projection_name":"TV"})"));
  EXPECT_FALSE(rebuilt->lastActiveTime) << "0 is no time";
  EXPECT_EQ(rebuilt->state->fastcode, u"123456789"_s) << "the given partner ID wins";
  EXPECT_EQ(rebuilt->fcRecord->recordId, u"5"_s);
  EXPECT_EQ(rebuilt->fcRecord->memo, u""_s);
  EXPECT_TRUE(rebuilt->isProjecting);
  EXPECT_EQ(rebuilt->projectionName, u"TV"_s);

  const auto fromList = VNHost::toClassOfMap(u"123456789"_s, QCborArray{1, 2});
  EXPECT_EQ(fromList->remoteId(), u"k123456789"_s) << "a list reads as defaults and that state";
  EXPECT_FALSE(fromList->statusCode);
  EXPECT_FALSE(VNHost::toClassOfMap(u""_s, QCborMap())->fcStateInfo);

  const auto placeholder = VNHost::fake(u"123"_s);
  EXPECT_EQ(placeholder->statusCode, 0);
  EXPECT_EQ(placeholder->fastcode(), u"123"_s);
  EXPECT_FALSE(placeholder->state);

  VNHostMgr mgr;
  auto listener = std::make_shared<OrderListener>();
  mgr.addWeakListener(listener);
  mgr.addFastcodeHostByFastcode(u""_s);
  EXPECT_TRUE(mgr.fastcodeHosts().isEmpty());
  EXPECT_TRUE(listener->heard.isEmpty());
  mgr.addFastcodeHostByFastcode(u"123"_s);
  const auto stored = mgr.fastcodeGroupGetHost(u"123"_s);
  ASSERT_TRUE(stored) << "stored under the text given, not its remote id";
  EXPECT_FALSE(stored->hostDataSource.expired());
  EXPECT_EQ(listener->heard, QStringList{u"remotes"_s});
}

TEST(HostCapabilityTest, FeatureSwitchesComeFromThePresentState) {
  struct Row {
    const char* host;
    bool ssh;
    bool file;
    bool portforward;
  };
  const Row rows[] = {
      // The online state lacks ssh; the partner-ID state has it: the online state decides.
      {R"({"state":{"osname":{"file":true}}})", false, true, false},
      {R"({"state":{"osname":"{\"ssh\":true,\"forward\":1}"}})", true, false, true},
      {R"({})", false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.host);
    const auto host = VNHost::fromRemotesJson(cbor(row.host));
    host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(
        u"1"_s, cbor(R"({"osname":{"ssh":true,"file":true,"forward":true}})"));
    if (QByteArray(row.host) == "{}") host->fcStateInfo.reset();
    EXPECT_EQ(host->ssh(), row.ssh);
    EXPECT_EQ(host->file(), row.file);
    EXPECT_EQ(host->portforward(), row.portforward);
  }
  const auto partnerOnly = VNHost::fromRecentFastCodeJson(u"1"_s, cbor(R"({"osname":{"file":true}})"));
  EXPECT_TRUE(partnerOnly->file());
  EXPECT_FALSE(partnerOnly->camera());
}

TEST(HostCapabilityTest, StatusBitsInfoTextsAndConnectAnswers) {
  struct Bits {
    qint64 code;
    bool qflEnabled, qflWorking, fncEnabled, fncWorking, extend, exitOne;
  };
  const Bits bits[] = {
      {0x300000, false, false, true, false, false, false},
      {0x380000, true, true, true, false, false, false},
      {0x500000, false, false, true, true, false, false},
      {0x200000, false, false, false, false, false, false},
      {0x44000, false, false, false, false, true, true},
  };
  for (const Bits& row : bits) {
    SCOPED_TRACE(row.code);
    VNHost host;
    host.statusCode = row.code;
    EXPECT_EQ(host.isQflPluginEnabled(), row.qflEnabled);
    EXPECT_EQ(host.isQflPluginWorking(), row.qflWorking);
    EXPECT_EQ(host.isFncPluginEnabled(), row.fncEnabled);
    EXPECT_EQ(host.isFncPluginWorking(), row.fncWorking);
    EXPECT_EQ(host.isSupportExtendScreen(), row.extend);
    EXPECT_EQ(host.isSupportExitSpecifyRemote(), row.exitOne);
  }

  const auto host = VNHost::fromRemotesJson(cbor(R"({"remote_id":"7","info":{
      "contactemail":"vnrc_windows","memory":"16 GB","base_board":"B","cpu":"C",
      "network_adapter":"N","video_controller":"V","disk_drive":"D","pc_name":"info-pc"}})"));
  EXPECT_FALSE(host->isWindowsPersonalClient()) << "the same letters in lower case";
  EXPECT_EQ((QStringList{host->memory(), host->baseBoard(), host->cpu(), host->networkAdapter(),
                         host->videoController(), host->diskDrive(), host->pcNameText()}),
            (QStringList{u"16 GB"_s, u"B"_s, u"C"_s, u"N"_s, u"V"_s, u"D"_s, u"info-pc"_s}));
  EXPECT_EQ(host->version(), u""_s);
  host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(u"1"_s, cbor(R"({"version":"8.1"})"));
  EXPECT_EQ(host->version(), u"8.1"_s) << "the partner-ID state stands in";
  host->pcName = u"own-pc"_s;
  EXPECT_EQ(host->pcNameText(), u"own-pc"_s);
  EXPECT_FALSE(host->isSupportFncPlugin());
  host->plugins = cbor(R"({"fnc_plugin":{}})").toMap();
  EXPECT_TRUE(host->isSupportFncPlugin());
  EXPECT_FALSE(host->isSupportQflPlugin());
  EXPECT_EQ(host->backgroundImageUrl(), u""_s);
  EXPECT_FALSE(host->remoteWakeupNeedPwd());
  host->wakeupRemoteStatus = cbor(R"({"need_pwd":true})").toMap();
  EXPECT_TRUE(host->remoteWakeupNeedPwd());

  EXPECT_EQ(host->clientIdText(), u""_s);
  EXPECT_FALSE(host->isClip());
  EXPECT_EQ(ExtensionExpressOnVNHost::targetPlatform(*host), u""_s);
  host->state = HostStateInfo::fromStateJson(cbor(R"({"osname":{"platform":"linux"}})"));
  EXPECT_EQ(ExtensionExpressOnVNHost::targetPlatform(*host), u"linux"_s) << "no connect answer";
  ExpressInfo answer;
  answer.target = u"window"_s;
  answer.clientid = u"c9"_s;
  answer.isClip = true;
  host->expressInfo = answer;
  EXPECT_EQ(ExtensionExpressOnVNHost::targetPlatform(*host), u"windows"_s);
  host->expressInfo->target.clear();
  EXPECT_EQ(ExtensionExpressOnVNHost::targetPlatform(*host), u"linux"_s) << "an empty target";
  EXPECT_EQ(host->clientIdText(), u"c9"_s);
  EXPECT_TRUE(host->isClip());
  EXPECT_FALSE(host->isDragdrop());
  EXPECT_TRUE(ExtensionExpressOnVNHost::creditPublicKey(*host).isEmpty());
  EXPECT_TRUE(ExtensionExpressOnVNHost::creditRemoteKeyEntries(*host).isEmpty());
  EXPECT_FALSE(ExtensionExpressOnVNHost::creditApplySuccess(*host));
}

TEST(HostCapabilityTest, AddressInfoGettersNeedEveryLevel) {
  VNHost host;
  const QLocale english(QLocale::English);
  EXPECT_FALSE(host.getNetP2pServer(english));
  EXPECT_FALSE(host.serverLevel());
  host.remoteAddrInfo = RemoteAddrInfo::fromJson(cbor(R"({"level":"gold"})"));
  EXPECT_EQ(host.serverLevel(), u"gold"_s);
  EXPECT_FALSE(host.controlIp()) << "no network info";
  host.remoteAddrInfo = RemoteAddrInfo::fromJson(cbor(R"({"network":{
      "p2p_server":{"zh_cn":"华东","en":"East"},
      "control":{"ip_addr":"1.1.1.1","isp":{"zh_cn":"电信","en":"Telecom"}},
      "remote":{"ip_addr":"2.2.2.2"}}})"));
  EXPECT_EQ(host.getNetP2pServer(english), u"East"_s);
  EXPECT_EQ(host.getControlLsp(QLocale(QLocale::Chinese, QLocale::China)), u"电信"_s);
  EXPECT_EQ(host.controlIp(), u"1.1.1.1"_s);
  EXPECT_EQ(host.remoteIp(), u"2.2.2.2"_s);
  EXPECT_FALSE(host.getRemoteLsp(english)) << "no carrier for the remote side";
}

TEST(HostListRequestTest, TheSearchSendsItsKeywordLastAndTheTreeItsMarker) {
  const auto queryOf = [](const HostRequest& request) {
    QStringList pairs;
    const QCborMap params = request.getParams().value_or(QCborMap());
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
      pairs << it.key().toString() + u'=' + it.value().toString();
    }
    return pairs.join(u'&');
  };
  EXPECT_EQ(queryOf(SearchRemotesRequest(u"ab"_s, 50)),
            u"with_license=0&version=v2&new_server=1&offset=0&limit=50&keyword=ab"_s);
  EXPECT_EQ(queryOf(SearchRemotesRequest(u""_s, 5)),
            u"with_license=0&version=v2&new_server=1&offset=0&limit=5"_s);
  EXPECT_EQ(GroupTraverseRequest(1000, 5000).getHeaders(),
            (QCborMap{{u"Content-Range"_s, u"row offset-limit/total"_s}}));
}

TEST(HostEnumTextTest, EnumsWriteTypeAndValue) {
  EXPECT_EQ(enumText(SystemType::windows), u"SystemType.windows"_s);
  EXPECT_EQ(enumText(SystemType::pexaw7), u"SystemType.pexaw7"_s);
  EXPECT_EQ(static_cast<int>(SystemType::macos), 2) << "the desktop systems come first";
  EXPECT_EQ(static_cast<int>(OperateMethod::kvmDelete), 2);
  EXPECT_EQ(enumText(OperateMethod::kvmPost), u"OperateMethod.kvmPost"_s);
  EXPECT_EQ(enumText(HostRequestType::newServer), u"HostRequestType.newServer"_s);
  EXPECT_EQ(enumText(HostLoginType::creditPwd), u"HostLoginType.creditPwd"_s);
  EXPECT_EQ(enumText(SysOperation::reboot), u"SysOperation.reboot"_s);
  EXPECT_EQ(enumText(RemoteType::hostList), u"RemoteType.hostList"_s);
  EXPECT_EQ(enumText(RemoteVirtualScreenType::del), u"RemoteVirtualScreenType.del"_s);
  EXPECT_EQ(enumText(OhosDeviceType::tablet), u"OhosDeviceType.tablet"_s);
  EXPECT_EQ(enumText(HostType::stdApi), u"HostType.stdApi"_s);
  EXPECT_TRUE(ExpressError(ExpressErrorType::remoteAddrFail)
                  .toString()
                  .startsWith(u"ExpressError(type: ExpressErrorType.remoteAddrFail, errCode: "_s));
}

}  // namespace
