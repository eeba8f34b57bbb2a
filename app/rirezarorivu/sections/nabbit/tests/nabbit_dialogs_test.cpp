// The companion agent's download dialog and update question through their real widgets on the
// app's router, photographed in each state they show.

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "nabbit_dialogs.h"
#include "nabbit_manager.h"
#include "nabbit_view_model.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_theme_function.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Puts a fresh router on the kit's root window for every test, so the dialogs open as router pages
// and are looked up on screen by their texts. The tests drive the view model or the state list by
// hand; no manager, process or download takes part. Lookups see visible widgets only, so a lookup
// that returns null means "not shown".
class NabbitDialogsTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    qputenv("VN_ASSETS_DIR", VN_ASSETS_DIR);
    // The callbacks are static and outlive a test, so they are cleared before the set-up and again
    // in TearDown; nothing set by one test reaches the next.
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    root()->resize(900, 640);
    auto* layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/root"_s)}, u"rootDelegate"_s, root());
    layout->addWidget(delegate->build(root()));
    PexaRootRouter::install(root(), delegate);
    // isVisible() is true only when a widget's ancestors are shown too, so without this every
    // lookup through shownLabel() or named() would return null.
    showRoot();
    router_test::settle();
  }
  void TearDown() override {
    PexaRouterDelegate::clearEngineCallbacks();
    KitTest::TearDown();
  }
  // Lets the router open and close its pages (their lock runs on the test's clock).
  void settle() {
    // One millisecond past the lock, so it has run out whichever way its limit is compared.
    advance(PexaRouterDelegate::kOpenLockMs + 1);
    router_test::settle();
  }
  bool waitFor(const std::function<bool()>& condition) {
    // Settles before each look at the condition, so the test's clock moves on by the lock time
    // plus one millisecond per round. A page still opening or closing therefore gets its time
    // while the test waits.
    return vn::test::waitUntil([&] {
      settle();
      return condition();
    });
  }
  // The visible label that reads exactly `text` (none: not shown).
  QLabel* shownLabel(const QString& text) const {
    // Walks the widgets of the whole application, not just the children of root(), so a dialog
    // with a window of its own would be found as well. With the same text shown twice, the first
    // in the list is returned.
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* label = qobject_cast<QLabel*>(widget);
      if (label && label->isVisible() && label->text() == text) return label;
    }
    return nullptr;
  }
  // The type narrows the search: named<QPushButton> passes over a widget of another kind with the
  // same accessible name, while named<QWidget> takes whatever carries the name.
  template <class T>
  T* named(const QString& accessible) const {
    for (QWidget* candidate : QApplication::allWidgets()) {
      T* widget = qobject_cast<T*>(candidate);
      if (widget && widget->isVisible() && widget->accessibleName() == accessible) return widget;
    }
    return nullptr;
  }
  // The picture is written for people to look at; what can fail the test is the count of blue
  // pixels, which must be greater than minimumBlue. A dialog with little blue passes a lower
  // limit, and even 0 still asks for one blue sample.
  void photograph(const QString& name, int minimumBlue = 300) {
    settle();
    const QImage image = picture(root());
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/NabbitDialogsTest_"_s + name + u".png"_s);
    // Not blank: the dialog's card and its picture's blue are drawn over the page.
    int blue = 0;
    // Every second pixel of every second row is a quarter of the picture: at 900 by 640 that is
    // 450 * 320 = 144000 samples, of which more than 300 must be blue.
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) {
        const QRgb p = image.pixel(x, y);
        // Low red is what keeps white out: white has full blue but also red 255. Green is not
        // looked at.
        blue += qBlue(p) > 200 && qRed(p) < 120 ? 1 : 0;
      }
    }
    EXPECT_GT(blue, minimumBlue) << name.toStdString();
  }

  // Set anew by SetUp and not deleted by the fixture; the tests take the context for their dialogs
  // from it.
  PexaRouterDelegate* delegate = nullptr;
};

