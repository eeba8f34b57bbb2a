// The sign-in method switcher through real pointer and key events: its chips and menu, the hover
// timing on the time seam, and the gate before a choice.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "kit_test_support.h"
#include "localization_scope.h"
#include "login_type_item.h"
#include "login_type_widget.h"
#include "popup_menu/pexa_popup_menu_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture for the switcher. Reported choices collect in changes, so a test can check both which
// kinds were reported and that nothing else was.
class LoginTypeWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // A root of 600 by 400 leaves 300 px above the switcher for the menu and a strip at the right,
    // from x 520, where a press hits neither.
    root()->resize(600, 400);
  }
  // The switcher starts on the mobile kind and belongs to the root. An empty gate lets every
  // choice go ahead.
  LoginTypeWidget* make(std::function<QCoro::Task<bool>(LoginType)> gate = {}) {
    auto* widget = new LoginTypeWidget({.type = LoginType::mobile,
                                        .onChanged = [this](LoginType type) { changes << type; },
                                        .gate = std::move(gate)},
                                       root());
    widget->setGeometry(20, 300, 500, 36);
    widget->show();
    showRoot();
    return widget;
  }
  static QStringList labels(const LoginTypeWidget* widget) {
    QStringList result;
    for (const LoginTypeItem* chip : widget->chips()) result << chip->options().label;
    return result;
  }
  // Reads the first label found in each row. The rows exist only while the menu is open, so open
  // it first.
  static QStringList rowTexts(const LoginTypeWidget* widget) {
    QStringList result;
    for (QWidget* row : widget->menuRows()) result << row->findChild<QLabel*>()->text();
    return result;
  }
  // Deleted entry widgets go after the current event.
  static void settle() { QApplication::processEvents(); }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
  QList<LoginType> changes;
};

TEST_F(LoginTypeWidgetTest, ShowsTwoChipsAndPutsTheRestBehindMore) {
  // The entry list is shared by every switcher, so entries added again by a later one would show
  // up in the order below.
  for (int i = 0; i < 3; ++i) delete make();
  QList<LoginType> order;
  for (const LoginTypeItemModel& entry : sharedLoginTypeList()) order << entry.type;
  EXPECT_EQ(order, (QList<LoginType>{LoginType::password, LoginType::wechat, LoginType::mobile, LoginType::vornic}))
      << "opening the window again adds nothing";

  LoginTypeWidget* widget = make();
  // The first two of the four shared entries become chips, which leaves mobile and vornic for the
  // menu.
  EXPECT_EQ(labels(widget), (QStringList{u"Username & password"_s, u"WeChat login"_s}));
  ASSERT_NE(widget->moreChip(), nullptr);
  EXPECT_EQ(widget->moreChip()->options().label, u"More login options"_s);
  EXPECT_EQ(widget->chips().at(1)->iconColor().rgba(), 0xFF00B42Au);
  EXPECT_EQ(widget->chips().at(0)->iconColor().rgba(), 0xFF3773F5u);
  // The window's kind (mobile) lives in the menu, so "more" is the selected chip.
  EXPECT_TRUE(widget->moreChip()->options().selected);
  EXPECT_EQ(widget->moreChip()->look(), LoginTypeItem::Look::selected);

  widget->setType(LoginType::wechat);
  EXPECT_TRUE(widget->chips().at(1)->options().selected);
  EXPECT_FALSE(widget->moreChip()->options().selected) << "the messenger chip never marks more";
  EXPECT_GE(widget->heightForWidth(500), 36);
  // QRect::right() is x + width - 1, hence the extra 1. A chip at x 0 and 100 wide has right() 99,
  // and with the next chip at 120 the gap is 120 - 99 - 1 = 20.
  EXPECT_EQ(widget->chips().at(1)->x() - widget->chips().at(0)->geometry().right() - 1,
            LoginTypeWidget::kChipSpacing);
}

