#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "dialog/pexa_alert_dialog_header.h"
#include "exit_app_dialog.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "manual_time_source.h"
#include "test_router.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PexaButton* sureButton(ExitAppDialog* dialog) {
  return qobject_cast<PexaAlertDialogFooter*>(dialog->dialog()->footer())->sureButton();
}
PexaButton* cancelButton(ExitAppDialog* dialog) {
  return qobject_cast<PexaAlertDialogFooter*>(dialog->dialog()->footer())->cancelButton();
}
void click(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QStringList textsOf(QWidget* root) {
  QStringList texts;
  for (vn::kit::KitText* text : root->findChildren<vn::kit::KitText*>()) texts << text->options().text;
  for (QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

class ExitAppDialogTest : public ::testing::Test {
 protected:
  // The dialog in a shown window, so taps reach it.
  ExitAppDialog* open(bool isLoggedIn) {
    window = std::make_unique<QWidget>();
    window->resize(1000, 640);
    auto* dialog = new ExitAppDialog(
        isLoggedIn, [this](bool value) { sure << value; }, [this] { ++cancels; }, window.get());
    dialog->adjustSize();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return dialog;
  }

  std::unique_ptr<QWidget> window;
  QList<bool> sure;
  int cancels = 0;
};

TEST_F(ExitAppDialogTest, SignedOutShowsNoOptionAndConfirmPassesFalse) {
  ExitAppDialog* dialog = open(false);
  const AppLocalizations& t = l10n();
  EXPECT_EQ(dialog->checkbox(), nullptr);
  const QStringList texts = textsOf(dialog);
  EXPECT_TRUE(texts.contains(t.rdQuitTitle()));
  EXPECT_TRUE(texts.contains(t.exitAppTitle()));
  EXPECT_TRUE(texts.contains(t.exitAppUnableRemoteControl()));
  EXPECT_FALSE(texts.contains(t.exitAppCancelAutoLogin()));
  EXPECT_EQ(sureButton(dialog)->options().text, t.shellOkBtn());
  EXPECT_EQ(cancelButton(dialog)->options().text, t.cancel());
  click(sureButton(dialog));
  EXPECT_EQ(sure, QList<bool>{false});
}

TEST_F(ExitAppDialogTest, SignedInTheOptionFlipsOnEachTapAndReachesConfirm) {
  ExitAppDialog* dialog = open(true);
  ASSERT_NE(dialog->checkbox(), nullptr);
  EXPECT_EQ(dialog->checkbox()->options().text, l10n().exitAppCancelAutoLogin());
  EXPECT_FALSE(dialog->checkbox()->options().value);
  click(dialog->checkbox());
  EXPECT_TRUE(dialog->checkbox()->options().value);
  click(sureButton(dialog));
  click(dialog->checkbox());
  click(sureButton(dialog));
  EXPECT_EQ(sure, (QList<bool>{true, false}));
  EXPECT_EQ(cancels, 0);
}

TEST_F(ExitAppDialogTest, CancelAndTheCloseGlyphCallOnCancel) {
  ExitAppDialog* dialog = open(true);
  click(cancelButton(dialog));
  auto* header = qobject_cast<PexaAlertDialogHeader*>(dialog->dialog()->header());
  ASSERT_NE(header, nullptr);
  ASSERT_NE(header->closeButton(), nullptr);
  click(header->closeButton());
  EXPECT_EQ(cancels, 2);
  EXPECT_TRUE(sure.isEmpty());
}

TEST_F(ExitAppDialogTest, ShownOnTheRouterItAnswersAndCloses) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource time(clock);
  auto router = std::make_unique<vn::kit::test::TestRouter>();
  router->resize(1000, 640);
  router->show();
  for (bool confirm : {true, false}) {
    auto result = std::make_shared<std::optional<std::optional<bool>>>();
    auto run = [](QWidget* context, std::shared_ptr<std::optional<std::optional<bool>>> into) -> QCoro::Task<> {
      *into = co_await ExitAppDialog::show(context, true);
    };
    run(router->bottomPage(), result);
    ASSERT_TRUE(vn::test::waitUntil([&] { return router->routeCount() == 1; }));
    auto* dialog = router->topWidget()->findChild<ExitAppDialog*>();
    ASSERT_NE(dialog, nullptr);
    click(dialog->checkbox());
    click(confirm ? sureButton(dialog) : cancelButton(dialog));
    ASSERT_TRUE(vn::test::waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, confirm ? std::optional<bool>(true) : std::nullopt);
    EXPECT_EQ(router->routeCount(), 0);
    clock->advance(vn::kit::test::TestRouter::kOpenLockMs);
  }
}

}  // namespace
