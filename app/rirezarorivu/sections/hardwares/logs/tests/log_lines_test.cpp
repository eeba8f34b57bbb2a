// The short texts of switch and alarm entries, the headings of a list, and the preview card.

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "electric_cards.h"
#include "electric_log_item_widget.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "log_lines.h"
#include "log_preview_section_card.h"
#include "pexa_theme_extension.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks the functions that turn log records into short texts, headings, month names, colours and
// heights, mostly by tables of inputs and expected results, and then the preview card that holds
// such an entry. The text functions are called directly with devices and records made on the spot,
// so those tests need no window. Only the card tests use the widget fixture, since the cards need
// a parent.
WakeupDeviceItem deviceOf(const QString& model, bool strip, int outlets) {
  WakeupDeviceItem item;
  item.deviceId = 9;
  item.sn = u"SN1"_s;
  item.model = model;
  item.type = 5;
  item.powerboardFlag = strip;
  item.outletCount = outlets;
  return item;
}

// The scope has to live as long as the test, because the switch texts compared below are the
// English ones.
class LogLinesTest : public ::testing::Test {
 protected:
  const LocalizationScope english{vn::l10n::Locale(u"en")};
};

TEST_F(LogLinesTest, SwitchEntriesNameTheOutletOnAStripOnly) {
  const WakeupDeviceItem socket = deviceOf(u"H4-BLE-V2"_s, false, 1);
  const WakeupDeviceItem strip = deviceOf(u"J5Pro"_s, true, 4);
  struct Case {
    const WakeupDeviceItem* device;
    qint64 status;
    qint64 index;
    const char* text;
  };
  // Only status 1 reads as On; 7 reads as Off just like 0. The outlet is the index plus one, so
  // index 3 gives S4. The leading space belongs to the text, which follows the device's name when
  // shown.
  const Case cases[] = {
      {&socket, 1, 0, " On"},     {&socket, 0, 0, " Off"},      {&strip, 0, 2, " (S3) Off"},
      {&strip, 1, 0, " (S1) On"}, {&strip, 7, 3, " (S4) Off"},
  };
  for (const Case& c : cases) {
    HardwareLog log;
    log.status = c.status;
    log.index = c.index;
    EXPECT_EQ(formatHardwareSwitchLogLine(*c.device, log), QString::fromUtf8(c.text)) << c.text;
  }
  // No entry gives an empty text rather than one for a default record.
  EXPECT_EQ(formatHardwareSwitchLogLineOrEmpty(strip, std::nullopt), QString());
}

TEST_F(LogLinesTest, AlarmEntriesAreTrimmedAndLoseThePrefixWithoutAnOutlet) {
  const WakeupDeviceItem socket = deviceOf(u"H4-BLE-V2"_s, false, 1);
  const WakeupDeviceItem strip = deviceOf(u"J9Pro"_s, true, 8);
  struct Case {
    const WakeupDeviceItem* device;
    qint64 outlet;  // from 0; -1 the whole device
    const char* desc;
    const char* text;
  };
  // The last three rows share outlet 1 and differ only in the device: a strip gives S2, while a
  // socket or no device at all drops the prefix. The first row trims both ends of the description.
  const Case cases[] = {
      {&strip, -1, "  Above 10 A ", "Above 10 A"},
      {&strip, 1, "Above 220 V", "(S2) Above 220 V"},
      {&socket, 1, "Above 220 V", "Above 220 V"},
      {nullptr, 1, "Above 220 V", "Above 220 V"},
  };
  for (const Case& c : cases) {
    PlugAlarmLog alarm;
    alarm.index = c.outlet;
    alarm.desc = QString::fromUtf8(c.desc);
    EXPECT_EQ(formatPlugAlarmLogLine(c.device, alarm), QString::fromUtf8(c.text)) << c.text;
  }
  EXPECT_EQ(formatPlugAlarmLogLineOrEmpty(&strip, std::nullopt), QString());
}

