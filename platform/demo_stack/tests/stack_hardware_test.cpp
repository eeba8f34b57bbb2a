// The back-end commands behind `demo-stack hardware switch|led|answer`: the device, outlet, state,
// light and scripted answer as the simulator takes them, for the stack's account, and the arguments
// refused with the usage.

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include "stack_hardware.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::demo_stack::hardwareBackendCommand;

// Feeds hardwareBackendCommand a list of words that starts with a verb, an account and a place for
// the error text, then checks the JSON object it builds or its refusal. Accepted words come back
// as typed values: outlets, delays and seconds as numbers, on and off as 1 and 0 or as booleans
// depending on the verb. The result may be empty, so the tests assert it first, printing the
// error, and read its members afterwards. The account appears as userid in the commands that carry
// one. Refused words give an empty result, and one table also pins the usage text.
TEST(StackHardwareTest, ASwitchNamesTheDeviceOutletStateAndAccount) {
  QString error;
  const auto on = hardwareBackendCommand({u"switch"_s, u"H4B2A0007001"_s, u"0"_s, u"on"_s}, u"300001"_s, &error);
  ASSERT_TRUE(on) << error.toStdString();
  // Comparing whole objects catches an extra member or a wrong type as well as a wrong value: an
  // outlet sent as the text "0" would fail here. The order of the members plays no part.
  EXPECT_EQ(*on, (QJsonObject{{u"cmd"_s, u"hardware.switch"_s}, {u"sn"_s, u"H4B2A0007001"_s}, {u"outlet"_s, 0},
                              {u"status"_s, 1}, {u"userid"_s, u"300001"_s}}));
  const auto off = hardwareBackendCommand({u"switch"_s, u"J5PA00007002"_s, u"3"_s, u"off"_s}, {}, &error);
  ASSERT_TRUE(off) << error.toStdString();
  EXPECT_EQ(off->value(u"outlet"_s).toInt(), 3);
  EXPECT_EQ(off->value(u"status"_s).toInt(), 0);
  // An empty account must leave the member out altogether; a userid holding an empty text would
  // fail this check.
  EXPECT_FALSE(off->contains(u"userid"_s));
}

TEST(StackHardwareTest, TheLightAndTheNextAnswerNameTheDevice) {
  QString error;
  const auto dark = hardwareBackendCommand({u"led"_s, u"H4B2A0007001"_s, u"off"_s}, u"300001"_s, &error);
  ASSERT_TRUE(dark) << error.toStdString();
  // The light travels in a hardware.state command as the number 0 or 1, while an outlet has its
  // own hardware.switch command.
  EXPECT_EQ(*dark, (QJsonObject{{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, u"H4B2A0007001"_s}, {u"led"_s, 0},
                                {u"userid"_s, u"300001"_s}}));
  EXPECT_EQ(hardwareBackendCommand({u"led"_s, u"H4B2A0007001"_s, u"on"_s}, {}, &error)->value(u"led"_s).toInt(), 1);
  // With a delay and nothing after it, the command has neither a code nor an api member, which the
  // whole-object comparison below proves.
  const auto held = hardwareBackendCommand({u"answer"_s, u"H4B2A0007001"_s, u"3000"_s}, u"300001"_s, &error);
  ASSERT_TRUE(held) << error.toStdString();
  EXPECT_EQ(*held, (QJsonObject{{u"cmd"_s, u"hardware.answer"_s}, {u"sn"_s, u"H4B2A0007001"_s}, {u"delayMs"_s, 3000},
                                {u"userid"_s, u"300001"_s}}));
  // The fourth word is the result code and becomes a number: "7" arrives as 7.
  const auto refused = hardwareBackendCommand({u"answer"_s, u"H4B2A0007001"_s, u"300"_s, u"7"_s}, {}, &error);
  ASSERT_TRUE(refused) << error.toStdString();
  EXPECT_EQ(refused->value(u"code"_s).toInt(), 7);
  // The words are read by position, so the code has to be given, here as 0, before a device api
  // can follow it.
  const auto timer = hardwareBackendCommand({u"answer"_s, u"H4B2A0007001"_s, u"300"_s, u"0"_s, u"plug_timer_set"_s}, {}, &error);
  ASSERT_TRUE(timer) << error.toStdString();
  EXPECT_EQ(timer->value(u"api"_s).toString(), u"plug_timer_set"_s);
  EXPECT_EQ(timer->value(u"code"_s).toInt(), 0);
  // The clock takes no serial number, and its command leaves the account out even though 300001 is
  // passed in.
  const auto later = hardwareBackendCommand({u"clock"_s, u"3900"_s}, u"300001"_s, &error);
  ASSERT_TRUE(later) << error.toStdString();
  EXPECT_EQ(*later, (QJsonObject{{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 3900}}));
  const auto garbage = hardwareBackendCommand({u"reply"_s, u"H4B2A0007001"_s, u"get_plug_status"_s, u"<html>"_s}, {}, &error);
  ASSERT_TRUE(garbage) << error.toStdString();
  // A reply becomes a rule nested in a script command. The serial number and the api move into the
  // field object as sn and _api, the body stays plain text that need not be JSON, and times is 1
  // when the word is left out.
  EXPECT_EQ(*garbage, (QJsonObject{{u"cmd"_s, u"script"_s},
                                   {u"rule"_s, QJsonObject{{u"path"_s, u"/plug"_s},
                                                           {u"field"_s, QJsonObject{{u"_api"_s, u"get_plug_status"_s},
                                                                                    {u"sn"_s, u"H4B2A0007001"_s}}},
                                                           {u"body"_s, u"<html>"_s},
                                                           {u"times"_s, 1}}}}));
  // The optional fifth word replaces the default: "3" gives times 3. Zero and words that are no
  // number are refused in the table of bad arguments.
  EXPECT_EQ(hardwareBackendCommand({u"reply"_s, u"H4B2A0007001"_s, u"get_plug_status"_s, u"{}"_s, u"3"_s}, {}, &error)
                ->value(u"rule"_s)[u"times"_s].toInt(),
            3);
}

