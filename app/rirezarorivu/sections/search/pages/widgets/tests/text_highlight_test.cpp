#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "localization_scope.h"
#include "kit/kit_theme.h"
#include "text/kit_span_text.h"
#include "text/pexa_rich_text.h"
#include "text_highlight.h"
#include "virtual_display.h"
#include "qstring_print.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using SpanKind = HighlightSpanKind;

const AppLocalizations& english() { return lookupAppLocalizations(vn::l10n::Locale(u"en"_s)); }

SearchHostModelPtr row(SearchSectionType section, HonverStyle style = HonverStyle::textHand) {
  auto model = std::make_shared<SearchHostModel>();
  model->sectionType = section;
  model->honverStyle = style;
  return model;
}

TextHighlight::Options options(const QString& keyword, QList<HitModel> hits,
                               SearchSectionType section = SearchSectionType::myDevice) {
  TextHighlight::Options result;
  result.keyword = keyword;
  result.hitList = HightLightTextModel{std::move(hits)};
  result.hit = row(section);
  return result;
}

// The runs as "text|kind" with the kinds p(lain), m(arked), s(econdary), S(econdary marked).
QStringList describe(const QList<HighlightSpan>& spans) {
  QStringList out;
  for (const HighlightSpan& span : spans) {
    const char* kind = span.kind == SpanKind::plain ? "p" : span.kind == SpanKind::marked ? "m" : span.kind == SpanKind::secondary ? "s" : "S";
    out << span.text + u'|' + QLatin1String(kind);
  }
  return out;
}

// Neighbouring runs of one kind joined, which is how the row reads.
QStringList joined(const QList<HighlightSpan>& spans) {
  QList<HighlightSpan> merged;
  for (const HighlightSpan& span : spans) {
    if (!merged.isEmpty() && merged.last().kind == span.kind) {
      merged.last().text += span.text;
    } else {
      merged.append(span);
    }
  }
  return describe(merged);
}

struct SpanCase {
  const char* name;
  QString keyword;
  QList<HitModel> hits;
  SearchSectionType section;
  QStringList expected;  // joined runs
};

class SpanTableTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanTableTest, RunsRead) {
  const SpanCase& c = GetParam();
  EXPECT_EQ(joined(TextHighlight::buildSpans(options(c.keyword, c.hits, c.section), english())), c.expected);
}

using H = HitModel;
using HitType = SearchHitType;
using S = SearchSectionType;

