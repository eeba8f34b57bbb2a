// The beta-program invitation: its once-per-installation rule, the join and leave steps, and the
// layer through its real widgets, photographed unticked and ticked.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include "app_localizations.h"
#include "await_task.h"
#include "beta_invited_view_model.h"
#include "beta_overlay_widget.h"
#include "button/pexa_button.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "toast/toast_widget.h"
#include "setup_cells.h"
#include "vn_account.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The invitation's owners as plain values: the stored flag, the offer, the sign-in, and what the
// view model asked of them.
struct FakeOwners {
  QWidget* root = nullptr;
  bool stored = false;
  bool offerOn = false;
  bool signedIn = true;
  int marks = 0;
  std::vector<std::function<void()>> overlays;
  std::vector<bool> offerWrites;
  std::vector<bool> checksWithReset;

  // The functions capture this object's address, so it must stay in place while they are
  // installed. Assigning a fresh FakeOwners to the fixture's member resets the values but keeps
  // the address.
  BetaInvitedViewModel::Services services() {
    BetaInvitedViewModel::Services s;
    s.rootContext = [this] { return root; };
    s.inviteShown = [this]() -> QCoro::Task<bool> {
      const bool value = stored;
      co_return value;
    };
    s.markInviteShown = [this] {
      ++marks;
      // Acts as a successful write, so later reads of the flag see it.
      stored = true;
    };
    s.betaPushEnabled = [this] { return offerOn; };
    s.signedIn = [this] { return signedIn; };
    s.showOverlay = [this](QWidget*, std::function<void()> onClose) { overlays.push_back(std::move(onClose)); };
    s.setBetaPushEnabled = [this](bool on) {
      offerWrites.push_back(on);
      // Mirrors the write into the value that betaPushEnabled reads back.
      offerOn = on;
    };
    s.checkUpgrade = [this](QWidget*, bool reset) { checksWithReset.push_back(reset); };
    return s;
  }
};

std::shared_ptr<VNAccount> account(bool invited) {
  auto result = VNAccount::fromMd5Pwd(u"m"_s, u"stored"_s);
  // An account that is not invited has no beta_invited entry at all, rather than one with a
  // negative value.
  const QByteArray utils = invited ? R"({"beta_invited":"1"})" : "{}";
  result->setUtilsMap(QCborValue::fromJsonValue(QJsonDocument::fromJson(utils).object()).toMap());
  return result;
}

class BetaInvitedTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    qputenv("VN_ASSETS_DIR", VN_ASSETS_DIR);
    root()->resize(900, 640);
    owners.root = root();
    // The table is global to the process, so it is replaced here and restored in TearDown().
    BetaInvitedViewModel::services() = owners.services();
  }
  void TearDown() override {
    // The layer is a child of the root window, so it is removed before the base fixture tears
    // down. Restoring the defaults then drops the functions that point into this fixture.
    BetaDialogManage::_removeCurrentEntry();
    BetaInvitedViewModel::services() = BetaInvitedViewModel::defaults();
    KitTest::TearDown();
  }
  void settle() {
    // Several rounds, because a handled event may queue another, as the checkbox swap does.
    // Deferred deletions are sent explicitly, since processEvents() alone does not carry them out
    // here.
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  QLabel* shownLabel(const QString& text) const {
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* label = qobject_cast<QLabel*>(widget);
      // Visibility counts: a hidden label awaiting deletion may hold the same text.
      if (label && label->isVisible() && label->text() == text) return label;
    }
    return nullptr;
  }
  void tick(BetaOverlayWidget* overlay) {
    auto* cell = overlay->findChild<SetpCheckboxItemWidget*>();
    ASSERT_NE(cell, nullptr);
    // After an earlier tick a replaced cell may still be a child of the layer; the visible one is
    // the cell in use.
    for (SetpCheckboxItemWidget* candidate : overlay->findChildren<SetpCheckboxItemWidget*>()) {
      if (candidate->isVisible()) cell = candidate;
    }
    click(cell->checkbox());
    // The click only flips the agreement; settling runs the queued call that swaps the cell and
    // updates the Join button.
    settle();
  }
  // Saves the picture and answers how many pixels of the primary blue it holds.
  int photograph(const QString& name) {
    EXPECT_TRUE(vn::test::waitUntil([&] {
      settle();
      // Waits for the fade to be nearly done: a white pixel under black at alpha 153 ends at 255 *
      // 102 / 255 = 102, just under 110.
      return qRed(picture(root()).pixel(4, 4)) < 110;
    })) << "the backdrop never darkened";
    const QImage image = picture(root());
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/BetaInvitedTest_"_s + name + u".png"_s);
    // The card stays light in the middle of the dark backdrop.
    EXPECT_GT(qRed(image.pixel(image.width() / 2, image.height() / 2)), 200) << name.toStdString();
    int blue = 0;
    // Steps of two in both directions sample about a quarter of the pixels, so a count of 50
    // stands for roughly 200.
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) {
        const QRgb p = image.pixel(x, y);
        blue += qBlue(p) > 200 && qRed(p) < 90 ? 1 : 0;
      }
    }
    return blue;
  }

  FakeOwners owners;
};

