// PexaCheckbox, PexaRadio and RadioGroup through real taps, keys, focus and pointer events.

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include "checkbox/pexa_checkbox.h"
#include "checkbox/pexa_radio.h"
#include "checkbox/radio_group.h"
#include "kit_test_support.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;

namespace {

class CheckboxTest : public KitTest {
 protected:
  PexaCheckbox* checkbox(PexaCheckbox::Options options) {
    if (!options.onChanged) options.onChanged = [this] { ++changes; };
    auto* made = new PexaCheckbox(std::move(options), root());
    made->move(20, 20);
    made->resize(made->sizeHint());
    made->show();
    return made;
  }
  static QRgb boxPixel(PexaCheckbox* c, QPointF offset) {
    const QPointF at = c->boxRect().topLeft() + offset;
    return pixel(c, QPoint(int(at.x()), int(at.y())));
  }
  int changes = 0;
};

struct KeyCounter : QWidget {
  using QWidget::QWidget;
  int keys = 0;
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

}  // namespace

TEST_F(CheckboxTest, BoxLooksByValueHoverAndDisabled) {
  struct Case {
    const char* name;
    bool value;
    bool disabled;
    bool hovered;
    QRgb border;  // the box's left edge
    QRgb inside;  // a pixel inside the box, off the tick
  };
  const Case cases[] = {
      {"unticked", false, false, false, 0xFFC9CDD4, 0xFFFFFFFF},
      {"unticked hovered", false, false, true, 0xFF3773F5, 0xFFFFFFFF},
      {"ticked", true, false, false, 0xFF3773F5, 0xFF3773F5},
      {"disabled", false, true, false, 0xFFC9CDD4, 0xFFF7F8FA},
      {"disabled and ticked shows no tick", true, true, false, 0xFFC9CDD4, 0xFFF7F8FA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PexaCheckbox* box = checkbox({.value = c.value, .disabled = c.disabled});
    if (c.hovered) hover(box);
    EXPECT_RGB(boxPixel(box, QPointF(0.5, 7)), c.border);
    EXPECT_RGB(boxPixel(box, QPointF(2.5, 2.5)), c.inside);
    // The tick's middle is white only when ticked and enabled.
    const QImage image = picture(box);
    const QRectF tickArea = box->boxRect().adjusted(3, 3, -3, -3);
    qsizetype white = 0;
    for (int y = int(tickArea.top()); y < int(tickArea.bottom()); ++y)
      for (int x = int(tickArea.left()); x < int(tickArea.right()); ++x)
        white += vn::kit::test::near(image.pixel(x, y), 0xFFFFFFFF, 3) ? 1 : 0;
    if (c.value && !c.disabled) {
      EXPECT_GT(white, 2);
    } else if (c.disabled) {
      EXPECT_EQ(white, 0);
    }
    delete box;
  }
}

TEST_F(CheckboxTest, OwnBorderColourOnlyAtRest) {
  PexaCheckbox* box = checkbox({.borderColor = QColor(0xFF00AA00)});
  EXPECT_RGB(boxPixel(box, QPointF(0.5, 7)), 0xFF00AA00);
  hover(box);
  EXPECT_RGB(boxPixel(box, QPointF(0.5, 7)), 0xFF3773F5);
}

TEST_F(CheckboxTest, TapsAndTheMainEnterKeyToggleOnceAndThePassOnTheKey) {
  showRoot();
  auto* parent = new KeyCounter(root());
  parent->resize(300, 100);
  parent->show();
  auto* box = new PexaCheckbox({.onChanged = [this] { ++changes; }, .text = u"Remember me"_s}, parent);
  box->show();
  click(box);
  EXPECT_EQ(changes, 1);
  box->setFocus(Qt::TabFocusReason);
  key(box, Qt::Key_Return);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(parent->keys, 1);
  key(box, Qt::Key_Enter, true);
  EXPECT_EQ(changes, 2) << "the keypad's Enter does not toggle";
  EXPECT_EQ(parent->keys, 2);
  // A tap on the label toggles too: the whole row reacts.
  click(box, QPoint(box->width() - 3, box->height() / 2));
  EXPECT_EQ(changes, 3);
}

TEST_F(CheckboxTest, DisabledIgnoresTapsEnterHoverAndFocus) {
  showRoot();
  PexaCheckbox* box = checkbox({.value = true, .disabled = true});
  click(box);
  box->setFocus(Qt::TabFocusReason);
  key(box, Qt::Key_Return);
  hover(box);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(box->isHovered());
  EXPECT_FALSE(box->showsFocusRing());
}

TEST_F(CheckboxTest, FocusRingOnlyForTabAndGoneOnLeaving) {
  showRoot();
  auto* first = new QLabel(u"first"_s, root());
  first->setFocusPolicy(Qt::StrongFocus);
  first->show();
  first->setFocus();
  PexaCheckbox* box = checkbox({.text = u"Remember me"_s});
  EXPECT_FALSE(box->hasFocus()) << "something already had the focus";
  QTest::keyClick(first, Qt::Key_Tab);
  ASSERT_TRUE(box->hasFocus());
  EXPECT_TRUE(box->showsFocusRing());
  // The ring lies one pixel outside the checkbox, on all four sides, and leaves the row alone.
  const QRect row = box->geometry();
  const QPoint ringPoints[] = {{row.center().x(), row.top() - 1},
                               {row.center().x(), row.bottom() + 1},
                               {row.left() - 1, row.center().y()},
                               {row.right() + 1, row.center().y()}};
  for (const QPoint at : ringPoints) EXPECT_RGB(pixel(root(), at), 0xFF3773F5);
  EXPECT_RGB(pixel(root(), QPoint(row.center().x(), row.top())), 0xFFFFFFFF) << "the row itself has no border";
  first->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(box->showsFocusRing());
  for (const QPoint at : ringPoints) EXPECT_RGB(pixel(root(), at), 0xFFFFFFFF);
  click(box);
  EXPECT_TRUE(box->hasFocus());
  EXPECT_FALSE(box->showsFocusRing());
}

TEST_F(CheckboxTest, TakesTheFocusWhenShownOnAScreenWhereNothingHasIt) {
  showRoot();
  PexaCheckbox* box = checkbox({});
  EXPECT_TRUE(box->hasFocus());
  EXPECT_FALSE(box->showsFocusRing());
}

TEST_F(CheckboxTest, LabelSpacingAndDisabledTextColour) {
  PexaCheckbox* bare = checkbox({});
  EXPECT_EQ(bare->sizeHint().width(), 14) << "no space right of a box without label, nor room for the ring";
  EXPECT_EQ(bare->boxRect().left(), 0);
  PexaCheckbox* labelled = checkbox({.text = u"Remember me"_s});
  auto* label = labelled->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->geometry().left(), 14 + 4);
  EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), 0xFF484848u);
  labelled->setOptions({.text = u"Remember me"_s, .disabled = true});
  EXPECT_EQ(labelled->findChild<QLabel*>()->palette().color(QPalette::WindowText).rgba(), 0xFFC9CDD4u);
  // A given label wins over the text.
  auto* own = new QLabel(u"own"_s);
  PexaCheckbox* custom = checkbox({.label = own, .text = u"ignored"_s});
  EXPECT_EQ(custom->findChildren<QLabel*>().size(), 1);
  EXPECT_EQ(own->parentWidget(), custom);
}