TEST_F(NabbitDialogsTest, TheDownloadDialogShowsEachPhaseAndClosesWhenDismissed) {
  const AppLocalizations& texts = l10n();
  NabbitViewModel model;
  int cancels = 0;
  int backgrounds = 0;
  showNabbitDownloadProgressDialog(delegate->context(), model, [&](QWidget*) { ++backgrounds; }, [&] { ++cancels; });
  // Sent after the dialog was opened, so the 42% can only appear if the open dialog follows the
  // model's changes.
  model.updateDownloadProgress(42);
  ASSERT_TRUE(waitFor([&] { return shownLabel(u"42%"_s) != nullptr; }));
  EXPECT_NE(shownLabel(texts.nabbitDownloading()), nullptr);
  EXPECT_NE(shownLabel(texts.nabbitDownloadingDesc()), nullptr);
  ASSERT_NE(named<QPushButton>(texts.close()), nullptr);
  photograph(u"downloading"_s);

  // Failing puts the progress back to zero, which is why "0%" is expected right after 42%.
  model.markDownloadFailed();
  settle();
  EXPECT_NE(shownLabel(u"0%"_s), nullptr);
  QLabel* failed = shownLabel(texts.nabbitDownloadFailed());
  ASSERT_NE(failed, nullptr);
  // The text alone would not show that the failure is marked as one. The colour is taken from the
  // theme of the label itself and compared in the form with alpha, "#AARRGGBB", as the style sheet
  // must contain it.
  EXPECT_TRUE(failed->styleSheet().contains(PexaThemeFunction::theme(failed).danger.name(QColor::HexArgb)));
  photograph(u"downloadFailed"_s);

  model.markExtracting();
  settle();
  EXPECT_NE(shownLabel(texts.nabbitExtractingDesc()), nullptr);
  EXPECT_EQ(named<QPushButton>(texts.close()), nullptr) << "unpacking cannot be cancelled";
  EXPECT_EQ(shownLabel(u"0%"_s), nullptr);
  photograph(u"extracting"_s);

  // The model accepts a phase after any other used here, so one open dialog can be led from a
  // failed unpacking straight to success without running a real installation.
  model.markExtractFailed();
  settle();
  EXPECT_NE(shownLabel(texts.nabbitExtractFailed()), nullptr);
  photograph(u"extractFailed"_s);

  model.markSuccess();
  settle();
  EXPECT_NE(shownLabel(texts.nabbitExtractCompleted()), nullptr);
  photograph(u"success"_s);

  // The close button cancels; a dismissed state closes the dialog.
  click(named<QPushButton>(texts.close()));
  EXPECT_EQ(cancels, 1);
  model.dismissDownloadDialog();
  EXPECT_TRUE(waitFor([&] { return shownLabel(texts.nabbitExtractCompleted()) == nullptr; }));
  // Being dismissed by the model must not count as "run in background": that callback belongs to
  // its button alone.
  EXPECT_EQ(backgrounds, 0);
}

TEST_F(NabbitDialogsTest, RunInBackgroundClosesTheDialogAndTellsTheOwner) {
  const AppLocalizations& texts = l10n();
  NabbitViewModel model;
  int backgrounds = 0;
  // The model is left in its starting state throughout, so what closes the dialog here is the
  // button and not a dismissed state, unlike in the test above.
  showNabbitDownloadProgressDialog(delegate->context(), model, [&](QWidget*) { ++backgrounds; }, [] {});
  ASSERT_TRUE(waitFor([&] { return named<QWidget>(texts.nabbitRunInBackground()) != nullptr; }));
  click(named<QWidget>(texts.nabbitRunInBackground()));
  EXPECT_EQ(backgrounds, 1);
  EXPECT_TRUE(waitFor([&] { return shownLabel(texts.nabbitDownloadingDesc()) == nullptr; }));
}

TEST_F(NabbitDialogsTest, TheUpdateQuestionAsksOptionallyOrForcedAndAnswersWithTheButton) {
  const AppLocalizations& texts = l10n();
  // The name is also part of the picture's file name, as in "optionalUpdate". The rows are the
  // accepted optional update, the declined forced one, and an optional one closed by its frame.
  const struct {
    const char* name;
    bool forced;
    bool accept;
    bool frameClose;
  } cases[] = {{"optional", false, true, false}, {"forced", true, false, false}, {"closed", false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VNPublish publish;
    publish.isforce = c.forced;
    // Two levels, because the dialog's own answer may be empty: the outer one is filled when the
    // task has ended, the inner one holds what the dialog answered.
    std::optional<std::optional<bool>> answer;
    // The coroutine gets its values as parameters because these are kept in its frame. The closure
    // is a temporary that is gone after this statement, while the coroutine is still waiting for
    // the answer, so captures would dangle. The pointer stays valid since answer lives until the
    // end of the round.
    [](QWidget* where, VNPublish offer, std::optional<std::optional<bool>>* into) -> QCoro::Task<> {
      *into = co_await showNabbitUpgradeDialog(where, std::move(offer));
    }(delegate->context(), publish, &answer);
    const QString title = c.forced ? texts.nabbitImportantUpdate() : texts.nabbitNewVersion();
    ASSERT_TRUE(waitFor([&] { return shownLabel(title) != nullptr; }));
    EXPECT_NE(shownLabel(c.forced ? texts.nabbitUpdateForceContent() : texts.nabbitUpdateOptionalContent()), nullptr);
    PexaButton* decline = named<PexaButton>(c.forced ? texts.nabbitCloseApp() : texts.nabbitLater());
    PexaButton* accept = named<PexaButton>(texts.updateNow());
    ASSERT_NE(decline, nullptr);
    ASSERT_NE(accept, nullptr);
    // The "closed" row shows the same question as "optional", so a picture of it would add
    // nothing.
    if (!c.frameClose) photograph(QString::fromUtf8(c.name) + u"Update"_s);
    QWidget* closeBox = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
      // The close box is recognised by its class name in the meta-object, which needs no
      // declaration of the class here.
      if (widget->isVisible() && widget->inherits("vn::kit::alert::CloseBox")) closeBox = widget;
    }
    if (c.frameClose) {
      ASSERT_NE(closeBox, nullptr) << "the question has no frame close";
    }
    click(c.frameClose ? closeBox : (c.accept ? accept : decline));
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    // Closing by the frame answers false, the same as the "later" button, and not an empty
    // optional: for "closed" the expected value is optional(false).
    EXPECT_EQ(*answer, std::optional<bool>(c.accept));
    // The title must be gone before the next round. "optional" and "closed" share it, so a
    // question still closing would be taken for the new one.
    EXPECT_TRUE(waitFor([&] { return shownLabel(title) == nullptr; }));
  }
}

