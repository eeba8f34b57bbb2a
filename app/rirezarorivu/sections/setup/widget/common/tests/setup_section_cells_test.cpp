// The section and information cells through their widgets: which parts a section shows for the
// options given, the taken-over widgets, and the hover fill of an information row.

#include <gtest/gtest.h>

#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "kit_test_support.h"
#include "setup_info_cells.h"
#include "setup_section_widget.h"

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

}  // namespace