TEST_F(KitTest, RadioDrawsItsRingAlwaysAndTheDotWhenChosen) {
  int taps = 0;
  auto* label = new QLabel(u"Option"_s);
  PexaRadio radio({.value = 1, .groupValue = 2, .onChanged = [&taps] { ++taps; }, .size = 12, .child = label});
  radio.resize(radio.sizeHint());
  const QRectF mark = radio.markRect();
  EXPECT_EQ(mark.size(), QSizeF(12, 12));
  EXPECT_TRUE(vn::kit::test::near(pixel(&radio, QPoint(int(mark.left()), int(mark.center().y()))), 0xFF3773F5, 40));
  EXPECT_RGB(pixel(&radio, mark.center().toPoint()), 0xFFFFFFFF);
  radio.setOptions({.value = 2, .groupValue = 2, .onChanged = [&taps] { ++taps; }, .size = 12, .child = label});
  EXPECT_TRUE(radio.isChosen());
  // The dot is 7.2 across: its centre and 3 pixels out are blue, the gap before the ring is not.
  const QImage image = picture(&radio);
  const QPointF c = mark.center();
  EXPECT_TRUE(vn::kit::test::near(image.pixel(int(c.x()), int(c.y())), 0xFF3773F5, 40));
  EXPECT_TRUE(vn::kit::test::near(image.pixel(int(c.x() + 2.5), int(c.y() - 0.5)), 0xFF3773F5, 40));
  EXPECT_FALSE(vn::kit::test::near(image.pixel(int(c.x() + 4.2), int(c.y() - 0.5)), 0xFF3773F5, 40));
  click(&radio, QPoint(radio.width() - 2, radio.height() / 2));
  EXPECT_EQ(taps, 1);
}

TEST_F(KitTest, RadioGroupReportsEveryChoiceAlsoTheSameAndFromCode) {
  QStringList reported;
  auto* group = new RadioGroup({.options = {{.label = u"Light"_s, .value = u"light"_s}, {.value = u"dark"_s}},
                                .onChanged = [&reported](const QString& v) { reported << v; }},
                               root());
  group->resize(300, 40);
  group->show();
  showRoot();
  EXPECT_EQ(group->groupValue(), QString()) << "nothing chosen without an initial value";
  const QList<QWidget*> items = group->items();
  ASSERT_EQ(items.size(), 2);
  click(items[1], QPoint(items[1]->width() - 3, items[1]->height() / 2));
  click(items[1]);
  group->setValue(u"light"_s);
  EXPECT_EQ(reported, (QStringList{u"dark"_s, u"dark"_s, u"light"_s}));
  EXPECT_EQ(group->groupValue(), u"light"_s);
  // Options flow in a row, in order.
  EXPECT_LT(items[0]->geometry().right(), items[1]->geometry().left());
}

TEST_F(KitTest, RadioGroupTakesItsInitialValueAndWrapsWhenNarrow) {
  QList<RadioOption> options;
  for (int i = 0; i < 6; ++i) options.append({.value = u"option %1"_s.arg(i)});
  auto* group = new RadioGroup({.options = options, .initialValue = u"option 2"_s, .minWidth = 90}, root());
  EXPECT_EQ(group->groupValue(), u"option 2"_s);
  group->resize(200, group->layout()->heightForWidth(200));
  group->show();
  showRoot();
  const QList<QWidget*> items = group->items();
  EXPECT_GE(items[0]->width(), 90);
  EXPECT_GT(items[2]->geometry().top(), items[0]->geometry().top()) << "a second run";
  EXPECT_GE(group->height(), items.last()->geometry().bottom());
}
