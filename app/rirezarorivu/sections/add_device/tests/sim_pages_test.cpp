// The SIM activation call with its error mapping, the activating page and the SIM list, driven
// through their real widgets; what leaves them (requests, pushes, toasts) is recorded.
#include <QtCore/QCborMap>

#include <gtest/gtest.h>

#include <memory>

#include "activating_guide_carousel.h"
#include "active_sim_activating_page.h"
#include "active_sim_list_page.h"
#include "app_localizations.h"
#include "await_task.h"
#include "button/list_item_button.h"
#include "hover/pexa_icon_button.h"
#include "kit/kit_theme.h"
#include "detail_frame_widgets.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "sim_activate_helper.h"
#include "smart_add_recording_services.h"
#include "text/multi_l10n_widget.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using smart_add_test::httpError;
using smart_add_test::RecordingServices;

namespace {

// Drives the SIM activation from its error mapping up to the two pages that use it, against queued
// activation results and status lists. The pages start their work when they are built, so a test
// queues the answers before constructing the page, calls settle() to let the work finish, and then
// compares the widgets and the call log. The log is cleared between steps, so that each comparison
// covers one action. Both pages go through the same activation call and log it as "activate"
// followed by the SN and the ICCID.
class SimPagesTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    SmartAddServices::install(services);
  }
  void TearDown() override {
    SmartAddServices::install(nullptr);
    KitTest::TearDown();
  }
  // Skips texts whose vnRetired property is set, even if they are still visible children of the
  // page. Without that, a text from the previous phase could satisfy a check on the current one.
  static QStringList texts(const QWidget* page) {
    QStringList shown;
    for (const vn::kit::KitText* text : page->findChildren<vn::kit::KitText*>()) {
      if (!text->property("vnRetired").toBool() && text->isVisibleTo(page)) shown << text->options().text;
    }
    return shown;
  }
  // Several passes, because handling one event can post the next. Time does not advance here.
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
};

// Checks the whole chain for each answer: the error is mapped to a result, the result to a toast,
// and the request is logged once.
TEST_F(SimPagesTest, TheBackEndsErrorTextDecidesTheResultAndItsToast) {
  struct Case {
    // None stands for a request that succeeds.
    std::optional<PHttpError> failure;
    SimActivateResult result;
    std::optional<QString> toast;
  };
  // Code 5 appears both with the mismatch and with the plain failure, so the code alone cannot
  // decide; the text under "error" does. An error without such a text, like the HTTP 500, falls
  // back to failed. An already active card is a result of its own and has no toast.
  const Case cases[] = {
      {std::nullopt, SimActivateResult::success, std::nullopt},
      {httpError(200, QCborMap{{u"code"_s, 7}, {u"error"_s, u"smartplug/sim_activated"_s}}),
       SimActivateResult::alreadyActivated, std::nullopt},
      {httpError(200, QCborMap{{u"code"_s, 5}, {u"error"_s, u"smartplug/sn_iccid_not_match"_s}}),
       SimActivateResult::snIccidMismatch, u"SIM information is incorrect. Please contact support."_s},
      {httpError(200, QCborMap{{u"code"_s, 5}, {u"error"_s, u"smartplug/activate_sim_failed"_s}}),
       SimActivateResult::failed, u"Activation failed"_s},
      {PHttpError(500, u"server"_s, smart_add_test::reply(500, QCborValue())), SimActivateResult::failed,
       u"Activation failed"_s},
  };
  for (const Case& item : cases) {
    services->calls.clear();
    services->activations.enqueue(item.failure);
    // The third argument does not show up in the logged request, which carries just the SN and the
    // ICCID.
    const SimActivateResult result = vn::test::awaitTask(activateSim(u"J7AB1"_s, u"8986"_s, u"test"_s));
    EXPECT_EQ(result, item.result);
    EXPECT_EQ(simActivateToastText(result), item.toast);
    EXPECT_EQ(services->calls, QStringList{u"activate J7AB1 8986"_s});
  }
  // An empty pair sends nothing.
  services->calls.clear();
  // One empty half is enough to stop: the ICCID is present, the SN is not, and the result is
  // failed without a request.
  EXPECT_EQ(vn::test::awaitTask(activateSim(QString(), u"8986"_s, u"test"_s)), SimActivateResult::failed);
  EXPECT_TRUE(services->calls.isEmpty());
  // Any other error counts as a failure too.
  EXPECT_EQ(mapSimActivateError(std::make_exception_ptr(std::runtime_error("x"))), SimActivateResult::failed);
  EXPECT_EQ(readSmartplugError(std::make_exception_ptr(std::runtime_error("x"))), std::nullopt);
}

