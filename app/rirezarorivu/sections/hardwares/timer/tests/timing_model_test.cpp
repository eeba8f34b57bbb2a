// The timer model's conversions between the device's UTC minutes and day masks and the PC's local
// ones, at fixed offsets, and the texts built from a model.

#include <gtest/gtest.h>

#include <stdexcept>

#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "l10n_locale.h"
#include "timing_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The offset source is shared by the whole process, so each test that converts sets its own offset
// and TearDown clears it.
class TimingModelTest : public ::testing::Test {
 protected:
  // An empty function takes the fixed offset out, so it doesn't reach the next test.
  void TearDown() override { PlugTimingTimeUtils::setRawOffsetSourceForTesting({}); }
  // Minutes to add to UTC: 480 for UTC+8, -300 for UTC-5. The value is captured by copy, because
  // the source is called after this function has returned.
  static void offset(int minutes) {
    PlugTimingTimeUtils::setRawOffsetSourceForTesting([minutes] { return minutes; });
  }
  // A record as the device keeps it: `time` in minutes of the UTC day, `repeat` with one bit per
  // day, Sunday as bit 0 and Saturday as bit 6. Without an id the record's timerId stays empty.
  static PlugTimer timer(qint64 time, qint64 repeat, std::optional<qint64> id = std::nullopt) {
    PlugTimer record;
    record.time = time;
    record.repeat = repeat;
    record.action = 1;
    record.enabled = 1;
    record.timerId = id;
    return record;
  }
  const AppLocalizations& en = lookupAppLocalizations(vn::l10n::Locale(u"en"_s));
  const AppLocalizations& zh = lookupAppLocalizations(vn::l10n::Locale(u"zh"_s));
};

// One row holds both ends of a conversion. When the time crosses midnight, the mask has to move by
// a day with it, round the end of the week.
struct Conversion {
  int offset;
  int deviceTime;
  int deviceMask;
  int localHour;
  int localMinute;
  int localMask;
};

// Going forward, 1320 + 480 = 1800 is past 1440, so the time is 360 and the mask moves up a day, 2
// to 4; Saturday's 64 wraps to Sunday's 1. Going back, 60 - 300 = -240 becomes 1200, 20:00, and
// Sunday's 1 wraps to Saturday's 64.
TEST_F(TimingModelTest, DeviceTimersShowInLocalTimeAndGoBackUnchanged) {
  const Conversion cases[] = {
      {480, 1320, 2, 6, 0, 4},     // UTC Monday 22:00 is Tuesday 06:00 at UTC+8
      {480, 1200, 64, 4, 0, 1},    // UTC Saturday 20:00 is Sunday 04:00
      {480, 930, 0, 23, 30, 0},    // a one-time timer keeps its mask 0
      {-300, 60, 2, 20, 0, 1},     // UTC Monday 01:00 is Sunday 20:00 at UTC-5
      {-300, 60, 1, 20, 0, 64},    // UTC Sunday 01:00 is Saturday 20:00
      {0, 735, 42, 12, 15, 42},    // no offset, nothing moves
      {-300, 600, 127, 5, 0, 127}, // every day stays every day
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " time " << c.deviceTime << " mask " << c.deviceMask);
    // Stays in force for the whole round trip; both directions must use the same offset to cancel
    // out.
    offset(c.offset);
    const TimingModel model = TimingModelConverter::fromPlugTimer(timer(c.deviceTime, c.deviceMask, 9));
    EXPECT_EQ(model.hour, c.localHour);
    EXPECT_EQ(model.minute, c.localMinute);
    EXPECT_EQ(model.repeatValue(), c.localMask);
    EXPECT_EQ(model.serverTimerId, 9);
    // Uploading the local values lands on the device's again.
    const TimingModelConverter::UploadParams upload = TimingModelConverter::buildUploadParams(model);
    EXPECT_EQ(upload.time, c.deviceTime);
    EXPECT_EQ(upload.repeat, c.deviceMask);
    // The second way back, as a complete record, must agree with the upload values.
    const PlugTimer back = TimingModelConverter::toPlugTimer(model);
    EXPECT_EQ(back.time, c.deviceTime);
    EXPECT_EQ(back.repeat, c.deviceMask);
  }
}

