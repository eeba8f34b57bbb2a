// PexaCell's backgrounds by state, its keyboard focus look, its padding by window, the arrow and
// Enter; the list rows with a glyph and a link.

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <numbers>

#include "cell/cell_item_widget.h"
#include "cell/cell_link_item_widget.h"
#include "cell/pexa_cell.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "text/pexa_link.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;

namespace {

// Records the keys that reach it.
class KeyRecorder final : public QWidget {
 public:
  using QWidget::QWidget;
  QList<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

class CellTest : public KitTest {
 protected:
  PexaCell* cell(PexaCell::Options options) {
    if (options.title.isEmpty()) options.title = u"Language"_s;
    auto* made = new PexaCell(std::move(options), holder);
    holder->layout()->addWidget(made);
    made->show();
    QCoreApplication::processEvents();
    return made;
  }
  void SetUp() override {
    KitTest::SetUp();
    holder = new KeyRecorder(root());
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(10, 10, 10, 10);
    root()->resize(1280, 720);
    holder->resize(400, 200);
    showRoot();
  }
  static QRgb fill(PexaCell* c) { return pixel(c, c->boxRect().topLeft() + QPoint(6, c->boxRect().height() / 2)); }

  KeyRecorder* holder = nullptr;
};

TEST_F(CellTest, BackgroundFollowsSelectionHoverAndPress) {
  const QColor rest = QColor::fromRgba(0xFF808080), hovered = QColor::fromRgba(0xFFFFFF00),
               active = QColor::fromRgba(0xFF0000FF), selected = QColor::fromRgba(0xFF00FF00);
  enum class Act { none, hover, press };
  struct Case {
    const char* name;
    bool isSelected;
    bool overrides;
    Act act;
    QColor expected;
  };
  const Case cases[] = {
      {"rest", false, false, Act::none, rest},
      {"hovered", false, false, Act::hover, hovered},
      {"pressed", false, false, Act::press, active},
      {"selected at rest", true, false, Act::none, selected},
      {"selected hovered", true, false, Act::hover, selected},
      {"selected pressed", true, false, Act::press, selected},
      {"selected, hover wins", true, true, Act::hover, hovered},
      {"selected, press wins", true, true, Act::press, active},
      {"selected, overriding at rest", true, true, Act::none, selected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PexaCell* made = cell({.isSelected = c.isSelected, .color = rest, .hoverColor = hovered, .activeColor = active,
                           .selectedColor = selected, .hoverOverridesSelected = c.overrides});
    if (c.act != Act::none) hover(made);
    if (c.act == Act::press) press(made);
    EXPECT_EQ(made->bgColor(), c.expected);
    EXPECT_RGB(fill(made), c.expected.rgb());
    if (c.act == Act::press) release(made);
    delete made;
  }
  // Without colours: bg2, fill1 under the pointer, primaryLight pressed and selected.
  const PexaThemeExtension& colors = vn::kit::theme(root());
  PexaCell* plain = cell({});
  EXPECT_EQ(plain->bgColor(), colors.bg2);
  hover(plain);
  EXPECT_EQ(plain->bgColor(), colors.fill1);
  press(plain);
  EXPECT_EQ(plain->bgColor(), colors.primaryLight);
  release(plain);
  PexaCell* chosen = cell({.isSelected = true});
  EXPECT_EQ(chosen->bgColor(), colors.primaryLight);
}

TEST_F(CellTest, DisabledHoverNeverShowsTheHoverColour) {
  PexaCell* made = cell({.disableHover = true});
  hover(made);
  EXPECT_FALSE(made->isHovered());
  EXPECT_EQ(made->bgColor(), vn::kit::theme(made).bg2);
}

TEST_F(CellTest, TabFocusDrawsTheBlueBorderAndAClickFocusTheNormalLook) {
  PexaCell* first = cell({.title = u"First"_s});
  PexaCell* made = cell({.title = u"Second"_s});
  first->setFocus(Qt::OtherFocusReason);
  key(first, Qt::Key_Tab);
  ASSERT_TRUE(made->hasFocus());
  EXPECT_TRUE(made->isFocusVisible());
  const QRect box = made->boxRect();
  const QImage focused = picture(made);
  EXPECT_RGB(focused.pixel(box.left(), box.center().y()), 0xFF3773F5u);
  EXPECT_RGB(focused.pixel(box.left() + 6, box.center().y()), 0xFFFFFFFFu) << "no fill";
  EXPECT_RGB(focused.pixel(box.left() + 2, box.top() + 2), 0xFFFFFFFFu) << "inside the radius-4 corner";
  click(first);
  click(made);
  EXPECT_TRUE(made->hasFocus());
  EXPECT_FALSE(made->isFocusVisible());
  QTest::qWait(1);
  EXPECT_RGB(fill(made), vn::kit::test::over(vn::kit::theme(made).bg2));
}

TEST_F(CellTest, EnterRunsOnTapAndStillReachesTheParent) {
  int taps = 0;
  PexaCell* made = cell({.onTap = [&taps] { ++taps; }});
  made->setFocus();
  key(made, Qt::Key_Return);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(holder->keys, QList<int>{Qt::Key_Return});
  click(made);
  EXPECT_EQ(taps, 2);
  PexaCell* silent = cell({});
  silent->setFocus();
  key(silent, Qt::Key_Return);
  EXPECT_EQ(taps, 2) << "no onTap: Enter does nothing";
}

TEST_F(CellTest, DefaultPaddingFollowsTheWindow) {
  struct Case {
    QSize window;
    QMargins padding;
  };
  PexaCell* made = cell({});
  for (const Case c : {Case{{1280, 720}, QMargins(8, 8, 8, 8)}, Case{{800, 600}, QMargins(8, 11, 8, 11)},
                       Case{{600, 1000}, QMargins(8, 11, 8, 11)}}) {
    root()->resize(c.window);
    QCoreApplication::processEvents();
    EXPECT_EQ(made->padding(), c.padding) << c.window.width() << "x" << c.window.height();
    EXPECT_EQ(made->layout()->contentsMargins(), c.padding);
  }
  PexaCell* given = cell({.padding = QMargins(1, 2, 3, 4)});
  EXPECT_EQ(given->padding(), QMargins(1, 2, 3, 4));
}

TEST_F(CellTest, ArrowTurnsAQuarterWhileActiveOnlyWithRotateArrow) {
  PexaCell* made = cell({.showArrow = true, .rotateArrow = true, .isActive = false});
  EXPECT_EQ(made->arrowAngle(), 0.0);
  PexaCell::Options options = made->options();
  options.isActive = true;
  made->setOptions(options);
  EXPECT_DOUBLE_EQ(made->arrowAngle(), std::numbers::pi / 2);
  options.rotateArrow = false;
  made->setOptions(options);
  EXPECT_EQ(made->arrowAngle(), 0.0);
}

TEST_F(CellTest, ATitleEndsEightPixelsBeforeAValueOnly) {
  PexaCell* bare = cell({});
  PexaCell* valued = cell({.value = u"English"_s});
  PexaCell* badged = cell({.showBadge = true});
  EXPECT_FALSE(bare->hasRightWidget());
  EXPECT_TRUE(valued->hasRightWidget());
  EXPECT_TRUE(badged->hasRightWidget());
  auto titlePartMargin = [](PexaCell* c) {
    return c->layout()->itemAt(0)->widget()->layout()->contentsMargins().right();
  };
  EXPECT_EQ(titlePartMargin(bare), 0);
  EXPECT_EQ(titlePartMargin(valued), 8);
  EXPECT_TRUE(shows(valued, vn::kit::theme(valued).danger.rgb(), 60)) << "the value in danger";
  EXPECT_TRUE(shows(badged, vn::kit::theme(badged).danger.rgb(), 30)) << "the badge dot";
}

TEST_F(CellTest, NewOptionsKeepTheWidgetsTheCallerGaveAndStillShowThem) {
  // Each given widget inside a part the cell rebuilds: the title, the value beside it, the value in
  // its badge, the icon.
  struct Case {
    const char* name;
    bool badge;
  };
  for (const Case& c : {Case{"plain", false}, Case{"badge", true}}) {
    SCOPED_TRACE(c.name);
    auto* title = new QLabel(u"Given title"_s);
    auto* beside = new QLabel(u"Beside"_s);
    auto* value = new QLabel(u"Value"_s);
    auto* icon = new QLabel(u"Icon"_s);
    const QPointer<QLabel> titleAlive(title), besideAlive(beside), valueAlive(value), iconAlive(icon);
    PexaCell* made = cell({.titleWidget = title, .valueWidget = value, .expendValueWidget = beside, .icon = icon,
                           .showBadge = c.badge});
    PexaCell::Options options = made->options();
    options.disableHover = true;
    made->setOptions(options);
    made->setOptions(made->options());
    QCoreApplication::processEvents();
    ASSERT_TRUE(titleAlive && besideAlive && valueAlive && iconAlive);
    for (QLabel* given : {title, beside, value, icon}) {
      EXPECT_TRUE(given->isVisible()) << given->text().toStdString();
      EXPECT_TRUE(made->isAncestorOf(given)) << given->text().toStdString();
    }
    // A widget the new options drop is the cell's to delete; the kept ones stay.
    options = made->options();
    options.expendValueWidget = nullptr;
    made->setOptions(options);
    EXPECT_FALSE(besideAlive);
    EXPECT_TRUE(titleAlive && valueAlive && iconAlive);
  }
}

TEST_F(CellTest, LinkRowRunsItsLinkAndStaysBlue) {
  int taps = 0;
  CellLinkItemWidget row({.title = u"Unattended access"_s, .linkText = u"Set up"_s, .onTap = [&taps] { ++taps; }},
                         root());
  row.resize(360, 36);
  row.show();
  QCoreApplication::processEvents();
  EXPECT_GE(row.height(), 36);
  auto* link = qobject_cast<PexaLink*>(row.link());
  ASSERT_NE(link, nullptr);
  hover(link);
  EXPECT_TRUE(shows(link, 0xFF3773F5u, 40));
  EXPECT_FALSE(shows(link, 0xFF5991F7u, 6)) << "the hover colour never shows";
  click(link);
  EXPECT_EQ(taps, 1);
}

}  // namespace
