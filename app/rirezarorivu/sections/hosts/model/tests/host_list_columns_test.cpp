#include <gtest/gtest.h>

#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "device_column_type.h"
#include "device_list_filters.h"
#include "hosts_model_fixture.h"
#include "l10n.h"
#include "vn_host_mgr.h"
#include "vn_host_view_model_extension.h"

using namespace Qt::Literals::StringLiterals;
using hosts_test::cborObject;

namespace {

using Col = DeviceColumnType;

std::shared_ptr<VNHost> hostOf(const char* json) { return VNHost::fromRemotesJson(cborObject(json)); }

std::shared_ptr<VNHost> partnerHost(const QString& fastcode) {
  return VNHost::fromFastCodeRecodeJson(fastcode, cborObject(R"({"memo":"m","record_id":"1"})"));
}

TEST(ColumnWidthTest, TheRoomIsSharedExactlyOrEveryColumnKeepsItsBase) {
  struct Case {
    QList<Col> columns;
    double width;
    bool operate;
    QList<double> expected;
  };
  const Case cases[] = {
      {{Col::name, Col::memo, Col::group}, 1000, false, {366, 346, 288}},
      {{Col::name, Col::memo, Col::group}, 1000, true, {333, 313, 254}},
      {{Col::name, Col::memo, Col::group}, 620, false, {240, 220, 160}},
      {{Col::name, Col::memo, Col::group}, 500, true, {240, 220, 160}},
      {{Col::name}, 301, false, {301}},
  };
  for (const Case& c : cases) {
    const auto widths = DeviceColumnTypeUtils::calculateDeviceListWidth(c.columns, c.width, c.operate);
    QList<double> got;
    for (const Col column : c.columns) got.append(widths.value(column));
    EXPECT_EQ(got, c.expected) << c.width << (c.operate ? " with operate" : "");
  }
  EXPECT_TRUE(DeviceColumnTypeUtils::calculateDeviceListWidth({}, 1000, false).isEmpty());
}

TEST(ColumnListTest, ListsTitlesAndMemberNames) {
  EXPECT_EQ(DeviceColumnTypeUtils::getAllColumnTypeList().size(), 9);
  EXPECT_FALSE(DeviceColumnTypeUtils::configColumnTypeList().contains(Col::name));
  EXPECT_EQ(DeviceColumnTypeUtils::configColumnTypeList().size(), 8);
  EXPECT_EQ(DeviceColumnTypeUtils::defaultColumnTypeList(), QList<Col>{Col::name});
  const auto& english = lookupAppLocalizations(vn::l10n::Locale(u"en"_s));
  EXPECT_EQ(DeviceColumnTypeExt::columnName(Col::memo, english), u"Note"_s);
  EXPECT_EQ(DeviceColumnTypeExt::columnName(Col::lastOnlineTime, english), u"Login Time"_s);
  for (const Col column : DeviceColumnTypeUtils::getAllColumnTypeList()) {
    EXPECT_EQ(DeviceColumnTypeExt::fromMemberName(DeviceColumnTypeExt::memberName(column)), column);
  }
  EXPECT_FALSE(DeviceColumnTypeExt::fromMemberName(u"bogus"_s));
}

TEST(ColumnTextTest, EachColumnShowsItsFieldOrADash) {
  const auto full = hostOf(R"({"remote_id":"1","mac":"aa-bb-cc-dd-ee-ff",
      "info":{"name":"pc","description":"","version":""},
      "state":{"state":true,"ip":"10.0.0.1","login_time":1704164640}})");
  const auto empty = hostOf(R"({"remote_id":"2"})");
  struct Case {
    Col column;
    std::shared_ptr<VNHost> host;
    QString expected;
  };
  const QString loginText =
      QDateTime::fromSecsSinceEpoch(1704164640).toString(u"yyyy-MM-dd HH:mm"_s);
  const Case cases[] = {
      {Col::macAddress, full, u"AA:BB:CC:DD:EE:FF"_s},
      {Col::macAddress, empty, u"-"_s},
      {Col::name, full, u"pc"_s},
      {Col::name, empty, u"-"_s},
      {Col::name, partnerHost(u"123456789"_s), u"123 456 789"_s},
      {Col::memo, empty, u"-"_s},
      {Col::memo, partnerHost(u"123456789"_s), u"m"_s},
      {Col::lastLoginIP, full, u"10.0.0.1"_s},
      {Col::lastOnlineTime, full, loginText},
      {Col::lastOnlineTime, empty, u"-"_s},
      {Col::vornicVersion, empty, u""_s},
      {Col::operate, full, u""_s},
      {Col::group, empty, u"-"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceItemUtils::getDeviceDetailItemText(c.column, c.host), c.expected)
        << DeviceColumnTypeExt::memberName(c.column).toStdString();
  }
}

TEST(ColumnTextTest, TheGroupColumnJoinsTheHostsGroups) {
  VNHostMgr mgr;
  mgr._handleRemotes(cborObject(R"({"remotes":[{"remote_id":"1","info":{"tag_ids":"10,11"}},
      {"remote_id":"2","info":{"tag_ids":"12"}}],"total":2})"));
  mgr._handleGroups(cborObject(R"({"tags":[
      {"tag_id":"10","parent_id":"","order_id":1,"name":"A","remote_ids":["1"]},
      {"tag_id":"11","parent_id":"","order_id":2,"name":"B","remote_ids":["1"]},
      {"tag_id":"12","parent_id":"","order_id":3,"name":"C"}]})"));
  EXPECT_EQ(DeviceItemUtils::getDeviceDetailItemText(Col::group, mgr.hostGroupGetHost(u"1"_s)), u"A,B"_s);
  EXPECT_EQ(DeviceItemUtils::getDeviceDetailItemText(Col::group, mgr.hostGroupGetHost(u"2"_s)), u"-"_s);
}

