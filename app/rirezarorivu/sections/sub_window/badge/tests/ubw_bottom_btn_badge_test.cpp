#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "mouse_helper_platform.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_title_bar_badge_widget.h"
#include "fake_multi_window.h"
#include "ubw_badge_lines.h"
#include "checkbox/pexa_checkbox.h"
#include "icon/glyph_icon.h"
#include "hover/pexa_icon_button.h"
#include <QtGui/QMouseEvent>

using namespace Qt::Literals::StringLiterals;

namespace {

// The mouse helper as a test scripts it: local, remote, no answer or failing.
class ScriptedMouseHelper final : public MouseHelperPlatform {
 public:
  enum class Answer { local, remote, none, error };
  Answer answer = Answer::local;
  int asked = 0;

  QCoro::Task<std::optional<bool>> isLocalMouse() override {
    ++asked;
    if (answer == Answer::error) throw std::runtime_error("helper gone");
    if (answer == Answer::none) co_return std::nullopt;
    co_return answer == Answer::local;
  }
  QCoro::Task<std::optional<bool>> changeCursorShape(QString, double) override { co_return std::nullopt; }
  QCoro::Task<> setSystemCursor(QString) override { co_return; }
  QCoro::Task<> setCursorVisibility(bool) override { co_return; }
  QCoro::Task<> lockMouseInWindow(bool) override { co_return; }
  QCoro::Task<> moveMouseToCenter(QPointF) override { co_return; }
  QCoro::Task<bool> startMouseEventMonitor() override { co_return true; }
  QCoro::Task<bool> stopMouseEventMonitor() override { co_return true; }
  QCoro::Task<> setCursor() override { co_return; }
};

class BottomBtnBadgeTest : public ::testing::Test {
 protected:
  void SetUp() override { MouseHelperPlatform::setInstance(helper); }
  void TearDown() override { MouseHelperPlatform::setInstance(nullptr); }