TEST(StackHardwareTest, ArgumentsThatNameNoSwitchAreRefusedWithTheUsage) {
  // The rows cover missing and surplus words, an unknown verb, blank or empty serial numbers, and
  // numbers that are negative or not numeric. The states are literal words: "1" does not pass for
  // on, nor "0" for off. A reply needs an api that is not blank and a times of at least 1.
  const QList<QStringList> bad{
      {},
      {u"switch"_s},
      {u"switch"_s, u"H4B2A0007001"_s, u"0"_s},
      {u"switch"_s, u"H4B2A0007001"_s, u"0"_s, u"1"_s},
      {u"switch"_s, u"H4B2A0007001"_s, u"-1"_s, u"on"_s},
      {u"switch"_s, u"H4B2A0007001"_s, u"first"_s, u"on"_s},
      {u"switch"_s, u" "_s, u"0"_s, u"on"_s},
      {u"switch"_s, u"H4B2A0007001"_s, u"0"_s, u"on"_s, u"extra"_s},
      {u"toggle"_s, u"H4B2A0007001"_s, u"0"_s, u"on"_s},
      {u"led"_s, u"H4B2A0007001"_s},
      {u"led"_s, u"H4B2A0007001"_s, u"0"_s},
      {u"led"_s, u""_s, u"off"_s},
      {u"answer"_s, u"H4B2A0007001"_s},
      {u"answer"_s, u"H4B2A0007001"_s, u"-5"_s},
      {u"answer"_s, u"H4B2A0007001"_s, u"soon"_s},
      {u"answer"_s, u"H4B2A0007001"_s, u"300"_s, u"seven"_s},
      {u"answer"_s, u"H4B2A0007001"_s, u"300"_s, u"7"_s, u"plug_timer_set"_s, u"extra"_s},
      {u"clock"_s},
      {u"clock"_s, u"-1"_s},
      {u"clock"_s, u"soon"_s},
      {u"clock"_s, u"60"_s, u"H4B2A0007001"_s},
      {u"reply"_s, u"H4B2A0007001"_s, u"get_plug_status"_s},
      {u"reply"_s, u"H4B2A0007001"_s, u" "_s, u"x"_s},
      {u"reply"_s, u"H4B2A0007001"_s, u"get_plug_status"_s, u"x"_s, u"0"_s},
      {u"reply"_s, u"H4B2A0007001"_s, u"get_plug_status"_s, u"x"_s, u"twice"_s},
  };
  for (const QStringList& arguments : bad) {
    // A fresh text for each row, so a message left by an earlier row cannot satisfy the comparison
    // below.
    QString error;
    EXPECT_FALSE(hardwareBackendCommand(arguments, u"300001"_s, &error)) << arguments.join(u' ').toStdString();
    // The usage is compared word for word and is the same whichever verb failed, so a change to a
    // verb or its arguments in that text has to be made here too.
    EXPECT_EQ(error, u"hardware switch <serial number> <outlet from 0> on|off | led <serial number> on|off | "
                     u"answer <serial number> <delay ms> [result code [device api]] | clock <seconds> | isbind <code> [message] | simfail <iccid> | "
                     u"reply <serial number> <device api> <body> [times] | "
                     u"firmware <serial number> [<latest> [<notes> [<md5> [force]]]] | "
                     u"sensor <serial number> on|off [<model>] | tempfunc <serial number> <current 0|1> <next 0|1> | "
                     u"countdown <serial number> <outlet from 0> <seconds> on|off | outlets <serial number> <count>"_s);
  }
}

}  // namespace