TEST(FilterGroupTest, TheTwoGroupsAndTheirLabels) {
  const auto& groups = DeviceFilters::allFilterList();
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups.at(0).filterType, DeviceFilterType::state);
  EXPECT_EQ(groups.at(0).itemsPerRow, 2);
  EXPECT_EQ(groups.at(1).filterType, DeviceFilterType::os);
  EXPECT_EQ(groups.at(1).itemsPerRow, 3);
  ASSERT_EQ(groups.at(1).items.size(), 6);
  EXPECT_EQ(groups.at(1).items.at(1).displayLabel(l10n()), u"macOS"_s) << "a fixed name";
  EXPECT_EQ(std::get<SystemType>(groups.at(1).items.at(5).value), SystemType::kvm);
  EXPECT_EQ(groups.at(1).items.at(5).displayLabel(l10n()), l10n().smartHardware());
  EXPECT_EQ(groups.at(0).items.at(0).displayLabel(l10n()), l10n().online());
  EXPECT_EQ(std::get<bool>(groups.at(0).items.at(1).value), false);
  const auto& english = lookupAppLocalizations(vn::l10n::Locale(u"en"_s));
  EXPECT_EQ(groups.at(0).displayName(english), u"Device status"_s);
  EXPECT_EQ(DeviceFilterModel{}.displayLabel(l10n()), u""_s);
}

TEST(CapabilityRulesTest, ControlFileAndFlashTransferRules) {
  const auto onlineWin = hostOf(
      R"({"remote_id":"1","info":{"os":"windows"},"state":{"state":true,"osname":{"desktop":true}}})");
  const auto self = hostOf(
      R"({"remote_id":"-1","info":{"os":"windows"},"state":{"state":true,"osname":{"desktop":true}}})");
  const auto ios = hostOf(
      R"({"remote_id":"3","info":{"os":"ios"},"state":{"state":true,"osname":{"desktop":true}}})");
  const auto macOld = hostOf(R"({"remote_id":"4","statuscode":4,"info":{"os":"darwin"}})");
  const auto macNew = hostOf(R"({"remote_id":"5","statuscode":32768,"info":{"os":"darwin"}})");
  const auto noCode = hostOf(R"({"remote_id":"6","info":{"os":"windows"}})");
  const auto partner = partnerHost(u"123456789"_s);
  using namespace VNHostViewModelExtension;

  EXPECT_TRUE(supportControl(*onlineWin));
  EXPECT_FALSE(supportControl(*self)) << "never this PC";
  EXPECT_TRUE(supportControl(*partner)) << "a partner-ID host even offline";
  EXPECT_FALSE(supportControl(*noCode)) << "offline";
  EXPECT_TRUE(supportFile(*onlineWin));
  EXPECT_FALSE(supportFile(*ios)) << "iOS never, even online";
  EXPECT_TRUE(supportFile(*partner));

  EXPECT_TRUE(isSupportFileFlash(*macOld));
  EXPECT_FALSE(canSetFileFlash(*macOld)) << "without bit 0x8000";
  EXPECT_TRUE(canSetFileFlash(*macNew));
  EXPECT_FALSE(_isSupportFileFlashForVersion(*noCode)) << "no status code";
  EXPECT_FALSE(isSupportFileFlash(*self));
  EXPECT_FALSE(isSupportFileFlash(*partner));
  EXPECT_FALSE(isSupportFileFlash(*ios));

  EXPECT_FALSE(isFileFlashHost(*macNew)) << "no flash-transfer host without a source";
  setFileFlashRemoteIdSource([] { return std::optional<QString>(u"5"_s); });
  EXPECT_TRUE(isFileFlashHost(*macNew));
  EXPECT_FALSE(isFileFlashHost(*macOld));
  setFileFlashRemoteIdSource({});

  EXPECT_EQ(showFastcode(*partner), u"123 456 789"_s);
  EXPECT_TRUE(isSystemType(*macNew, SystemType::macos));
  EXPECT_FALSE(isSystemType(*macNew, SystemType::windows));
}

TEST(CapabilityRulesTest, SystemGlyphs) {
  struct Case {
    const char* os;
    int glyph;
  };
  const Case cases[] = {{"windows", 59026}, {"linux", 59025},  {"darwin", 58956},
                        {"ios", 59027},     {"android", 59028}, {"harmony", 59205},
                        {"pexakvm", 59024}, {"pexaw7", 59024},  {"beos", 59026}};
  for (const Case& c : cases) {
    const auto host = hostOf(QStringLiteral(R"({"remote_id":"1","info":{"os":"%1"}})")
                                 .arg(QLatin1String(c.os))
                                 .toUtf8());
    EXPECT_EQ(VNHostViewModelExtension::osIconData(*host), c.glyph) << c.os;
  }
  EXPECT_EQ(VNHostViewModelExtension::osIconData(*partnerHost(u"1"_s)), 59189);
  const auto harmonyState = hostOf(
      R"({"remote_id":"1","info":{"os":"windows"},"state":{"state":true,"osname":{"platform":"ohos"}}})");
  EXPECT_EQ(VNHostViewModelExtension::osIconData(*harmonyState), 59205);
}

}  // namespace
