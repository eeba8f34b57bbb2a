/*
 * Runs the top bar inside a real, shown window that the shared WindowManagement has been given.
 * The helpers read glyphs, colours and tooltips out of the buttons' inner widgets, and the
 * fixture's handler records which taps the owner was told of. Some tests call the bar's notices
 * directly, while others click and let the real window state change travel back.
 */
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "localization_scope.h"
#include "tooltip/kit_hover_tooltip.h"
#include "window_management.h"
#include "windows_top_bar.h"

using namespace Qt::StringLiterals;
using vn::toolkit::WindowManagement;

namespace {

int glyphOf(PexaIconButton* button) {
  // Content of another kind gives 0, which matches none of the expected glyphs, so the check fails
  // instead of crashing.
  auto* icon = qobject_cast<GlyphIcon*>(button->content());
  return icon == nullptr ? 0 : icon->options().icon.codePoint();
}

QColor glyphColorOf(PexaIconButton* button) {
  auto* icon = qobject_cast<GlyphIcon*>(button->content());
  return icon == nullptr ? QColor() : icon->paintColor();
}

QString tooltipOf(PexaIconButton* button) {
  auto* tooltip = button->findChild<vn::kit::KitHoverTooltip*>();
  return tooltip == nullptr ? QString() : tooltip->options().message;
}

class WindowsTopBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(400, 100);
    WindowManagement::instance().ensureInitialized(window.get());
    bar = new WindowsTopBar({.onHandler = [this](TopBarHandlerType type) {
                              handled.append(type);
                              // Sampled while the handler runs, so a test can tell whether the
                              // window had already changed when the owner heard of the tap.
                              maximizedWhenHandled = WindowManagement::instance().isMaximized();
                            }},
                            window.get());
    // No layout holds the bar, so it is placed and sized by hand: 96 pixels wide from x 100, well
    // inside the 400 of the window.
    bar->move(100, 0);
    bar->resize(bar->sizeHint());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    // The window goes first and takes the bar with it; the shared manager is then left without a
    // window for the next test.
    window.reset();
    WindowManagement::instance().ensureInitialized(nullptr);
  }

  std::unique_ptr<QWidget> window;
  WindowsTopBar* bar = nullptr;
  QList<TopBarHandlerType> handled;
  bool maximizedWhenHandled = false;
};

TEST_F(WindowsTopBarTest, ThreeSquareButtonsWithTheirGlyphsAndTooltips) {
  const AppLocalizations& t = l10n();
  const QList<std::tuple<PexaIconButton*, int, QString>> rows{
      {bar->minimizeButton(), 59073, t.minimize()},
      {bar->maximizeButton(), 59076, t.maximize()},
      {bar->closeButton(), 59068, t.closeWindow()},
  };
  // Starts below zero so that a first button at x 0 passes the comparison.
  int left = -1;
  for (const auto& [button, glyph, tooltip] : rows) {
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(32, 32));
    EXPECT_EQ(glyphOf(button), glyph);
    EXPECT_EQ(tooltipOf(button), tooltip);
    EXPECT_GT(button->x(), left);  // left to right
    left = button->x();
  }
  // Three buttons of 32 with no gaps between them.
  EXPECT_EQ(bar->sizeHint().width(), 96);
  // At rest the glyphs take the main text colour: their thin strokes, drawn at half strength,
  // would not read in a lighter one.
  EXPECT_EQ(glyphColorOf(bar->minimizeButton()), vn::kit::theme(bar).text1);
  EXPECT_EQ(glyphColorOf(bar->closeButton()), vn::kit::theme(bar).text1);
}