namespace {

TEST(StackHardwareFirmwareTest, TheOfferedReleaseWithItsNotesOrNone) {
  QString error;
  // The literal holds a backslash followed by an n, as someone would type it on a command line.
  // The command must carry a real line break instead: One\nTwo becomes two lines in the
  // description.
  const auto offer = hardwareBackendCommand(
      {u"firmware"_s, u"H4B2A0007001"_s, u"2.2.0"_s, u"One\\nTwo"_s, u"abc"_s, u"force"_s}, u"300001"_s, &error);
  ASSERT_TRUE(offer) << error.toStdString();
  EXPECT_EQ(*offer, (QJsonObject{{u"cmd"_s, u"hardware.firmware"_s}, {u"sn"_s, u"H4B2A0007001"_s},
                                 {u"latest"_s, u"2.2.0"_s}, {u"description"_s, u"One\nTwo"_s}, {u"md5"_s, u"abc"_s},
                                 {u"isforce"_s, true}, {u"userid"_s, u"300001"_s}}));
  // The serial number alone is valid and means no release on offer, which shows as a missing
  // latest member.
  const auto none = hardwareBackendCommand({u"firmware"_s, u"H4B2A0007001"_s}, {}, &error);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->contains(u"latest"_s));
  // The last word must be exactly force; another word in its place refuses the whole command and
  // is not just ignored.
  EXPECT_FALSE(hardwareBackendCommand({u"firmware"_s, u"H4B2A0007001"_s, u"2.2.0"_s, u"x"_s, u"y"_s, u"later"_s}, {}, &error));
  EXPECT_FALSE(hardwareBackendCommand({u"firmware"_s}, {}, &error));
}


TEST(StackHardwareTest, TheNextIsBoundAnswerIsScriptedForAnyDevice) {
  QString error;
  // No serial number is taken here, so the command has no sn member. The code becomes the number
  // 429 and the message stays text.
  const auto tooMany = hardwareBackendCommand({u"isbind"_s, u"429"_s, u"TOO_MANY_REQUESTS"_s}, {}, &error);
  ASSERT_TRUE(tooMany) << error.toStdString();
  EXPECT_EQ(*tooMany, (QJsonObject{{u"cmd"_s, u"hardware.is_bind_answer"_s}, {u"code"_s, 429},
                                   {u"message"_s, u"TOO_MANY_REQUESTS"_s}}));
  // Refused are a missing code, a code that is no number, and a word too many after the message.
  for (const QStringList& bad : {QStringList{u"isbind"_s}, QStringList{u"isbind"_s, u"x"_s},
                                 QStringList{u"isbind"_s, u"5"_s, u"a"_s, u"b"_s}}) {
    EXPECT_FALSE(hardwareBackendCommand(bad, {}, &error)) << bad.join(u' ').toStdString();
  }
}

