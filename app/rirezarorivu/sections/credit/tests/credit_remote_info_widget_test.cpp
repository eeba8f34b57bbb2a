// The clearing and keeping boxes of the sign-out and unbind questions, tapped as a user taps.

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "checkbox/pexa_checkbox.h"
#include "credit_remote_info_widget.h"
#include "hover/icon_with_tooltip.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CreditRemoteInfoWidgetTest : public ::testing::Test {
 protected:
  LocalizationScope english{vn::l10n::Locale(u"en")};
};

TEST_F(CreditRemoteInfoWidgetTest, TapsOnTheBoxOrTheTextFlipItAndReportTheNewValue) {
  // Keeps every report in order, so a tap that reported twice would fail the comparison.
  QList<bool> reported;
  CreditRemoteInfoWidget widget(u"Keep it"_s, {}, [&](bool checked) { reported << checked; });
  widget.resize(360, 40);
  widget.show();
  EXPECT_FALSE(widget.isChecked());
  // The empty second argument means there is no help text and so no icon.
  EXPECT_EQ(widget.helpIcon(), nullptr);
  PexaCheckbox* box = widget.checkbox();
  // Aims at the drawn box itself, not at the middle of the checkbox widget, which may be larger.
  QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center().toPoint());
  EXPECT_EQ(reported, QList<bool>{true});
  // The value is checked in the box's own options too, so the report and the display cannot drift
  // apart.
  EXPECT_TRUE(box->options().value);
  // The text is part of the tap target.
  auto* text = widget.findChild<QLabel*>(u"creditRemoteInfoText"_s);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), u"Keep it"_s);
  QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
  // The second tap turns the value back: true, then false, with nothing in between.
  EXPECT_EQ(reported, (QList<bool>{true, false}));
  EXPECT_FALSE(box->options().value);
  EXPECT_FALSE(widget.isChecked());
  // Flipping the box kept the text in place.
  EXPECT_EQ(widget.findChild<QLabel*>(u"creditRemoteInfoText"_s), text);
}

TEST_F(CreditRemoteInfoWidgetTest, TheSignOutBodyShowsItsTipsTheClearingTextAndTheHelpGlyph) {
  bool last = false;
  CreditLogoutWidget body(u"Tips of the dialog"_s, [&](bool checked) { last = checked; });
  body.resize(400, 160);
  body.show();
  auto* tips = body.findChild<QLabel*>(u"creditLogoutTips"_s);
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->text(), u"Tips of the dialog"_s);
  // The sign-out body wraps a clearing part, which in turn wraps the same box widget the first
  // test taps.
  CreditRemoteInfoWidget* info = body.clear()->info();
  EXPECT_EQ(info->findChild<QLabel*>(u"creditRemoteInfoText"_s)->text(),
            u"Clear remote control records on this device and reset the controlled security verification method"_s);
  ASSERT_NE(info->helpIcon(), nullptr);
  // QRect::bottom() is the last row inside, so + 1 gives the first row below the tips and + 12 the
  // gap. Tips in rows 0 to 39 would put the box at 39 + 1 + 12 = 52.
  EXPECT_EQ(info->mapTo(&body, QPoint(0, 0)).y(), tips->geometry().bottom() + 1 + 12);
  QTest::mouseClick(info->checkbox(), Qt::LeftButton, {}, info->checkbox()->boxRect().center().toPoint());
  EXPECT_TRUE(last);

  // Without tips only the 12 gap stands above the box.
  CreditLogoutWidget bare({}, {});
  // Sized and shown first, so the layout has placed the children before their positions are read.
  bare.resize(400, 160);
  bare.show();
  EXPECT_EQ(bare.findChild<QLabel*>(u"creditLogoutTips"_s), nullptr);
  EXPECT_EQ(bare.clear()->mapTo(&bare, QPoint(0, 0)).y(), 12);
}

}  // namespace