// Parsing must not fail on odd records. Unused keys are ignored, missing texts become empty, and a
// status that is not a number, here "soon", becomes 0, which the row shows as not activated.
TEST_F(SimPagesTest, ARecordKeepsItsSerialNumberIccidAndStatusAndReadsAnythingElseAsNotActivated) {
  const SimStatusEntity full = SimStatusEntity::fromJson(
      QCborMap{{u"id"_s, 9}, {u"user_id"_s, 300001}, {u"sn"_s, u"J7AB1"_s}, {u"iccid"_s, u"8986"_s},
               {u"activate_status"_s, 3}, {u"update_time"_s, u"2026-12-20"_s}, {u"create_time"_s, 1}});
  EXPECT_EQ(full.sn, u"J7AB1"_s);
  EXPECT_EQ(full.iccid, u"8986"_s);
  EXPECT_EQ(full.activateStatus, 3);
  const SimStatusEntity bare = SimStatusEntity::fromJson(QCborMap{{u"activate_status"_s, u"soon"_s}});
  EXPECT_TRUE(bare.sn.isEmpty());
  EXPECT_TRUE(bare.iccid.isEmpty());
  EXPECT_EQ(bare.activateStatus, 0);
  _ActiveSimLogRow row(bare.sn, bare.iccid, bare.activateStatus, {}, root());
  EXPECT_EQ(row.badgeText(), u"Not activated"_s);
}

// Takes one page through a failure, a retry and the guide. The two queued errors are used in
// order, the first by the page's own start and the second by the retry.
TEST_F(SimPagesTest, TheActivatingPageGuidesAfterAnActivationOrAnActiveCardAndOffersARetryAfterAFailure) {
  services->activations.enqueue(
      httpError(200, QCborMap{{u"code"_s, 5}, {u"error"_s, u"smartplug/sn_iccid_not_match"_s}}));
  services->activations.enqueue(httpError(200, QCborMap{{u"code"_s, 7}, {u"error"_s, u"smartplug/sim_activated"_s}}));
  // The pair is padded with spaces; the logged request and the later detail call have them
  // trimmed.
  ActiveSimActivatingPage page(u" J7AB1 "_s, u" 8986 "_s, u"J7"_s, root());
  page.resize(400, 720);
  settle();
  EXPECT_EQ(page.viewModel()->phase(), ActiveSimActivatingPhase::failed);
  EXPECT_EQ(services->calls, (QStringList{u"activate J7AB1 8986"_s,
                                          u"toast SIM information is incorrect. Please contact support."_s}));
  EXPECT_TRUE(texts(&page).contains(u"Failed to activate SIM data plan"_s));
  ASSERT_TRUE(page.bottomButton()->isVisibleTo(&page));
  EXPECT_EQ(page.bottomButton()->options().text, u"Retry activation"_s);

  services->calls.clear();
  // The retry is answered with "already activated", which moves the page to the guide just as a
  // success would.
  page.bottomButton()->options().onTap();
  settle();
  EXPECT_EQ(page.viewModel()->phase(), ActiveSimActivatingPhase::guiding);
  EXPECT_EQ(services->calls, QStringList{u"activate J7AB1 8986"_s}) << "an active card is no failure: no toast";
  const QStringList shown = texts(&page);
  EXPECT_TRUE(shown.contains(u"Activate network"_s));
  EXPECT_TRUE(shown.contains(u"Activating SIM plan"_s));
  EXPECT_TRUE(shown.contains(u"1. Short-press the socket power button"_s));
  EXPECT_TRUE(shown.contains(u"3. Open hardware details to bind devices that need switching"_s));
  const auto* second = page.findChild<MultiL10nWidget*>(u"activeSimActivatingStep2"_s);
  ASSERT_NE(second, nullptr);
  QString line;
  // The second step is split into spans so that the duration can have its own colour. The line is
  // joined again to check its wording, and span 1 must be the bare "5 minutes" in the warning
  // colour.
  for (const MultiL10nSpan& span : second->spans()) line += span.text;
  EXPECT_EQ(line, u"2. Solid blue light means activation is complete (about 5 minutes; if it times out, unplug and "
                  u"replug power)"_s);
  ASSERT_GE(second->spans().size(), 2);
  EXPECT_EQ(second->spans().at(1).text, u"5 minutes"_s);
  EXPECT_EQ(second->spans().at(1).style->color, vn::kit::theme(&page).warning);
  const auto* carousel = page.findChild<ActivatingGuideCarousel*>();
  ASSERT_NE(carousel, nullptr);
  EXPECT_EQ(page.bottomButton()->options().text, u"Go to hardware details page"_s);
  services->calls.clear();
  page.bottomButton()->options().onTap();
  settle();
  // Once guiding, the same bottom button leaves for the hardware details instead of activating
  // again.
  EXPECT_EQ(services->calls, QStringList{u"detail J7AB1"_s});
}