TEST_F(WindowsTopBarTest, TheWindowManagersNoticesFlipTheMiddleButton) {
  const AppLocalizations& t = l10n();
  // Only the notice is given; the window itself stays as it was, so this checks the bar's reaction
  // alone.
  bar->onWindowMaximize();
  ASSERT_NE(bar->maximizeButton(), nullptr);
  // The button is fetched from the bar after each notice, so the check holds whether the bar keeps
  // the widget or replaces it.
  EXPECT_EQ(glyphOf(bar->maximizeButton()), 59058);
  EXPECT_EQ(tooltipOf(bar->maximizeButton()), t.rdMenuDesktopRestored());
  EXPECT_EQ(bar->maximizeGlyph(), 59058);
  // Still the middle one.
  EXPECT_GT(bar->maximizeButton()->x(), bar->minimizeButton()->x());
  EXPECT_LT(bar->maximizeButton()->x(), bar->closeButton()->x());

  bar->onWindowUnmaximize();
  EXPECT_EQ(glyphOf(bar->maximizeButton()), 59076);
  EXPECT_EQ(tooltipOf(bar->maximizeButton()), t.maximize());
}

TEST_F(WindowsTopBarTest, ATapActsOnTheWindowBeforeTellingTheOwner) {
  // The point is the centre of a 32 by 32 button.
  QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton, {}, QPoint(16, 16));
  ASSERT_EQ(handled, QList<TopBarHandlerType>{TopBarHandlerType::maximize});
  // The list shows that the owner was told once; this shows that the window was maximised by then.
  EXPECT_TRUE(maximizedWhenHandled);
  EXPECT_TRUE(window->isMaximized());
  // The window state change reaches the button through the window manager's notice.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximizeGlyph() == 59058; }));
  // Clicked only after the glyph has flipped, so the tap meets a button that already stands for
  // restoring.
  QTest::mouseClick(bar->maximizeButton(), Qt::LeftButton, {}, QPoint(16, 16));
  EXPECT_EQ(handled.last(), TopBarHandlerType::restore);
  EXPECT_FALSE(window->isMaximized());
}

// The close button names closing the window, not a switch turned off, in every language.
TEST_F(WindowsTopBarTest, TheCloseButtonSaysCloseInTheUsersLanguage) {
  // The texts are spelled out here instead of read from the localizations, so a wrong translation
  // is noticed.
  const std::pair<const char16_t*, QString> rows[] = {
      {u"en", u"Close"_s}, {u"ja", u"閉じる"_s}, {u"ko", u"닫기"_s}, {u"vi", u"Đóng"_s}, {u"id", u"Tutup"_s}};
  for (const auto& [language, expected] : rows) {
    // Names the language in the output of a failing row.
    SCOPED_TRACE(QString::fromUtf16(language).toStdString());
    LocalizationScope scope{vn::l10n::Locale(QString::fromUtf16(language))};
    // Built inside the language scope, because the fixture's own bar was made before it began.
    auto* shown = new WindowsTopBar({}, window.get());
    EXPECT_EQ(tooltipOf(shown->closeButton()), expected);
    // Otherwise the window would keep each bar until the end of the test.
    delete shown;
  }
}

TEST_F(WindowsTopBarTest, TheCloseButtonsHoverIsAlertRedWithAWhiteGlyph) {
  PexaIconButton* close = bar->closeButton();
  QEnterEvent enter(QPointF(16, 16), QPointF(16, 16), close->mapToGlobal(QPointF(16, 16)));
  QApplication::sendEvent(close, &enter);
  ASSERT_TRUE(close->isHovered());
  EXPECT_EQ(glyphColorOf(close), QColor(Qt::white));
  QImage picture(close->size(), QImage::Format_ARGB32);
  // Starts clear, so any colour found afterwards was painted by the button.
  picture.fill(Qt::transparent);
  // The flags leave out DrawChildren, so child widgets do not appear in the picture.
  close->render(&picture, {}, {}, QWidget::DrawWindowBackground);
  // A pixel near the corner lies on the background, away from the middle where a glyph sits.
  EXPECT_EQ(QColor(picture.pixel(2, 2)), vn::kit::theme(close).danger);
}

}  // namespace