TEST(StackHardwareTest, TheSensorAndItsFirmwareFunctionAreSetBySerialNumber) {
  QString error;
  const auto pulled = hardwareBackendCommand({u"sensor"_s, u"J9PR00007003"_s, u"off"_s}, {}, &error);
  ASSERT_TRUE(pulled) << error.toStdString();
  // The sensor state is a boolean, unlike the led member, which uses 0 and 1 in the same
  // hardware.state command.
  EXPECT_EQ(*pulled, (QJsonObject{{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, u"J9PR00007003"_s}, {u"sensor"_s, false}}));
  // The model is an optional fourth word and is passed on as sensorModel.
  const auto configured = hardwareBackendCommand({u"sensor"_s, u"J9PR00007003"_s, u"on"_s, u"TH01"_s}, {}, &error);
  ASSERT_TRUE(configured);
  EXPECT_EQ(configured->value(u"sensorModel"_s).toString(), u"TH01"_s);
  // The two flags are given as 0 or 1, current before next, and become booleans: "0" and "1" give
  // false and true. A "2" is refused below.
  const auto flags = hardwareBackendCommand({u"tempfunc"_s, u"J9PR00007003"_s, u"0"_s, u"1"_s}, {}, &error);
  ASSERT_TRUE(flags);
  EXPECT_EQ(*flags, (QJsonObject{{u"cmd"_s, u"hardware.firmware"_s}, {u"sn"_s, u"J9PR00007003"_s},
                                 {u"cur_ver_temperature_humidity_func"_s, false},
                                 {u"next_ver_temperature_humidity_func"_s, true}}));
  // The words run outlet, seconds, state. The closing on or off is sent as the number action, so
  // off gives 0, and it may not be left out.
  const auto countdown = hardwareBackendCommand({u"countdown"_s, u"J5PA00007002"_s, u"3"_s, u"3930"_s, u"off"_s}, {}, &error);
  ASSERT_TRUE(countdown);
  EXPECT_EQ(*countdown, (QJsonObject{{u"cmd"_s, u"hardware.countdown"_s}, {u"sn"_s, u"J5PA00007002"_s},
                                     {u"outlet"_s, 3}, {u"seconds"_s, 3930}, {u"action"_s, 0}}));
  // This is a count and not an outlet number, so 0 is refused below although outlet 0 is valid for
  // a switch.
  const auto outlets = hardwareBackendCommand({u"outlets"_s, u"J9PR00007003"_s, u"64"_s}, u"300001"_s, &error);
  ASSERT_TRUE(outlets);
  EXPECT_EQ(*outlets, (QJsonObject{{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, u"J9PR00007003"_s},
                                   {u"outletcount"_s, 64}, {u"userid"_s, u"300001"_s}}));
  for (const QStringList& bad : {QStringList{u"countdown"_s, u"J5PA00007002"_s, u"3"_s, u"-1"_s, u"off"_s},
                                 QStringList{u"outlets"_s, u"J9PR00007003"_s, u"0"_s},
                                 QStringList{u"outlets"_s, u"J9PR00007003"_s, u"many"_s},
                                 QStringList{u"outlets"_s, u"J9PR00007003"_s},
                                 QStringList{u"countdown"_s, u"J5PA00007002"_s, u"3"_s, u"60"_s},
                                 QStringList{u"sensor"_s, u"J9PR00007003"_s}, QStringList{u"sensor"_s, u"J9PR00007003"_s, u"yes"_s},
                                 QStringList{u"tempfunc"_s, u"J9PR00007003"_s, u"1"_s},
                                 QStringList{u"tempfunc"_s, u"J9PR00007003"_s, u"2"_s, u"0"_s}}) {
    EXPECT_FALSE(hardwareBackendCommand(bad, {}, &error)) << bad.join(u' ').toStdString();
  }
}

TEST(StackHardwareTest, ACardIsFailedByItsIccid) {
  QString error;
  // The card number stays text. Its 20 digits exceed the range of a signed 64-bit integer, and a
  // floating-point JSON number would lose the last ones.
  const auto fail = hardwareBackendCommand({u"simfail"_s, u"89860012345670007101"_s}, {}, &error);
  ASSERT_TRUE(fail) << error.toStdString();
  EXPECT_EQ(*fail, (QJsonObject{{u"cmd"_s, u"hardware.sim_fail"_s}, {u"iccid"_s, u"89860012345670007101"_s}}));
  // Exactly one word must follow the verb: none is refused, and so are two.
  EXPECT_FALSE(hardwareBackendCommand({u"simfail"_s}, {}, &error));
  EXPECT_FALSE(hardwareBackendCommand({u"simfail"_s, u"1"_s, u"2"_s}, {}, &error));
}

}  // namespace
