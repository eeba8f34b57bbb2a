// The section and information cells through their widgets: which parts a section shows for the
// options given, the taken-over widgets, and the hover fill of an information row.

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <vector>

#include "app_localizations.h"
#include "l10n.h"

#include "kit_test_support.h"
#include "pexa_theme_extension.h"
#include "setup_cells.h"
#include "setup_info_cells.h"
#include "setup_section_widget.h"
#include "slidable_widget.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList labelTexts(const QWidget& widget) {
  QStringList texts;
  for (const QLabel* label : widget.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) texts << label->text();
  }
  return texts;
}

bool anyContains(const QStringList& texts, const QString& wanted) {
  return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& text) { return text.contains(wanted); });
}

// A theme switch writes a section's texts and a check box's label again in the new colours: texts
// kept in the old ones would be light on the light page.
class SetupTextsThemeTest : public vn::kit::test::KitTest {};

TEST_F(SetupTextsThemeTest, SectionAndCheckBoxTextsFollowATheme) {
  SetupSectionWidget::Options options;
  options.title = u"Unattended"_s;
  options.subtitle = u"(on this PC)"_s;
  options.description = u"Keep the app running"_s;
  auto* section = new SetupSectionWidget(std::move(options), root());
  auto* box = new SetpCheckboxItemWidget({.title = u"Start on boot"_s, .description = u"(recommended)"_s}, root());
  // Every colour the labels name: five spans, all in the theme's main and secondary text colours.
  const auto named = [&] {
    QStringList found;
    const QRegularExpression colour(u"color:(#[0-9a-f]{6})"_s);
    for (const QWidget* owner : {static_cast<QWidget*>(section), static_cast<QWidget*>(box)}) {
      for (const QLabel* label : owner->findChildren<QLabel*>()) {
        for (auto it = colour.globalMatch(label->text()); it.hasNext();) found << it.next().captured(1);
      }
    }
    return found;
  };
  const auto onlyIn = [&](const PexaThemeExtension& look) {
    const QStringList found = named();
    return found.size() == 5 && std::all_of(found.cbegin(), found.cend(), [&](const QString& c) {
             return c == look.text1.name() || c == look.text2.name();
           });
  };
  ASSERT_NE(PexaThemeExtension::light().text1, PexaThemeExtension::dark().text1);
  EXPECT_TRUE(onlyIn(PexaThemeExtension::light())) << named().join(u' ').toStdString();
  setMode(PexaThemeMode::dark);
  EXPECT_TRUE(onlyIn(PexaThemeExtension::dark())) << named().join(u' ').toStdString();
  setMode(PexaThemeMode::light);
  EXPECT_TRUE(onlyIn(PexaThemeExtension::light())) << named().join(u' ').toStdString();
}

TEST(SetupSectionWidgetTest, ShowsThePartsItIsGivenAndATitleWidgetReplacesTheTitleRow) {
  struct Case {
    const char* what;
    bool subtitle;
    bool description;
    bool titleWidget;
  };
  for (const Case row : {Case{"title and child only", false, false, false}, Case{"everything", true, true, false},
                         Case{"own title row", true, true, true}}) {
    SCOPED_TRACE(row.what);
    QPointer<QLabel> link = new QLabel(u"Details"_s);
    auto* child = new QLabel(u"content"_s);
    SetupSectionWidget::Options options;
    options.title = u"Log folder"_s;
    if (row.subtitle) options.subtitle = u"(kept 7 days)"_s;
    options.link = link;
    if (row.description) options.description = u"Where the logs go"_s;
    options.child = child;
    if (row.titleWidget) options.titleWidget = new QLabel(u"Custom heading"_s);
    options.topSpacing = 8;
    options.bottomSpacing = 24;
    SetupSectionWidget section(std::move(options));
    section.show();
    const QStringList texts = labelTexts(section);
    EXPECT_EQ(section.child(), child);
    EXPECT_TRUE(anyContains(texts, u"content"_s));
    EXPECT_EQ(anyContains(texts, u"Log folder"_s), !row.titleWidget);
    EXPECT_EQ(anyContains(texts, u"(kept 7 days)"_s), row.subtitle && !row.titleWidget);
    EXPECT_EQ(anyContains(texts, u"Where the logs go"_s), row.description);
    EXPECT_EQ(anyContains(texts, u"Custom heading"_s), row.titleWidget);
    // The link is shown on the title row, or let go with it.
    EXPECT_EQ(!link.isNull(), !row.titleWidget);
    EXPECT_EQ(section.descriptionLabel() != nullptr, row.description);
    EXPECT_EQ(section.layout()->contentsMargins().top(), 8);
    EXPECT_EQ(section.layout()->contentsMargins().bottom(), 24);
  }
}

// Under the app's theme holder, whose hover fill the row takes.
class SetupInfoRowTest : public vn::kit::test::KitTest {};