INSTANTIATE_TEST_SUITE_P(
    Hits, SpanTableTest,
    ::testing::Values(
        SpanCase{"MarksEveryOccurrenceKeepingCase", u"ab"_s, {H{u"Abcab"_s, HitType::name}}, S::myDevice,
                 {u"Ab|m"_s, u"c|p"_s, u"ab|m"_s}},
        SpanCase{"UpperKeyword", u"AB"_s, {H{u"xaby"_s, HitType::name}}, S::myDevice, {u"x|p"_s, u"ab|m"_s, u"y|p"_s}},
        SpanCase{"NineDigitsMiddle", u"45"_s, {H{u"123456789"_s, HitType::fastCode}}, S::fastCode,
                 {u"123 |p"_s, u"45|m"_s, u"6 789|p"_s}},
        SpanCase{"AcrossTheBlank", u"34"_s, {H{u"123456789"_s, HitType::fastCode}}, S::fastCode,
                 {u"12|p"_s, u"3 4|m"_s, u"56 789|p"_s}},
        SpanCase{"WholeTenDigits", u"1234567890"_s, {H{u"1234567890"_s, HitType::fastCode}}, S::fastCode,
                 {u"123 456 7890|m"_s}},
        SpanCase{"WholeNineDigits", u"123456789"_s, {H{u"123456789"_s, HitType::fastCode}}, S::fastCode,
                 {u"123 456 789|m"_s}},
        SpanCase{"GroupEndLeavesTheBlankPlain", u"456"_s, {H{u"123456789"_s, HitType::fastCode}}, S::fastCode,
                 {u"123 |p"_s, u"456|m"_s, u" 789|p"_s}},
        SpanCase{"TenDigitsUnmatchedTail", u"1"_s, {H{u"2100000001"_s, HitType::fastCode}}, S::fastCode,
                 {u"2|p"_s, u"1|m"_s, u"0 000 000|p"_s, u"1|m"_s}},
        SpanCase{"NoteFollows", u"lab"_s, {H{u"Lab pc"_s, HitType::name}, H{u"old lab"_s, HitType::description}}, S::myDevice,
                 {u"Lab|m"_s, u" pc|p"_s, u" (Note:old |s"_s, u"lab|S"_s, u")|s"_s}},
        SpanCase{"FurtherFieldWithoutKeywordLeftOut", u"lab"_s,
                 {H{u"lab"_s, HitType::name}, H{u"10.0.0.1"_s, HitType::ip}, H{u"nothing"_s, HitType::description}}, S::myDevice,
                 {u"lab|m"_s}},
        SpanCase{"FurtherPartnerIdGrouped", u"222"_s, {H{u"pc"_s, HitType::name}, H{u"111222333"_s, HitType::fastCode}},
                 S::myDevice, {u"pc|p"_s, u" (Device ID:111 |s"_s, u"222|S"_s, u" 333)|s"_s}},
        SpanCase{"MacIpMainTextPlain", u"5b"_s, {H{u"5B box"_s, HitType::name}, H{u"00-5B"_s, HitType::mac}}, S::macip,
                 {u"5B box|p"_s, u" (MAC:00-|s"_s, u"5B|S"_s, u")|s"_s}},
        SpanCase{"IpLabel", u"10."_s, {H{u"pc"_s, HitType::name}, H{u"10.0.0.1"_s, HitType::ip}}, S::macip,
                 {u"pc|p"_s, u" (IP:|s"_s, u"10.|S"_s, u"0.0.1)|s"_s}},
        SpanCase{"PatternCharactersArePlain", u"(+."_s, {H{u"a(+.b"_s, HitType::name}}, S::myDevice,
                 {u"a|p"_s, u"(+.|m"_s, u"b|p"_s}},
        SpanCase{"NoOverlap", u"aa"_s, {H{u"aaa"_s, HitType::name}}, S::myDevice, {u"aa|m"_s, u"a|p"_s}},
        SpanCase{"EmptyKeyword", u""_s, {H{u"abc"_s, HitType::name}}, S::myDevice, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextHighlightTest, StylesOfTheRuns) {
  TextHighlight::Options given = options(u"lab"_s, {{u"lab x"_s, HitType::name}, {u"lab 2"_s, HitType::description}});
  const QList<HighlightSpan> spans = TextHighlight::buildSpans(given, english());
  ASSERT_EQ(describe(spans), (QStringList{u"lab|m"_s, u" x|p"_s, u" (|s"_s, u"Note:|s"_s, u"lab|S"_s, u" 2|s"_s,
                                          u")|s"_s}));
  EXPECT_EQ(spans[0].style.color, QColor::fromRgba(0xFF3773F5)) << "the default highlight";
  EXPECT_EQ(spans[0].style.fontSize, 14);
  EXPECT_FALSE(spans[1].style.color) << "plain main text takes the theme's primary colour";
  EXPECT_EQ(spans[1].style.fontSize, 14);
  for (int i : {2, 3, 5, 6}) {
    EXPECT_EQ(spans[i].style.color, QColor::fromRgba(0xFF7C7D80)) << i;
    EXPECT_EQ(spans[i].style.fontSize, 12) << i;
  }
  EXPECT_EQ(spans[4].style.color, QColor::fromRgba(0xFF3773F5));
  EXPECT_EQ(spans[4].style.fontSize, 12);

  // A row's own highlight style replaces the default on the main text only.
  given.highlightStyle = SearchTextStyle{QColor::fromRgba(0xFF112233), 16};
  const QList<HighlightSpan> styled = TextHighlight::buildSpans(given, english());
  EXPECT_EQ(styled[0].style.color, QColor::fromRgba(0xFF112233));
  EXPECT_EQ(styled[0].style.fontSize, 16);
  EXPECT_EQ(styled[4].style.fontSize, 12);

  EXPECT_TRUE(TextHighlight::buildSpans(TextHighlight::Options{.keyword = u"x"_s}, english()).isEmpty());
}

// The runs as the plain reading of the rules makes them: the keyword and each field lowered in
// full, every occurrence found in the lowered copy. The spans of random texts (mixed case, other
// scripts, characters whose lower case is longer or ASCII) must be these in every run and style.
QList<HighlightSpan> plainReading(const TextHighlight::Options& options) {
  QList<HighlightSpan> spans;
  if (options.keyword.isEmpty() || !options.hitList || options.hitList->hits.isEmpty()) return spans;
  const QString keyword = options.keyword.toLower();
  const KitSpanStyle plain{.fontSize = 14};
  const KitSpanStyle marked{.color = QColor::fromRgba(TextHighlight::kHighlightBlue), .fontSize = 14};
  const KitSpanStyle grey{.color = QColor::fromRgba(TextHighlight::kSecondaryGrey), .fontSize = 12};
  const KitSpanStyle greyMarked{.color = QColor::fromRgba(TextHighlight::kHighlightBlue), .fontSize = 12};
  const QList<HitModel>& hits = options.hitList->hits;
  for (qsizetype i = 0; i < hits.size(); ++i) {
    const bool further = i > 0;
    const QString& text = hits[i].text;
    const QString lower = text.toLower();
    if (further && !lower.contains(keyword)) continue;
    if (further) {
      spans.append({u" ("_s, SpanKind::secondary, grey});
      spans.append({TextHighlight::getHitTypeString(hits[i].type, english()), SpanKind::secondary, grey});
    }
    const HighlightSpan off{{}, further ? SpanKind::secondary : SpanKind::plain, further ? grey : plain};
    const HighlightSpan on{{}, further ? SpanKind::secondaryMarked : SpanKind::marked, further ? greyMarked : marked};
    qsizetype written = 0;
    for (qsizetype at = lower.indexOf(keyword); at >= 0; at = lower.indexOf(keyword, at + keyword.size())) {
      if (at > written) spans.append({text.mid(written, at - written), off.kind, off.style});
      spans.append({text.mid(at, keyword.size()), on.kind, on.style});
      written = at + keyword.size();
    }
    if (written < text.size()) spans.append({text.mid(written), off.kind, off.style});
    if (further) spans.append({u")"_s, SpanKind::secondary, grey});
  }
  return spans;
}

TEST(TextHighlightTest, RandomTextsRunAsThePlainReading) {
  std::mt19937 random(20261220);
  const QString letters = u"aAbBkKsSxX 0.-:\u00e9\u00c9\u212a\u017f\u0130\u00df\u0436\u0416"_s;
  const auto pick = [&](int most) {
    QString text;
    for (int n = std::uniform_int_distribution<int>(0, most)(random); n > 0; --n)
      text += letters.at(std::uniform_int_distribution<int>(0, int(letters.size()) - 1)(random));
    return text;
  };
  const QList<SearchHitType> furtherTypes{HitType::ip, HitType::mac, HitType::description};
  int marked = 0;
  for (int round = 0; round < 3000; ++round) {
    QList<HitModel> hits{{pick(14), HitType::name}};
    for (int f = std::uniform_int_distribution<int>(0, 3)(random); f > 0; --f)
      hits.append({pick(14), furtherTypes.at(std::uniform_int_distribution<int>(0, 2)(random))});
    // Mostly a piece of one of the texts, its case changed, so that most rounds mark something.
    QString keyword = pick(3);
    const QString& from = hits.at(std::uniform_int_distribution<int>(0, int(hits.size()) - 1)(random)).text;
    if (round % 4 != 0 && !from.isEmpty()) {
      const int start = std::uniform_int_distribution<int>(0, int(from.size()) - 1)(random);
      keyword = from.mid(start, std::uniform_int_distribution<int>(1, 4)(random));
      keyword = round % 3 == 0 ? keyword.toUpper() : keyword;
    }
    const TextHighlight::Options given = options(keyword, hits);
    const QList<HighlightSpan> spans = TextHighlight::buildSpans(given, english());
    ASSERT_EQ(spans, plainReading(given)) << "keyword " << keyword.toStdString() << " in "
                                          << hits.first().text.toStdString();
    for (const HighlightSpan& span : spans) marked += span.kind == SpanKind::marked ? 1 : 0;
  }
  EXPECT_GT(marked, 1000) << "the texts mark something in most rounds";
}

TEST(TextHighlightTest, KindLabels) {
  EXPECT_EQ(TextHighlight::getHitTypeString(HitType::fastCode, english()), u"Device ID:"_s);
  EXPECT_EQ(TextHighlight::getHitTypeString(HitType::ip, english()), u"IP:"_s);
  EXPECT_EQ(TextHighlight::getHitTypeString(HitType::mac, english()), u"MAC:"_s);
  EXPECT_EQ(TextHighlight::getHitTypeString(HitType::description, english()), u"Note:"_s);
  EXPECT_EQ(TextHighlight::getHitTypeString(HitType::name, english()), QString());
  EXPECT_EQ(TextHighlight::getHitTypeString(HitType::defual, english()), QString());
}

// Rows as the all-results page shows them, in offscreen widgets, photographed.
TEST(TextHighlightWidgetTest, RowsShowTheirMarkedTextAndOpenOnClick) {
  LocalizationScope scope(vn::l10n::Locale(u"en"_s));
  QWidget page;
  page.resize(420, 170);
  const PexaThemeExtension& colours = vn::kit::theme(&page);
  page.setStyleSheet(u"background: %1"_s.arg(colours.bg4.name()));
  auto* layout = new QVBoxLayout(&page);
  int opened = 0;
  QList<TextHighlight*> rows;
  const auto add = [&](TextHighlight::Options given) {
    given.onOpen = [&opened](const SearchHostModelPtr&) { ++opened; };
    rows << new TextHighlight(std::move(given), &page);
    layout->addWidget(rows.last());
  };
  add(options(u"lab"_s, {{u"Lab pc"_s, HitType::name}, {u"old lab rack"_s, HitType::description}}));
  add(options(u"45"_s, {{u"123456789"_s, HitType::fastCode}}, S::fastCode));
  add(options(u"5b"_s, {{u"5B box"_s, HitType::name}, {u"00-5B-11"_s, HitType::mac}}, S::macip));
  TextHighlight::Options group = options(u"team"_s, {{u"team a"_s, HitType::defual}}, S::group);
  group.hit->honverStyle = HonverStyle::allHand;
  add(group);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

  EXPECT_EQ(rows[0]->plainText(), u"Lab pc (Note:old lab rack)"_s);
  EXPECT_EQ(rows[1]->plainText(), u"123 456 789"_s);
  EXPECT_EQ(rows[2]->plainText(), u"5B box (MAC:00-5B-11)"_s);
  EXPECT_EQ(rows[0]->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_NE(rows[3]->cursor().shape(), Qt::PointingHandCursor) << "a group row reacts as a whole, not its text";

  const QImage picture = page.grab().toImage();
  vn::test::saveScreen(picture, u"search_text_highlight_rows"_s);
  const QRgb primary = colours.text1.rgba();
  for (TextHighlight* shown : rows) {
    EXPECT_GT(shown->width(), 100);
    EXPECT_GT(vn::test::countPixels(picture, [&](QRgb c) { return !vn::test::nearColor(c, colours.bg4.rgba(), 40); },
                                    shown->geometry()),
              10)
        << "each row shows text";
  }
  // Plain parts in the theme's primary colour: the name before a note, the unmarked digits, the
  // MAC/IP row's name.
  for (int i : {0, 1, 2}) {
    EXPECT_GT(vn::test::countPixels(picture, [&](QRgb c) { return vn::test::nearColor(c, primary, 50); },
                                    rows[i]->geometry()),
              10)
        << i;
  }
  const auto blue = [](QRgb c) { return vn::test::nearColor(c, 0xFF3773F5, 60); };
  EXPECT_GT(vn::test::countPixels(picture, blue, rows[0]->geometry()), 10) << "the marked parts are blue";
  EXPECT_GT(vn::test::countPixels(picture, blue, rows[1]->geometry()), 5);
  EXPECT_GT(vn::test::countPixels(picture, blue, rows[3]->geometry()), 5);

  QTest::mouseClick(rows[0]->richText()->textView(), Qt::LeftButton, {}, QPoint(8, rows[0]->richText()->height() / 2));
  EXPECT_EQ(opened, 1);
  QTest::mouseClick(rows[3]->richText()->textView(), Qt::LeftButton, {}, QPoint(8, rows[3]->richText()->height() / 2));
  EXPECT_EQ(opened, 1) << "an allHand row's text does not open by itself";
}

// A new search that marks a row alike keeps its laid-out text; a click on it still opens the hit
// of the new search, and a row marked otherwise is drawn anew.
TEST(TextHighlightWidgetTest, RowMarkedAlikeKeepsItsTextAndOpensTheNewHit) {
  LocalizationScope scope(vn::l10n::Locale(u"en"_s));
  QWidget page;
  page.resize(420, 60);
  auto* layout = new QVBoxLayout(&page);
  SearchHostModelPtr openedHit;
  const auto given = [&](const QString& keyword) {
    TextHighlight::Options o = options(keyword, {{u"Lab pc"_s, HitType::name}});
    o.onOpen = [&openedHit](const SearchHostModelPtr& hit) { openedHit = hit; };
    return o;
  };
  auto* row = new TextHighlight(given(u"lab"_s), &page);
  layout->addWidget(row);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  const QString shown = row->richText()->textView()->shownText();
  // On the first line's marked "Lab".
  const QPoint onLab(8, 6);
  QTest::mouseClick(row->richText()->textView(), Qt::LeftButton, {}, onLab);
  ASSERT_EQ(openedHit, row->options().hit);

  TextHighlight::Options again = given(u"LAB"_s);
  const SearchHostModelPtr second = again.hit;
  row->setOptions(std::move(again));
  EXPECT_EQ(row->richText()->textView()->shownText(), shown);
  QTest::mouseClick(row->richText()->textView(), Qt::LeftButton, {}, onLab);
  EXPECT_EQ(openedHit, second) << "the tap opens the hit the row shows now";

  row->setOptions(given(u"pc"_s));
  EXPECT_EQ(row->plainText(), u"Lab pc"_s);
  EXPECT_EQ(describe(TextHighlight::buildSpans(row->options(), english())), (QStringList{u"Lab |p"_s, u"pc|m"_s}));
  EXPECT_EQ(row->richText()->textView()->shownText(), u"Lab pc"_s);
  row->setOptions(given(QString()));
  EXPECT_TRUE(row->plainText().isEmpty()) << "an emptied search leaves no text";
  EXPECT_TRUE(row->richText()->textView()->shownText().isEmpty());
}

}  // namespace