// These models don't come from a device record, so the results rest on the local hour, minute and
// days alone.
TEST_F(TimingModelTest, UploadsCrossTheDayLineBothWays) {
  offset(480);
  // Local Sunday 02:00 at UTC+8 is UTC Saturday 18:00.
  TimingModel sunday = TimingModel::once().copyWith({.hour = 2, .minute = 0, .selectedWeeks = QSet{WeekType::Sunday}});
  // 120 - 480 = -360, plus 1440 is 1080, one day earlier; Sunday's bit 1 wraps to Saturday's 64.
  EXPECT_EQ(TimingModelConverter::buildUploadParams(sunday).time, 1080);
  EXPECT_EQ(TimingModelConverter::buildUploadParams(sunday).repeat, 64);
  // Local Tuesday 06:00 uploads as UTC Monday 22:00; 12:00 without days as 04:00, mask 0.
  TimingModel tuesday = TimingModel::once().copyWith({.hour = 6, .minute = 0, .selectedWeeks = QSet{WeekType::Tuesday}});
  // 360 - 480 = -120, plus 1440 is 1320, and Tuesday's 4 moves down to Monday's 2.
  EXPECT_EQ(TimingModelConverter::buildUploadParams(tuesday).time, 1320);
  EXPECT_EQ(TimingModelConverter::buildUploadParams(tuesday).repeat, 2);
  // once() stands at 12:00 with no days: 720 - 480 = 240. With no days chosen there is no mask to
  // move.
  EXPECT_EQ(TimingModelConverter::buildUploadParams(TimingModel::once()).time, 240);
  EXPECT_EQ(TimingModelConverter::buildUploadParams(TimingModel::once()).repeat, 0);
  // At UTC-5 a local Saturday 22:00 is UTC Sunday 03:00.
  offset(-300);
  TimingModel saturday =
      TimingModel::once().copyWith({.hour = 22, .minute = 0, .selectedWeeks = QSet{WeekType::Saturday}});
  // 1320 + 300 = 1620, minus 1440 is 180, one day later; Saturday's 64 wraps to Sunday's 1.
  EXPECT_EQ(TimingModelConverter::buildUploadParams(saturday).time, 180);
  EXPECT_EQ(TimingModelConverter::buildUploadParams(saturday).repeat, 1);
}

// 255 is the seven days, 127, plus bit 7, which belongs to no day. The days shown leave that bit
// out, but the raw mask is kept so that switching the timer off doesn't change what the device had
// stored.
TEST_F(TimingModelTest, AMaskWithHighBitsShowsItsDaysAndGoesBackRaw) {
  offset(480);
  const TimingModel model = TimingModelConverter::fromPlugTimer(timer(600, 255, 3));
  EXPECT_EQ(model.repeatValue(), 127);
  EXPECT_EQ(model.serverRepeat, 255);
  TimingModel off = model;
  // Just the switch changes, so time, mask and id must return as they came.
  off.isEnabled = false;
  const PlugTimer back = TimingModelConverter::toPlugTimer(off);
  EXPECT_EQ(back.repeat, 255);
  EXPECT_EQ(back.time, 600);
  EXPECT_EQ(back.enabled, 0);
  EXPECT_EQ(back.timerId, 3);
}

TEST_F(TimingModelTest, SortingIsByLocalTimeAndStable) {
  offset(480);
  // 23:30 UTC is 07:30 at UTC+8 and comes before 10:00 local (02:00 UTC).
  QList<PlugTimer> records{timer(120, 0, 1), timer(1410, 0, 2), timer(120, 4, 3)};
  const QList<TimingModel> list = TimingModelConverter::fromPlugTimerList(records);
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list.at(0).timeString(), u"07:30"_s);
  EXPECT_EQ(list.at(1).serverTimerId, 1);
  EXPECT_EQ(list.at(2).serverTimerId, 3) << "equal times keep the device's order";
}