TEST_F(SetupInfoRowTest, AHoverableRowFillsUnderThePointerAndAPlainOneNever) {
  for (const bool hoverable : {true, false}) {
    SCOPED_TRACE(hoverable);
    auto* leading = new QLabel(u"Device name"_s);
    auto* row = new SetupInfoItemWidget({.leading = leading, .trailing = new QLabel(u"Edit"_s), .hoverable = hoverable},
                                        root());
    row->setGeometry(0, 0, 300, 32);
    root()->resize(300, 32);
    root()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    // Wherever the pointer rests, the row starts from outside it.
    unhover(row);
    EXPECT_FALSE(row->isHovered());
    const QRgb before = pixel(row, QPoint(150, 2));
    hover(row, QPoint(2, 16));
    EXPECT_TRUE(row->isHovered());
    EXPECT_EQ(pixel(row, QPoint(150, 2)) != before, hoverable);
    unhover(row);
    EXPECT_EQ(pixel(row, QPoint(150, 2)), before);
    // The leading part takes the free width.
    EXPECT_GT(leading->width(), 150);
    delete row;
  }
}

TEST(SetupInfoCellsTest, TheHeadingAndSubtitleCarryTheirTexts) {
  SetupSectionTilWidget heading(0xE650, u"Security"_s, u"Who may reach this device"_s);
  EXPECT_EQ(heading.titleLabel()->text(), u"Security"_s);
  EXPECT_EQ(heading.descriptionLabel()->palette().color(QPalette::WindowText).rgba(), SetupSectionTilWidget::kDescriptionColor);
  EXPECT_GE(heading.headingRow()->minimumHeight(), 48);
  SetupSubtilItemWidget subtitle(u"Recent connections"_s, 22, 16);
  EXPECT_EQ(subtitle.label()->text(), u"Recent connections"_s);
  EXPECT_EQ(subtitle.layout()->contentsMargins().top(), 16);
}

class SlidableWidgetTest : public vn::kit::test::KitTest {
 protected:
  static void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  }
  static void drag(QWidget* target, int fromX, int toX) {
    send(target, QEvent::MouseButtonPress, {fromX, 30}, Qt::LeftButton);
    for (int x = fromX; x != toX; x += toX < fromX ? -10 : 10) send(target, QEvent::MouseMove, {x, 30}, Qt::LeftButton);
    send(target, QEvent::MouseMove, {toX, 30}, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, {toX, 30}, Qt::NoButton);
  }
  static void tapAt(QWidget* target, QPoint at) {
    send(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
  }
};

TEST_F(SlidableWidgetTest, ADragDrawsOutTheDeleteActionWhoseTapClosesTheRowAndDeletes) {
  int taps = 0;
  int deletes = 0;
  auto* row = new SlidableWidget({.key = u"host-1"_s,
                                  .selected = false,
                                  .onTap = [&] { ++taps; },
                                  .onDelete = [&] { ++deletes; },
                                  .content = new QLabel(u"Office PC"_s)},
                                 root());
  row->setGeometry(0, 0, 400, SlidableWidget::kHeight + SlidableWidget::kGapBelow);
  root()->resize(400, 80);
  root()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
  EXPECT_EQ(row->actionWidth(), 100);

  tapAt(row, {200, 30});
  EXPECT_EQ(taps, 1);

  // A short drag springs back; one past half the action keeps it open.
  drag(row, 300, 270);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !row->isSettling(); }, 2000));
  EXPECT_EQ(row->offset(), 0);
  drag(row, 300, 220);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !row->isSettling() && row->offset() == 100; }, 2000)) << row->offset();
  EXPECT_TRUE(row->isOpen());
  EXPECT_TRUE(shows(row, SlidableWidget::kDeleteColor, 8));
  EXPECT_EQ(row->actionLabel()->text(), l10nZh().delete_());

  // A tap on the row while open only closes it.
  tapAt(row, {100, 30});
  ASSERT_TRUE(vn::test::waitUntil([&] { return !row->isSettling() && row->offset() == 0; }, 2000));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(deletes, 0);

  drag(row, 300, 200);
  ASSERT_TRUE(vn::test::waitUntil([&] { return row->isOpen(); }, 2000));
  tapAt(row, {350, 30});
  EXPECT_EQ(deletes, 1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !row->isSettling() && row->offset() == 0; }, 2000));
  EXPECT_EQ(taps, 1);
}

TEST_F(SlidableWidgetTest, ASelectedRowIsFaintBlueAndAnotherTakesTheLightFill) {
  std::vector<QRgb> fills;
  for (const bool selected : {true, false}) {
    auto* row = new SlidableWidget({.selected = selected, .content = new QLabel(u"x"_s)}, root());
    row->setGeometry(0, 0, 300, SlidableWidget::kHeight + SlidableWidget::kGapBelow);
    root()->resize(300, 80);
    root()->show();
    fills.push_back(pixel(row, QPoint(150, 50)));
    // Nothing is painted in the gap below the band.
    EXPECT_EQ(pixel(row, QPoint(150, SlidableWidget::kHeight + 6)), 0xFFFFFFFFu);
    delete row;
  }
  EXPECT_RGB(fills[0], vn::kit::test::over(QColor(0x37, 0x73, 0xF5, 12)));
  EXPECT_NE(fills[0], fills[1]);
}

}  // namespace