TEST(LogHeadingsTest, YearAndDayHeadingsFollowThePreviousEntry) {
  // The current year is passed in, so the results don't depend on the day the test runs.
  const int year = 2026;
  const auto at = [](int y, int m, int d, int h) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
  struct Case {
    const char* name;
    QList<QDateTime> times;
    QList<std::pair<bool, bool>> headings;  // year, date
  };
  // A date heading shows on the first entry and whenever the day changes. A year heading shows
  // when the year changes, or on the first entry, but not for the current year: going from 2025
  // back to 2026 gives a date and no year.
  const Case cases[] = {
      {"new year's day, then the last day of the year before",
       {at(2026, 1, 1, 9), at(2025, 12, 31, 23)},
       {{false, true}, {true, true}}},
      {"the same day twice", {at(2026, 3, 4, 9), at(2026, 3, 4, 8)}, {{false, true}, {false, false}}},
      {"a first entry of last year, then more of it",
       {at(2025, 5, 1, 9), at(2025, 5, 1, 8), at(2025, 4, 30, 8)},
       {{true, true}, {false, false}, {false, true}}},
      {"back into this year after last year's", {at(2025, 5, 1, 9), at(2026, 1, 2, 8)}, {{true, true}, {false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = log_entry::headingsFor(c.times, year);
    // The sizes must agree before the loop, which reads both lists by the same position.
    ASSERT_EQ(got.size(), c.headings.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got.at(i).showYear, c.headings.at(i).first) << i;
      EXPECT_EQ(got.at(i).showDate, c.headings.at(i).second) << i;
    }
  }
}

TEST(LogEntryLookTest, TheDatesMonthReadsInEveryLanguage) {
  struct Case {
    const char16_t* language;
    const char16_t* country;
    const char16_t* december;
    const char16_t* january;
  };
  // Counting languages keep the two-digit month and the table's counter; the others name the month,
  // where "30 12month" was shown.
  const Case cases[] = {
      {u"en", u"", u"Dec", u"Jan"},      {u"zh", u"", u"12月", u"01月"}, {u"zh", u"TW", u"12月", u"01月"},
      {u"ja", u"", u"12月", u"01月"},    {u"ko", u"", u"12월", u"01월"}, {u"id", u"", u"Des", u"Jan"},
      {u"vi", u"", u"thg 12", u"thg 1"}, {u"th", u"", u"ธ.ค.", u"ม.ค."},
  };
  for (const Case& c : cases) {
    const AppLocalizations& texts = lookupAppLocalizations(vn::l10n::Locale(c.language, c.country));
    SCOPED_TRACE(texts.localeName().toStdString());
    // Months 12 and 1 tell padding apart: Chinese, Japanese and Korean keep the zero in 01, while
    // Vietnamese writes a bare 1.
    EXPECT_EQ(log_entry::monthLabel(12, texts), QString::fromUtf16(c.december));
    EXPECT_EQ(log_entry::monthLabel(1, texts), QString::fromUtf16(c.january));
  }
  LogEntryLook look;
  look.showDate = true;
  look.time = QDateTime(QDate(2026, 12, 30), QTime(9, 5));
  look.hardwareName = u"Socket"_s;
  look.text = u" On"_s;
  // No localization scope is held in this test, so the English texts are passed in by hand.
  const QString spoken = log_entry::spokenText(look, lookupAppLocalizations(vn::l10n::Locale(u"en"_s)));
  EXPECT_TRUE(spoken.startsWith(u"30 Dec · "_s)) << spoken.toStdString();
}

TEST(LogEntryLookTest, DotColourAndHeightByKindAndHeadings) {
  const PexaThemeExtension light = PexaThemeExtension::light();
  const PexaThemeExtension dark = PexaThemeExtension::dark();
  LogEntryLook look;
  look.isOn = true;
  EXPECT_EQ(log_entry::dotColor(look, light), QColor(0xFF00B42A));
  look.isOn = false;
  EXPECT_EQ(log_entry::dotColor(look, light), QColor(0xFFC9CDD4));
  // From here the entry is an alarm, and the same isOn no longer gives the colour of a switch that
  // is on. Alarms also have a colour for each theme.
  look.isAlarm = true;
  look.isOn = true;
  EXPECT_EQ(log_entry::dotColor(look, light), QColor(0xFFDD3A5F));
  EXPECT_EQ(log_entry::dotColor(look, dark), QColor(0xFFF53661));

  LogEntryLook plain;
  EXPECT_EQ(log_entry::height(plain), 30) << "8 above a 22-high row";
  plain.showDate = true;
  EXPECT_EQ(log_entry::height(plain), 30 + 38);
  // The parts add up: 30 for the row, 68 with a date heading and 100 with the year as well.
  plain.showYear = true;
  EXPECT_EQ(log_entry::height(plain), 30 + 38 + 32);
}

class LogPreviewSectionCardTest : public vn::kit::test::KitTest {};

TEST_F(LogPreviewSectionCardTest, ADividerOnlyOverContent) {
  int taps = 0;
  // Both cards live on the stack with root() as parent. They are destroyed at the end of the test,
  // before the root, and so take themselves off its list of children.
  LogPreviewSectionCard bare(u"electric log"_s, [&taps] { ++taps; }, nullptr, root());
  EXPECT_FALSE(bare.header()->showDivider());
  EXPECT_EQ(bare.content(), nullptr);

  // Made without a parent because the card adopts it, as the parent check below shows; it is then
  // deleted with the card and needs no delete here.
  auto* entry = new ElectricLogItemWidget({QDateTime::currentDateTime(), u"Strip"_s, u" (S1) open"_s, true, true, true, false});
  LogPreviewSectionCard full(u"electric log"_s, [&taps] { ++taps; }, entry, root());
  EXPECT_TRUE(full.header()->showDivider());
  EXPECT_EQ(full.content(), entry);
  EXPECT_EQ(entry->parentWidget(), &full);
  // The name and the text are joined as they are; the space between them is the one that starts
  // the text.
  EXPECT_TRUE(entry->accessibleName().contains(u"Strip (S1) open"_s)) << entry->accessibleName().toStdString();
}

}  // namespace