  std::unique_ptr<UbwBottomBtnBadgeWidget> row(UbwBottomBtnBadgeWidget::Options options) {
    options.onClick = [this](UbzBottomBtnClickType type) { reported.append(type); };
    auto widget = std::make_unique<UbwBottomBtnBadgeWidget>(std::move(options));
    widget->resize(400, 64);
    widget->show();
    return widget;
  }
  static void click(QWidget* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockScope{clock};
  std::shared_ptr<ScriptedMouseHelper> helper = std::make_shared<ScriptedMouseHelper>();
  QList<UbzBottomBtnClickType> reported;
};

// A right countdown of 60 counts down to 1 on its label, reports its end once after 60 s and shows
// the full length again; the left side without a countdown keeps its plain label.
TEST_F(BottomBtnBadgeTest, CountdownEndsOnceAfterItsLength) {
  auto widget = row({.leftText = u"Accept"_s, .rightText = u"Reject"_s, .rightCountdown = true, .rightSeconds = 60});
  EXPECT_EQ(widget->rightLabel(), u"Reject(60s)"_s);
  EXPECT_EQ(widget->footer()->sureButton()->options().text, u"Reject(60s)"_s);
  EXPECT_EQ(widget->footer()->cancelButton()->options().text, u"Accept"_s);
  clock->advance(18'000);
  EXPECT_EQ(widget->footer()->sureButton()->options().text, u"Reject(42s)"_s);
  clock->advance(41'000);
  EXPECT_EQ(widget->rightLabel(), u"Reject(1s)"_s);
  EXPECT_TRUE(reported.isEmpty());
  clock->advance(1'000);
  EXPECT_EQ(reported, QList<UbzBottomBtnClickType>{UbzBottomBtnClickType::rightTimeOut});
  EXPECT_EQ(widget->rightLabel(), u"Reject(60s)"_s);
  clock->advance(120'000);
  EXPECT_EQ(reported.size(), 1);
  EXPECT_EQ(widget->rightLabel(), u"Reject(60s)"_s);
}

// A press asks the mouse helper: a remote press is dropped only with localMouseOnly; no answer
// and a failing helper count as local.
TEST_F(BottomBtnBadgeTest, PressesFollowTheLocalMouseRule) {
  struct Case {
    const char* what;
    ScriptedMouseHelper::Answer answer;
    bool localMouseOnly;
    bool reports;
  };
  const Case cases[] = {
      {"local", ScriptedMouseHelper::Answer::local, true, true},
      {"remote, local only", ScriptedMouseHelper::Answer::remote, true, false},
      {"remote, any mouse", ScriptedMouseHelper::Answer::remote, false, true},
      {"no answer", ScriptedMouseHelper::Answer::none, true, true},
      {"failing helper", ScriptedMouseHelper::Answer::error, true, true},
  };
  for (const Case& c : cases) {
    reported.clear();
    helper->answer = c.answer;
    helper->asked = 0;
    auto widget = row({.leftText = u"Cancel"_s, .rightText = u"Confirm"_s, .localMouseOnly = c.localMouseOnly});
    click(widget->footer()->cancelButton());
    EXPECT_EQ(helper->asked, 1) << c.what;
    // Compared as vectors: Qt's own comparison of two empty lists hands a null pointer to memcmp,
    // which the sanitizer build reports.
    EXPECT_EQ(std::vector<UbzBottomBtnClickType>(reported.begin(), reported.end()),
              c.reports ? std::vector<UbzBottomBtnClickType>{UbzBottomBtnClickType::left}
                        : std::vector<UbzBottomBtnClickType>{})
        << c.what;
  }
  reported.clear();
  helper->answer = ScriptedMouseHelper::Answer::local;
  auto widget = row({.rightText = u"OK"_s});
  click(widget->footer()->sureButton());
  EXPECT_EQ(reported, QList<UbzBottomBtnClickType>{UbzBottomBtnClickType::right});
}

TEST_F(BottomBtnBadgeTest, EmptyTextsShowNoButton) {
  auto none = row({});
  EXPECT_EQ(none->footer()->cancelButton(), nullptr);
  EXPECT_EQ(none->footer()->sureButton(), nullptr);
  auto rightOnly = row({.rightText = u"OK"_s, .leftCountdown = true});
  EXPECT_EQ(rightOnly->footer()->cancelButton(), nullptr);
  ASSERT_NE(rightOnly->footer()->sureButton(), nullptr);
  EXPECT_EQ(rightOnly->leftLabel(), QString());
}

}  // namespace

namespace {

using TitleBarBadgeTest = BottomBtnBadgeTest;

// The close mark acts only for the local mouse; "Collapse" for any click; a null title is the
// product's.
TEST_F(TitleBarBadgeTest, CloseMarkNeedsTheLocalMouseCollapseDoesNot) {
  int closed = 0;
  int collapsed = 0;
  UbwTitleBarBadgeWidget bar({.onClose = [&closed] { ++closed; }});
  bar.resize(400, 48);
  bar.show();
  EXPECT_EQ(bar.titleText(), u"Tarvel Remote Control"_s);
  EXPECT_EQ(bar.collapseButton(), nullptr);
  helper->answer = ScriptedMouseHelper::Answer::remote;
  click(bar.closeMark());
  EXPECT_EQ(closed, 0);
  helper->answer = ScriptedMouseHelper::Answer::error;
  click(bar.closeMark());
  EXPECT_EQ(closed, 1);

  helper->asked = 0;
  helper->answer = ScriptedMouseHelper::Answer::remote;
  UbwTitleBarBadgeWidget collapse(
      {.showClose = false, .onCollapse = [&collapsed] { ++collapsed; }, .title = u"New device notification"_s});
  collapse.resize(400, 48);
  collapse.show();
  EXPECT_EQ(collapse.titleText(), u"New device notification"_s);
  ASSERT_NE(collapse.collapseButton(), nullptr);
  EXPECT_EQ(collapse.collapseButton()->options().text, u"Collapse"_s);
  click(collapse.collapseButton());
  EXPECT_EQ(collapsed, 1);
  EXPECT_EQ(helper->asked, 0);

  // The texts follow a language switch.
  english.setLocale(vn::l10n::Locale(u"zh"));
  QCoreApplication::processEvents();
  EXPECT_EQ(collapse.collapseButton()->options().text, u"收起"_s);
  EXPECT_EQ(bar.titleText(), u"迩晴远程控制"_s);
}

TEST_F(TitleBarBadgeTest, ADragOnTheBarStartsAWindowDrag) {
  int drags = 0;
  UbwTitleBarBadgeWidget bar({.showTrailing = false, .onDragStart = [&drags] { ++drags; }});
  bar.resize(400, 48);
  bar.show();
  EXPECT_EQ(bar.closeMark(), nullptr);
  EXPECT_EQ(bar.collapseButton(), nullptr);
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 20));
  QMouseEvent move(QEvent::MouseMove, QPointF(140, 24), bar.mapToGlobal(QPointF(140, 24)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&bar, &move);
  QCoreApplication::sendEvent(&bar, &move);
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(140, 24));
  EXPECT_EQ(drags, 1);
}

// The drag start a notice gives its bar moves the notice's own window; without a host nothing.
TEST_F(TitleBarBadgeTest, TheWindowDragStartMovesTheNoticesOwnWindow) {
  ubwWindowDragStart(7)();  // no host yet
  FakeMultiWindow host;
  vn::toolkit::MultiWindow::setInstance(&host);
  UbwTitleBarBadgeWidget bar({.showTrailing = false, .onDragStart = ubwWindowDragStart(7)});
  bar.resize(400, 48);
  bar.show();
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 20));
  QMouseEvent move(QEvent::MouseMove, QPointF(140, 24), bar.mapToGlobal(QPointF(140, 24)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&bar, &move);
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(140, 24));
  // A host that refuses the move leaves the bar as it is.
  host.operationAnswer = [](const FakeMultiWindow::Operation&) -> QCborValue {
    throw vn::toolkit::MultiWindowError(u"scripted failure of startDragging"_s);
  };
  ubwWindowDragStart(7)();
  QCoreApplication::processEvents();
  vn::toolkit::MultiWindow::setInstance(nullptr);
  EXPECT_EQ(host.operationNames(7), (QStringList{u"startDragging"_s, u"startDragging"_s}));
}

}  // namespace

namespace {

using BadgeLinesTest = BottomBtnBadgeTest;

TEST_F(BadgeLinesTest, RiskLineWithoutTextAdvisesTheDailyCode) {
  UbwConnectGroupBadgeRiskWidget line;
  line.resize(368, 32);
  line.show();
  EXPECT_EQ(line.text(), u"Using long-term code, low security. Use daily code instead"_s);
  EXPECT_EQ(line.icon()->options().color, QColor::fromRgba(0xFFFF7D00));
  UbwConnectGroupBadgeRiskWidget given(u"Medium to high risk"_s);
  EXPECT_EQ(given.text(), u"Medium to high risk"_s);
}

// Disabled boxes take no taps; a change acts only for the local mouse: no answer drops it, a
// failing helper lets it act.
TEST_F(BadgeLinesTest, PermissionBoxesFollowTheirOwnerAndTheLocalMouse) {
  QStringList changes;
  UbwCheckBoxBadgeWidget line({.hasKeyMouse = false,
                               .clipDisabled = true,
                               .fileDisabled = true,
                               .onKeyMouseChanged = [&changes](bool on) { changes << u"km:"_s + (on ? u"1"_s : u"0"_s); },
                               .onClipChanged = [&changes](bool on) { changes << u"clip:"_s + (on ? u"1"_s : u"0"_s); },
                               .onFileChanged = [&changes](bool on) { changes << u"file:"_s + (on ? u"1"_s : u"0"_s); }});
  line.resize(400, 32);
  line.show();
  EXPECT_EQ(line.keyMouseBox()->options().text, u"Keyboard/Mouse"_s);
  click(line.clipBox());
  click(line.fileBox());
  EXPECT_TRUE(changes.isEmpty());
  EXPECT_EQ(helper->asked, 0);

  click(line.keyMouseBox());
  EXPECT_EQ(changes, QStringList{u"km:1"_s});
  helper->answer = ScriptedMouseHelper::Answer::none;
  click(line.keyMouseBox());
  helper->answer = ScriptedMouseHelper::Answer::remote;
  click(line.keyMouseBox());
  EXPECT_EQ(changes, QStringList{u"km:1"_s});
  helper->answer = ScriptedMouseHelper::Answer::error;
  click(line.keyMouseBox());
  EXPECT_EQ(changes, (QStringList{u"km:1"_s, u"km:1"_s}));

  // Checking keyboard and mouse again leaves the other two as their owner set them.
  line.setOptions({.hasKeyMouse = true, .clipDisabled = true, .fileDisabled = true});
  EXPECT_TRUE(line.keyMouseBox()->options().value);
  EXPECT_FALSE(line.clipBox()->options().value);
  EXPECT_TRUE(line.clipBox()->options().disabled);
  EXPECT_FALSE(line.fileBox()->options().value);
}

}  // namespace