TEST_F(BetaInvitedTest, TheInvitationIsOfferedOnlyToAnInvitedSignedInAccountWithoutTheOfferOncePerInstallation) {
  struct Case {
    const char* name;
    bool invited, storedBefore, offerOn, signedIn;
    int overlays;
    bool storedAfter;
  };
  // The last column is the stored flag after the first change. It is true even for offerAlreadyOn
  // and signedOut, where no layer opens, because the flag is written before those two tests;
  // notInvited never gets that far.
  const Case cases[] = {
      {"invited", true, false, false, true, 1, true},
      {"notInvited", false, false, false, true, 0, false},
      {"alreadyShown", true, true, false, true, 0, true},
      {"offerAlreadyOn", true, false, true, true, 0, true},
      {"signedOut", true, false, false, false, 0, true},
  };
  for (const Case& c : cases) {
    owners = FakeOwners{};
    owners.root = root();
    owners.stored = c.storedBefore;
    owners.offerOn = c.offerOn;
    owners.signedIn = c.signedIn;
    BetaInvitedViewModel::services() = owners.services();
    // A view model of its own per row, so the showing flag starts down each time.
    auto vm = std::make_shared<BetaInvitedViewModel>();
    vm->accountMgrInfoModify(*account(c.invited));
    settle();
    EXPECT_EQ(static_cast<int>(owners.overlays.size()), c.overlays) << c.name;
    EXPECT_EQ(owners.stored, c.storedAfter) << c.name;
    EXPECT_EQ(vm->showing(), c.overlays == 1) << c.name;
    // Whatever happened the first time, a later change never offers it again.
    if (!owners.overlays.empty()) owners.overlays.front()();
    EXPECT_FALSE(vm->showing()) << c.name;
    // All other obstacles are removed, so only the stored flag can hold back the second offer. For
    // notInvited that gives 0 + 1 = 1 layer, for invited 1 + 0 = 1.
    owners.offerOn = false;
    owners.signedIn = true;
    vm->accountMgrInfoModify(*account(true));
    settle();
    EXPECT_EQ(static_cast<int>(owners.overlays.size()), c.overlays + (c.storedAfter ? 0 : 1)) << c.name;
    EXPECT_TRUE(owners.offerWrites.empty()) << c.name;
  }
}

TEST_F(BetaInvitedTest, AShownInvitationHoldsOffASecondOneEvenWhenTheFlagWasNotStored) {
  BetaInvitedViewModel::Services s = owners.services();
  // The stored flag stays false, which leaves the showing flag as the only thing that can stop the
  // second change.
  s.markInviteShown = [] {};  // a write that failed
  BetaInvitedViewModel::services() = s;
  auto vm = std::make_shared<BetaInvitedViewModel>();
  vm->accountMgrInfoModify(*account(true));
  vm->accountMgrInfoModify(*account(true));
  settle();
  ASSERT_EQ(owners.overlays.size(), 1u);
  owners.overlays.front()();
  EXPECT_FALSE(vm->showing());
  // No root window: nothing is read or shown.
  owners.root = nullptr;
  owners.overlays.clear();
  // Neither flag blocks this change, since nothing was stored and the layer was closed; the
  // missing root alone stops it.
  vm->accountMgrInfoModify(*account(true));
  settle();
  EXPECT_TRUE(owners.overlays.empty());
}