TEST_F(LoginTypeWidgetTest, HoverOpensTheMenuAboveAndLeavingBothClosesItAfter300Ms) {
  LoginTypeWidget* widget = make();
  LoginTypeItem* more = widget->moreChip();
  hover(more);
  ASSERT_TRUE(widget->isMenuOpen());
  QWidget* menu = widget->menu();
  ASSERT_NE(menu, nullptr);
  // The menu's geometry is compared in root coordinates, so the chip's position is mapped there
  // first.
  const QRect chip(more->mapTo(root(), QPoint(0, 0)), more->size());
  const QRect box = menu->geometry();
  // QRect::bottom() is the last row inside the box, so bottom() + 1 is its lower edge. With a chip
  // top at 300 that edge must be 296.
  EXPECT_EQ(box.bottom() + 1, chip.top() - LoginTypeWidget::kMenuGap) << "its bottom sits 4 above the chip";
  // One pixel of tolerance, because the centre of a box with an even width is rounded to a whole
  // pixel.
  EXPECT_LE(std::abs(box.center().x() - chip.center().x()), 1);
  EXPECT_LE(box.width(), LoginTypeWidget::kMenuMaxWidth);
  EXPECT_EQ(rowTexts(widget), (QStringList{u"Mobile number"_s, u"Scan to login"_s}));
  for (QWidget* row : widget->menuRows()) {
    EXPECT_EQ(static_cast<PexaPopupMenuItem*>(row)->entryRect().height(), LoginTypeWidget::kMenuRowHeight);
  }
  // Mobile is the current kind and the first entry behind "more", so row 0 is the marked one.
  EXPECT_TRUE(static_cast<PexaPopupMenuItem*>(widget->menuRows().at(0))->options().selected);

  // From the chip into the menu within 300 ms: it stays.
  unhover(more);
  // 200 of the 300 ms pass before the pointer enters the menu. If entering did not cancel the
  // pending close, the next 400 ms would run past it.
  advance(200);
  hover(menu);
  advance(400);
  EXPECT_TRUE(widget->isMenuOpen());
  // Out of the menu and back onto the chip: still open.
  unhover(menu);
  // Coming back at 299 ms, the last moment before the close, must still cancel it.
  advance(299);
  hover(more);
  advance(400);
  EXPECT_TRUE(widget->isMenuOpen());
  // Out of both: closed 300 ms later.
  unhover(more);
  // The wait starts anew with this leave: open at 299 ms, closed at 300.
  advance(299);
  EXPECT_TRUE(widget->isMenuOpen());
  advance(1);
  EXPECT_FALSE(widget->isMenuOpen());
  settle();
  EXPECT_EQ(widget->menu(), nullptr);
}

TEST_F(LoginTypeWidgetTest, APressOutsideClosesTheMenuAndARowChoosesAndCloses) {
  LoginTypeWidget* widget = make();
  click(widget->moreChip());
  ASSERT_TRUE(widget->isMenuOpen());
  // Right of the switcher, which ends at x 520, and far above it, so the press lands outside both
  // chip and menu.
  click(root(), QPoint(590, 10));
  EXPECT_FALSE(widget->isMenuOpen());

  click(widget->moreChip());
  ASSERT_TRUE(widget->isMenuOpen());
  // Row 1 is vornic, the last of the four entries.
  click(widget->menuRows().at(1));
  settle();
  EXPECT_FALSE(widget->isMenuOpen());
  // A single entry also shows that the press outside reported no choice.
  EXPECT_EQ(changes, QList<LoginType>{LoginType::vornic});
  EXPECT_EQ(widget->selectedType(), LoginType::vornic);
  EXPECT_TRUE(widget->moreChip()->options().selected);
}

TEST_F(LoginTypeWidgetTest, TheGateDecidesAndEnterOnAFocusedChipActsAsATap) {
  QList<LoginType> asked;
  // The gate captures the answer by reference, so changing it later affects the next choice
  // without a new switcher.
  bool answer = false;
  LoginTypeWidget* widget = make([&](LoginType type) -> QCoro::Task<bool> {
    asked << type;
    co_return answer;
  });
  LoginTypeItem* wechat = widget->chips().at(1);
  click(wechat);
  EXPECT_EQ(asked, QList<LoginType>{LoginType::wechat});
  EXPECT_TRUE(changes.isEmpty()) << "a refused gate cancels the switch";
  // The selection must stay as well. Were it moved before the gate answered, the switcher would
  // show a kind its owner was never told of.
  EXPECT_EQ(widget->selectedType(), LoginType::mobile);

  answer = true;
  wechat->setFocus(Qt::TabFocusReason);
  // The keyboard path goes through the same gate, which now agrees, so this is the first choice to
  // be reported.
  key(wechat, Qt::Key_Return);
  EXPECT_EQ(changes, QList<LoginType>{LoginType::wechat});
  EXPECT_EQ(widget->selectedType(), LoginType::wechat);
  // Focus given with the Tab reason is what brings the keyboard look. The chip is not selected at
  // this point, so the look comes from focus alone.
  widget->chips().at(0)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(widget->chips().at(0)->look(), LoginTypeItem::Look::keyboardFocused);
  key(widget->chips().at(0), Qt::Key_Enter, true);
  EXPECT_EQ(changes.last(), LoginType::password);
}

}  // namespace