// The first half checks how the model name picks the guide, the second what the page does without
// an SN.
TEST_F(SimPagesTest, TheGuideOfEveryOtherModelHasTheShortSecondStepAndAnEmptyCardKeepsThePageLoading) {
  const ActiveSimActivatingGuideSteps h6 = ActiveSimActivatingGuideSteps::forModel(u"H6"_s, english.localizations());
  // The text keeps its duration placeholder and the value is stored beside it, so that the page
  // can style the value on its own.
  EXPECT_EQ(h6.second.text, u"Solid blue light means activation is complete (about <?duration?>)"_s);
  EXPECT_EQ(h6.second.value, u"5 minutes"_s);
  // " j7-v2 " gets the long J7 text, so spaces and letter case do not matter. "J7 Pro" gets the
  // short one, so beginning with J7 is not enough.
  EXPECT_EQ(ActiveSimActivatingGuideSteps::forModel(u" j7-v2 "_s, english.localizations()).second.text,
            u"Solid blue light means activation is complete (about <?duration?>; if it times out, unplug and replug "
            u"power)"_s);
  EXPECT_EQ(ActiveSimActivatingGuideSteps::forModel(u"J7 Pro"_s, english.localizations()).second.text, h6.second.text);

  // Without an SN the page does not start: it stays in the activating phase with its loading
  // widget, shows no button and sends nothing, and calling retry() directly does not change that.
  ActiveSimActivatingPage page(QString(), u"8986"_s, u"H6"_s, root());
  settle();
  EXPECT_FALSE(page.viewModel()->started());
  EXPECT_EQ(page.viewModel()->phase(), ActiveSimActivatingPhase::activating);
  EXPECT_NE(page.findChild<DetailLoadingWidget*>(), nullptr);
  EXPECT_FALSE(page.bottomButton()->isVisibleTo(&page));
  EXPECT_TRUE(services->calls.isEmpty());
  vn::test::awaitTask(page.viewModel()->retry());
  EXPECT_TRUE(services->calls.isEmpty());
}

