// Dialog pages and their routes: the title-bar gap of the barrier, the plain route, the bottom
// sheet's barrier and size, and the bottom-sheet and one-button alert cards.

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/app_alert_dialog.h"
#include "dialog/dialog_route.h"
#include "dialog/modal_bottom_sheet_route.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "dialog/pexa_alert_dialog_header.h"
#include "dialog/title_bar_gap_dialog_route.h"
#include "dialog/unified_alert_dialog.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "routed_kit_test.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::RoutedKitTest;

namespace {

class DialogPageTest : public RoutedKitTest {
 protected:
  QWidget* card(int width = 200, int height = 120) {
    auto* made = new QWidget;
    made->setFixedSize(width, height);
    return made;
  }
};

TEST_F(DialogPageTest, TopInsetLeavesTheTitleBarReachableAndTheRestCloses) {
  showAt({800, 600});
  // The window's title bar lies on the page beneath the dialog.
  auto* titleBar = new QPushButton(u"title"_s, router->bottomPage());
  titleBar->setGeometry(0, 0, 800, 32);
  titleBar->show();
  int titleClicks = 0;
  QObject::connect(titleBar, &QPushButton::clicked, [&titleClicks] { ++titleClicks; });
  const auto outcome = show([this](QWidget*) { return card(); }, {.barrierTopInset = 32});
  passLock();
  QWidget* window = root();
  EXPECT_EQ(window->childAt(400, 10), titleBar) << "the strip is the title bar's";
  QTest::mouseClick(titleBar, Qt::LeftButton, {}, QPoint(400, 10));
  EXPECT_EQ(titleClicks, 1);
  EXPECT_EQ(router->routeCount(), 1);
  EXPECT_NE(window->childAt(400, 40), titleBar);
  click(router->topWidget(), QPoint(400, 40));
  EXPECT_EQ(router->routeCount(), 0) << "below the strip the barrier closes the dialog";
  ASSERT_TRUE(settles(outcome));
  EXPECT_FALSE(outcome->value.isValid());
}

TEST_F(DialogPageTest, ACardReachingIntoTheStripStaysWhole) {
  showAt({800, 300});
  QWidget* tall = nullptr;
  show([&](QWidget*) { return tall = card(200, 290); }, {.barrierTopInset = 32});
  ASSERT_NE(tall, nullptr);
  EXPECT_LT(tall->geometry().top(), 32);
  const QPoint inStrip(400, tall->geometry().top() + 2);
  EXPECT_EQ(root()->childAt(inStrip), tall);
}

TEST_F(DialogPageTest, TheRouteKindFollowsTheInset) {
  struct Case {
    double inset;
    bool gap;
  };
  for (const Case c : {Case{32, true}, Case{0, false}, Case{-4, false}}) {
    auto route = vn::kit::createDialogRoute({.barrierTopInset = c.inset});
    EXPECT_EQ(dynamic_cast<vn::kit::TitleBarGapDialogRoute*>(route.get()) != nullptr, c.gap) << c.inset;
    EXPECT_FALSE(route->opaque());
  }
  showAt({800, 600});
  show([this](QWidget*) { return card(); });
  EXPECT_NE(root()->childAt(400, 10), router->bottomPage()) << "the plain barrier covers the whole window";
}

TEST_F(DialogPageTest, BottomSheetTakesItsDefaultBarrierAndSitsAtTheBottom) {
  showAt({800, 600});
  for (const std::optional<QColor> given : {std::optional<QColor>(), std::optional<QColor>(QColor(0, 0, 255, 128))}) {
    auto route = std::make_unique<vn::kit::ModalBottomSheetRoute>(
        vn::kit::ModalBottomSheetRouteValues{.builder = [this](QWidget*) { return card(100, 900); }, .barrierColor = given});
    const QColor barrier = route->barrierColor();
    vn::kit::ModalBottomSheetRoute* raw = route.get();
    router->push(std::move(route), u"/modalBottomSheet"_s);
    EXPECT_EQ(barrier, given.value_or(QColor::fromRgba(vn::kit::ModalBottomSheetRoute::kDefaultBarrierColor)));
    Q_UNUSED(raw);
    EXPECT_EQ(router->topWidget()->accessibleName(), l10n().close());
    const QImage page = picture(router->topWidget());
    EXPECT_RGB(page.pixel(10, 10), vn::kit::test::over(barrier));
    router->popTop();
    QCoreApplication::processEvents();
  }
  // Without scroll control the sheet takes at most 9/16 of the height, full width.
  QWidget* content = nullptr;
  router->push(std::make_unique<vn::kit::ModalBottomSheetRoute>(vn::kit::ModalBottomSheetRouteValues{
                   .builder = [&](QWidget*) { return content = card(100, 900); }}),
               u"/modalBottomSheet"_s);
  ASSERT_NE(content, nullptr);
  const QWidget* sheet = content->parentWidget();
  EXPECT_EQ(sheet->geometry(), QRect(0, 600 - 337, 800, 337));
}

TEST_F(DialogPageTest, AppAlertDialogShowsItsButtonsOrItsCustomContent) {
  showAt({800, 600});
  AppAlertDialog sureOnly({.title = u"Title"_s, .content = u"Body"_s, .sureText = u"OK"_s}, root());
  sureOnly.resize(800, 220);
  sureOnly.show();
  QCoreApplication::processEvents();
  ASSERT_NE(sureOnly.sureButton(), nullptr);
  EXPECT_EQ(sureOnly.cancelButton(), nullptr);
  EXPECT_EQ(sureOnly.sureButton()->width(), AppAlertDialog::kButtonMaxWidth);
  const QRect sure = sureOnly.sureButton()->geometry().translated(sureOnly.sureButton()->parentWidget()->pos());
  EXPECT_LE(std::abs(sure.center().x() - sureOnly.width() / 2), 1) << "one centred button";
  EXPECT_EQ(sureOnly.sureButton()->options().type, BtnType::primary);

  AppAlertDialog both({.cancelText = u"No"_s, .sureText = u"Yes"_s}, root());
  both.resize(400, 220);
  both.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(both.sureButton()->geometry().left() - both.cancelButton()->geometry().right() - 1, 10);
  EXPECT_EQ(both.cancelButton()->options().type, BtnType::general);

  auto* custom = new QWidget;
  AppAlertDialog customOnly({.title = u"Title"_s, .content = u"Body"_s, .cancelText = u"No"_s, .sureText = u"Yes"_s,
                             .customContent = custom},
                            root());
  EXPECT_EQ(customOnly.sureButton(), nullptr);
  EXPECT_TRUE(customOnly.findChildren<vn::kit::KitText*>().isEmpty());
  EXPECT_EQ(custom->parentWidget(), &customOnly);
}

TEST_F(DialogPageTest, UnifiedAlertDialogShowsOnlyTheSureButtonWithTheCloseGlyph) {
  showAt({800, 600});
  int closes = 0;
  UnifiedAlertDialog dialog({.title = u"Title"_s, .content = u"Body"_s, .sureText = u"OK"_s,
                             .closeCallback = [&closes] { ++closes; }, .showCancelBtn = true},
                            root());
  // As a dialog page places it: at its size hint.
  dialog.resize(dialog.sizeHint());
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.dialogWidth(), 400);
  EXPECT_EQ(dialog.dialog()->cardRect().width(), 400);
  auto* footer = qobject_cast<PexaAlertDialogFooter*>(dialog.dialog()->footer());
  ASSERT_NE(footer, nullptr);
  EXPECT_NE(footer->sureButton(), nullptr);
  EXPECT_EQ(footer->cancelButton(), nullptr);
  auto* header = qobject_cast<PexaAlertDialogHeader*>(dialog.dialog()->header());
  ASSERT_NE(header->closeButton(), nullptr);
  click(header->closeButton());
  EXPECT_EQ(closes, 1);

  UnifiedAlertDialog noFooter({.title = u"Title"_s, .showFooter = false}, root());
  EXPECT_EQ(noFooter.dialog()->footer(), nullptr);
  EXPECT_NE(qobject_cast<PexaAlertDialogHeader*>(noFooter.dialog()->header())->closeButton(), nullptr);
}

}  // namespace