TEST_F(BetaInvitedTest, JoiningSwitchesTheOfferOnAndChecksAfreshLeavingSwitchesItOffAndChecks) {
  BetaInvitedViewModel::joinBetaProgram(root());
  EXPECT_EQ(owners.offerWrites, std::vector<bool>{true});
  // Joining asks for a reset before the check, leaving does not; the recorded values show the
  // difference.
  EXPECT_EQ(owners.checksWithReset, std::vector<bool>{true});
  BetaInvitedViewModel::leaveBetaProgram(root());
  EXPECT_EQ(owners.offerWrites, (std::vector<bool>{true, false}));
  EXPECT_EQ(owners.checksWithReset, (std::vector<bool>{true, false}));
}

TEST_F(BetaInvitedTest, TheLayerJoinsOnlyOnceTheBoxIsTickedAndNotNowLeavesTheOfferOff) {
  const AppLocalizations& texts = l10n();
  showRoot();
  int closed = 0;
  BetaDialogManage::_showOverlay(root(), [&] { ++closed; });
  BetaOverlayWidget* overlay = BetaDialogManage::currentEntry();
  ASSERT_NE(overlay, nullptr);
  // The ignored request must lose its callback too: were it kept, closed would jump by 100 and
  // fail the later test for 1.
  BetaDialogManage::_showOverlay(root(), [&] { closed += 100; });
  EXPECT_EQ(BetaDialogManage::currentEntry(), overlay);
  EXPECT_EQ(root()->findChildren<BetaOverlayWidget*>().size(), 1);
  settle();
  auto* dialog = overlay->findChild<PexaAlertDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->options().title, texts.betaInviteTitle());
  for (const QString& text : QStringList{texts.betaInviteSubtitle(), QString(u"• "_s + texts.betaBenefit1()),
                              QString(u"• "_s + texts.betaBenefit2())}) {
    EXPECT_NE(shownLabel(text), nullptr) << text.toStdString();
  }
  EXPECT_EQ(overlay->geometry(), root()->rect());
  EXPECT_TRUE(overlay->joinButton()->options().disabled);
  const int unticked = photograph(u"unticked"_s);
  // Inert while unticked.
  click(overlay->joinButton());
  settle();
  EXPECT_TRUE(owners.offerWrites.empty());
  EXPECT_EQ(BetaDialogManage::currentEntry(), overlay);

  tick(overlay);
  EXPECT_TRUE(overlay->agreed());
  EXPECT_FALSE(overlay->joinButton()->options().disabled);
  const int ticked = photograph(u"ticked"_s);
  // Compares the two pictures instead of fixing a count, so blue that is present in both does not
  // matter.
  EXPECT_GT(ticked, unticked + 50) << "the ticked box and the enabled button are drawn in the primary blue";
  // A second tick withdraws the agreement, and the button must follow it back to disabled.
  tick(overlay);
  EXPECT_TRUE(overlay->joinButton()->options().disabled);

  click(overlay->notNowButton());
  settle();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(BetaDialogManage::showing());
  EXPECT_TRUE(owners.offerWrites.empty());
  // The manager forgets the layer at once, but the widget goes only with its deferred deletion,
  // hence the wait.
  EXPECT_TRUE(vn::test::waitUntil([&] {
    settle();
    return root()->findChildren<BetaOverlayWidget*>().isEmpty();
  }));

  // Opening again proves that closing cleared the manager's record. The join must also report its
  // close, which brings closed from 1 to 2.
  BetaDialogManage::_showOverlay(root(), [&] { ++closed; });
  overlay = BetaDialogManage::currentEntry();
  ASSERT_NE(overlay, nullptr);
  tick(overlay);
  click(overlay->joinButton());
  settle();
  EXPECT_EQ(owners.offerWrites, std::vector<bool>{true});
  EXPECT_EQ(owners.checksWithReset, std::vector<bool>{true});
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(BetaDialogManage::showing());
  EXPECT_TRUE(vn::test::waitUntil([&] {
    settle();
    // Searches every widget, because the toast is put on the app context when there is one, not
    // necessarily under this root.
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* toast = qobject_cast<ToastWidget*>(widget);
      if (toast != nullptr && toast->options().message == texts.betaJoinSuccess()) {
        EXPECT_EQ(toast->options().position, ToastPosition::center);
        EXPECT_EQ(toast->options().iconData.codePoint(), 0xE720);  // the success notice
        return true;
      }
    }
    return false;
  }));
}

}  // namespace