// The page first activates the pair it was given and then loads the list, in that order, so that
// the list can reflect the activation.
TEST_F(SimPagesTest, TheListActivatesItsCardThenShowsEachRecordsBadgeWithARetryOnlyForAFailedCard) {
  // One record for each known status, plus 0 and an unknown 5, which both read as not activated.
  services->lists.enqueue(QList<SimStatusEntity>{{u"A"_s, u"8901"_s, 1},
                                                 {u"B"_s, u"8902"_s, 2},
                                                 {u"C"_s, u"8903"_s, 3},
                                                 {u"D"_s, u"8904"_s, 0},
                                                 {u"E"_s, u"8905"_s, 5}});
  ActiveSimListPage page(u"J7AB1"_s, u"8986"_s, root());
  page.resize(400, 720);
  settle();
  EXPECT_EQ(services->calls, (QStringList{u"activate J7AB1 8986"_s, u"statusList"_s}));
  const QStringList shown = texts(&page);
  EXPECT_TRUE(shown.contains(u"SIM card activation"_s));
  EXPECT_TRUE(shown.contains(u"You can view SIM activation logs from the last 24 hours"_s));
  const QList<_ActiveSimLogRow*> rows = page.rows();
  ASSERT_EQ(rows.size(), 5);
  const QStringList badges{u"Activated"_s, u"Activating"_s, u"Failed"_s, u"Not activated"_s, u"Not activated"_s};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rows.at(i)->badgeText(), badges.at(i));
    // A retry button belongs to the failed card alone, which is index 2 with status 3.
    EXPECT_EQ(rows.at(i)->retryButton() != nullptr, i == 2) << i;
  }
  EXPECT_EQ(rows.at(0)->badgeColor(), QColor(0xFF7C7D80));
  EXPECT_EQ(rows.at(1)->badgeColor(), QColor(0xFFFF7D00));
  EXPECT_EQ(rows.at(2)->badgeColor(), vn::kit::theme(&page).warning);
  EXPECT_TRUE(page.scanButton()->isEnabled());

  services->calls.clear();
  // The retry sends the row's own pair, C and 8903, and not the page's J7AB1 and 8986. The list is
  // then loaded again; no second list was queued, so the page comes back empty and shows its text
  // for no records.
  click(rows.at(2)->retryButton());
  settle();
  EXPECT_EQ(services->calls, (QStringList{u"activate C 8903"_s, u"statusList"_s}));
  EXPECT_TRUE(texts(&page).contains(u"No activation records in the last 24 hours"_s));
}

// With an empty pair the activation is skipped without a failure, so the log starts with the list
// request.
TEST_F(SimPagesTest, TheListWithoutACardOnlyLoadsAndAFailedLoadOffersARetry) {
  services->lists.enqueue(PHttpError(500, u"server"_s, smart_add_test::reply(500, QCborValue())));
  ActiveSimListPage page(QString(), QString(), root());
  page.resize(400, 720);
  settle();
  EXPECT_EQ(services->calls, QStringList{u"statusList"_s}) << "no activation and no toast";
  EXPECT_TRUE(page.viewModel()->error().has_value());
  EXPECT_TRUE(texts(&page).contains(u"Failed to load SIM activation data"_s));
  ListItemButton* retry = nullptr;
  // Retired buttons can still be children of the page, so they are passed over. The text check
  // below confirms that the button found is the retry.
  for (ListItemButton* button : page.findChildren<ListItemButton*>()) {
    if (!button->property("vnRetired").toBool()) retry = button;
  }
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->options().text, u"Retry"_s);
  services->lists.enqueue(QList<SimStatusEntity>{{u"A"_s, u"8901"_s, 1}});
  retry->options().onTap();
  settle();
  EXPECT_FALSE(page.viewModel()->error().has_value());
  EXPECT_EQ(page.rows().size(), 1);
  // A scanned legacy label becomes the page's pair and is activated.
  services->calls.clear();
  // The scan replaces the page's empty pair with the trimmed one, so a page opened without a card
  // can activate one later. The list is loaded again afterwards, as it is after a row's retry.
  vn::test::awaitTask(page.viewModel()->applyScanAndActivate(u" H6SC2 "_s, u" 8902 "_s));
  EXPECT_EQ(page.viewModel()->sn(), u"H6SC2"_s);
  EXPECT_EQ(services->calls, (QStringList{u"activate H6SC2 8902"_s, u"statusList"_s}));
}

}  // namespace