TEST_F(TimingModelTest, BitIndexOutsideTheWeekIsRefused) {
  EXPECT_EQ(WeekTypeStaticMethods::fromBitIndex(0), WeekType::Sunday);
  EXPECT_EQ(WeekTypeStaticMethods::fromBitIndex(6), WeekType::Saturday);
  // The nearest values on either side of the valid range 0 to 6.
  for (int bad : {7, -1}) {
    try {
      WeekTypeStaticMethods::fromBitIndex(bad);
      // Reached when the call above returns instead of throwing; without it a missing exception
      // would pass unnoticed.
      ADD_FAILURE() << "no error for " << bad;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()), "Invalid bit index: " + std::to_string(bad));
    }
  }
  EXPECT_EQ(WeekTypeUtils::list().size(), 7);
  EXPECT_EQ(WeekTypeUtils::list().first(), WeekType::Sunday);
}

// A copy can switch a timer off but not on. Days left out of the changes keep the current ones,
// while an empty set that is given removes them all, and a repeating timer without days is turned
// off.
TEST_F(TimingModelTest, CopyingWithNoDaysTurnsTheTimerOff) {
  // 0b0101010 is 42: Monday, Wednesday and Friday.
  TimingModel model = TimingModel::fromRepeatValue(1, 8, true, 5, 0b0101010);
  EXPECT_TRUE(model.copyWith({.selectedWeeks = QSet{WeekType::Monday}}).isEnabled);
  EXPECT_TRUE(model.copyWith().isEnabled);
  EXPECT_FALSE(model.copyWith({.selectedWeeks = QSet<WeekType>{}}).isEnabled);
  model.isEnabled = false;
  EXPECT_FALSE(model.copyWith({.selectedWeeks = QSet{WeekType::Monday}}).isEnabled) << "never switched on by a copy";
}

// Two models are equal when what the user sees is equal; the device's raw time, mask and id are
// carried along without counting.
TEST_F(TimingModelTest, ServerFieldsTakeNoPartInEqualityOrHash) {
  TimingModel a = TimingModel::fromRepeatValue(1, 6, true, 0, 4);
  TimingModel b = a.copyWith({.serverRepeat = 2, .serverTime = 1320, .serverTimerId = 77});
  EXPECT_EQ(a, b);
  // Equal models must have equal hashes, or hashed containers would hold them twice.
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_NE(a, a.copyWith({.action = 0}));
  EXPECT_NE(a.hash(), a.copyWith({.minute = 1}).hash());
}

TEST_F(TimingModelTest, TextsOfAModel) {
  EXPECT_EQ(TimingModel::once().copyWith({.hour = 9, .minute = 5}).timeString(), u"09:05"_s);
  EXPECT_EQ(TimingModel::once().copyWith({.hour = 0, .minute = 0}).timeString(), u"00:00"_s);
  // No days gives the one-time text instead of an empty list.
  EXPECT_EQ(TimingModel::once().getRepeatDescription(en), en.onlyOnce());
  // Mask 4 is bit 2, Tuesday.
  EXPECT_EQ(TimingModel::fromRepeatValue(1, 6, true, 0, 4).getRepeatDescription(en), u"every Tuesday"_s);
  EXPECT_EQ(TimingModel::fromRepeatValue(1, 6, true, 0, 4).getRepeatDescription(zh), u"每周二"_s);
  // Monday, Wednesday, Friday.
  EXPECT_EQ(TimingModel::fromRepeatValue(1, 6, true, 0, 42).getRepeatDescription(zh), u"周一、 三、 五"_s);
  // With several days the first is written in full and the others short; in Chinese the others
  // lose the leading character of the first.
  EXPECT_EQ(TimingModel::fromRepeatValue(1, 6, true, 0, 42).getRepeatDescription(en), u"Monday、 Wed、 Fri"_s);
  // Mask 3 = 1 + 2 is Sunday and Monday. The days are kept in a QSet, which has no order of its
  // own, so the text has to list them in week order to stay the same from run to run.
  EXPECT_EQ(TimingModel::fromRepeatValue(0, 7, false, 3, 3).toString(),
            u"TimingModel(hour: 7, minute: 3, selectedWeeks: {Sunday, Monday}, isEnabled: false, action: 0, "
            "repeatValue: 3)"_s);
}

}  // namespace