TEST_F(NabbitDialogsTest, TheUninstallIsConfirmedThenShowsItsProgressAndCompletion) {
  const AppLocalizations& texts = l10n();
  std::optional<std::optional<bool>> answer;
  [](QWidget* where, std::optional<std::optional<bool>>* into) -> QCoro::Task<> {
    *into = co_await showNabbitUninstallConfirmDialog(where);
  }(delegate->context(), &answer);
  // The question's sure button answers true.
  PexaButton* sure = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* button = qobject_cast<PexaButton*>(widget);
      // Found by the button's own option text and kept in sure as a side effect of the condition,
      // so the click below goes to the very button the wait has seen.
      if (button && button->isVisible() && button->options().text == texts.confirm()) sure = button;
    }
    return sure != nullptr;
  }));
  // The limit of 0 replaces the usual 300, so a single blue sample is enough for this question.
  photograph(u"uninstallConfirm"_s, 0);
  ASSERT_NE(sure, nullptr);
  click(sure);
  ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::optional<bool>(true));

  NabbitUninstallStates states;
  showNabbitUninstallProgressDialog(delegate->context(), states);
  ASSERT_TRUE(waitFor([&] { return shownLabel(texts.nabbitUninstallingTitle()) != nullptr; }));
  photograph(u"uninstalling"_s);
  // The second member is the dismiss flag. With false the completed view stays open; the same
  // phase added again with true is what closes the dialog.
  states.add({NabbitUninstallPhase::completed, false});
  ASSERT_TRUE(waitFor([&] { return shownLabel(texts.nabbitUninstallCompleted()) != nullptr; }));
  photograph(u"uninstallCompleted"_s);
  states.add({NabbitUninstallPhase::completed, true});
  EXPECT_TRUE(waitFor([&] { return shownLabel(texts.nabbitUninstallCompleted()) == nullptr; }));
}

TEST_F(NabbitDialogsTest, TheSettingsSectionNamesTheAgentAndItsLinkStartsTheUninstall) {
  const AppLocalizations& texts = l10n();
  QWidget* asked = nullptr;
  // This constructor takes no question about the installation, and the section then offers the
  // uninstall.
  auto* section = new NabbitUninstallWidget([&](QWidget* context) { asked = context; }, root());
  // The section is a child of root() but not part of its layout, so its place and size are given
  // by hand.
  section->setGeometry(40, 40, 600, 80);
  section->show();
  settle();
  EXPECT_NE(shownLabel(texts.nabbit()), nullptr);
  EXPECT_NE(shownLabel(texts.nabbitBannerText()), nullptr);
  QImage image = picture(section);
  image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/NabbitDialogsTest_settingsSection.png"_s);
  QWidget* link = named<QWidget>(texts.nabbitUninstall());
  ASSERT_NE(link, nullptr);
  click(link);
  // The callback receives the section itself, which gives the owner a widget to open its dialogs
  // from.
  EXPECT_EQ(asked, section);
}

TEST_F(NabbitDialogsTest, TheSettingsSectionOffersTheInstallWhileTheAgentIsMissing) {
  const AppLocalizations& texts = l10n();
  bool installed = false;
  QWidget* installAsked = nullptr;
  int uninstallAsked = 0;
  // The first callback reads the test's variable whenever it is called, so changing installed
  // changes the next answer. The change itself notifies nobody; the section has to ask again.
  auto* section = new NabbitUninstallWidget([&] { return installed; }, [&](QWidget* context) { installAsked = context; },
                                            [&](QWidget*) { ++uninstallAsked; }, root());
  section->setGeometry(40, 40, 600, 80);
  section->show();
  settle();
  EXPECT_EQ(named<QWidget>(texts.nabbitUninstall()), nullptr);
  QWidget* install = named<QWidget>(texts.nabbitInstall());
  ASSERT_NE(install, nullptr);
  click(install);
  EXPECT_EQ(installAsked, section);

  // Installed since: told, the section offers the uninstall again, and shown anew it asks again.
  installed = true;
  // While the section stays visible, refresh() is what makes it ask again and swap its link.
  section->refresh();
  settle();
  EXPECT_EQ(named<QWidget>(texts.nabbitInstall()), nullptr);
  ASSERT_NE(named<QWidget>(texts.nabbitUninstall()), nullptr);
  click(named<QWidget>(texts.nabbitUninstall()));
  EXPECT_EQ(uninstallAsked, 1);
  section->hide();
  // Changed while hidden and without a refresh(), so the install link below can only come from the
  // section asking when it is shown.
  installed = false;
  section->show();
  settle();
  EXPECT_NE(named<QWidget>(texts.nabbitInstall()), nullptr);
}

}  // namespace
