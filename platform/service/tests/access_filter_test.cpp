// The restrictions the service stand-in enforces: what update_config(3) took from the
// configuration decides, later edits count only after the next reload.
#include <gtest/gtest.h>

#include "access_filter.h"
#include "ini_file.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_standin::AccessFilter;
using vn::service_standin::IniFile;

namespace {

TEST(AccessFilterTest, TheListInForceAndThePeriodsDecideAsOfTheLastReload) {
  IniFile config;
  AccessFilter filter;
  EXPECT_TRUE(filter.allows(u"10.0.0.5"_s, u"09:00"_s)) << "nothing loaded: nothing refused";
  config.setValue(u"Security"_s, u"Enable"_s, u"1"_s);
  config.setValue(u"Security"_s, u"switch"_s, u"0"_s);
  config.setValue(u"Security"_s, u"blacklist"_s, u"10.0.0.5,10.0.0.7"_s);
  config.setValue(u"Security"_s, u"whitelist"_s, u"10.0.0.6"_s);
  EXPECT_TRUE(filter.allows(u"10.0.0.5"_s, u"09:00"_s)) << "not reloaded yet";
  filter.reload(config);
  EXPECT_FALSE(filter.allows(u"10.0.0.5"_s, u"09:00"_s));
  EXPECT_TRUE(filter.allows(u"10.0.0.6"_s, u"09:00"_s));
  config.setValue(u"Security"_s, u"switch"_s, u"1"_s);
  filter.reload(config);
  EXPECT_TRUE(filter.allows(u"10.0.0.6"_s, u"09:00"_s));
  EXPECT_FALSE(filter.allows(u"10.0.0.8"_s, u"09:00"_s)) << "the whitelist refuses the others";
  config.setValue(u"Security"_s, u"Enable"_s, u"0"_s);
  config.setValue(u"Security"_s, u"EnableLimitLoginAccess"_s, u"1"_s);
  config.setValue(u"Security"_s, u"limitloginaccesstime"_s, u"08:30:00-12:00:00;22:00:00-23:59:00"_s);
  filter.reload(config);
  struct Case {
    QString time;
    bool allowed;
  };
  for (const Case& c : {Case{u"08:29"_s, true}, Case{u"08:30"_s, false}, Case{u"11:59"_s, false}, Case{u"12:00"_s, true},
                        Case{u"22:10"_s, false}, Case{u"bad"_s, true}}) {
    EXPECT_EQ(filter.allows(u"10.0.0.8"_s, c.time), c.allowed) << c.time.toStdString();
  }
  EXPECT_EQ(filter.reloads(), 3);
}

// A controller's request: remote assistance, the IP filter and two-factor verification each refuse
// it as of their own reload, in that order of precedence.
TEST(AccessFilterTest, ARequestIsRefusedByEachSettingAsOfItsOwnReload) {
  IniFile config;
  AccessFilter filter;
  EXPECT_EQ(filter.refusal(u"10.0.0.5"_s, u"09:00"_s, {}, u"1234"_s), QString()) << "by default a request is offered";
  config.setValue(u"Security"_s, u"HarassOption"_s, u"0"_s);
  config.setValue(u"Security"_s, u"code_access_request"_s, u"1"_s);
  config.setValue(u"Security"_s, u"Enable"_s, u"1"_s);
  config.setValue(u"Security"_s, u"switch"_s, u"0"_s);
  config.setValue(u"Security"_s, u"blacklist"_s, u"10.0.0.5"_s);
  EXPECT_EQ(filter.refusal(u"10.0.0.5"_s, u"09:00"_s, {}, u"1234"_s), QString()) << "not reloaded yet";
  filter.reloadAssistance(config);
  EXPECT_EQ(filter.refusal(u"10.0.0.6"_s, u"09:00"_s, u"1234"_s, u"1234"_s), u"assistance_off"_s);
  config.setValue(u"Security"_s, u"HarassOption"_s, u"1"_s);
  filter.reloadAssistance(config);
  filter.reload(config);
  EXPECT_EQ(filter.refusal(u"10.0.0.5"_s, u"09:00"_s, u"1234"_s, u"1234"_s), u"ip_filter"_s);
  EXPECT_EQ(filter.refusal(u"10.0.0.6"_s, u"09:00"_s, {}, u"1234"_s), QString()) << "two-factor not reloaded yet";
  filter.reloadDoubleVerification(config);
  struct Case {
    QString code;
    QString deviceCode;
    QString refusal;
  };
  for (const Case& c : {Case{{}, u"1234"_s, u"code_required"_s}, Case{u"9999"_s, u"1234"_s, u"code_wrong"_s},
                        Case{u"1234"_s, {}, u"code_wrong"_s}, Case{u"1234"_s, u"1234"_s, QString()}}) {
    EXPECT_EQ(filter.refusal(u"10.0.0.6"_s, u"09:00"_s, c.code, c.deviceCode), c.refusal) << c.code.toStdString();
  }
  // At the service's start every group is read.
  AccessFilter started;
  config.setValue(u"Security"_s, u"HarassOption"_s, u"0"_s);
  started.reloadAll(config);
  EXPECT_FALSE(started.assistance());
  EXPECT_TRUE(started.doubleVerification());
  EXPECT_FALSE(started.allows(u"10.0.0.5"_s, u"09:00"_s));
}

}  // namespace
