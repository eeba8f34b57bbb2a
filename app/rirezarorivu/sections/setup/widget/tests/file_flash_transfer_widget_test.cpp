// The assistant page's flash-transfer section: the switch as the account keeps it, file dropping
// and the flash-transfer window following it.

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <optional>

#include "checkbox/pexa_checkbox.h"
#include "file_flash_transfer_widget.h"
#include "general_option_widgets.h"
#include "localization_scope.h"
#include "setup_cells.h"
#include "vn_user_config_mgr.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vnrc_config_model.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the section against a real config model whose account switch is replaced by two members,
// signedIn and stored. What the section does in response is collected in drops and closes.
class FileFlashTransferWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VNRcConfigModel::Hooks hooks = VNRcConfigModel::defaultHooks();
    // As the account keeps it: true while signed in without a value, false without an account.
    hooks.fileFlashTransferEnable = [this] { return signedIn && stored.value_or(true); };
    // Stores the value whoever is signed in, while the getter above answers false when signed out.
    // The signed-out test rests on that difference.
    hooks.setFileFlashTransferEnable = [this](bool on) -> QCoro::Task<> {
      stored = on;
      co_return;
    };
    model = std::make_unique<VNRcConfigModel>(nullptr, VNRcConfigRpc::share(), VNUserConfigMgr::share(), hooks);
  }
  std::unique_ptr<FileFlashTransferWidget> open() {
    FileFlashTransferWidget::Hooks hooks;
    // Each call is appended, so a test sees the order and number of changes as well as the last
    // state.
    hooks.setFileDragEnabled = [this](bool on) { drops << on; };
    hooks.closeFlashWindow = [this] { ++closes; };
    auto widget = std::make_unique<FileFlashTransferWidget>(*model, nullptr, hooks);
    widget->resize(600, 200);
    widget->show();
    QCoreApplication::processEvents();
    return widget;
  }
  static bool ticked(FileFlashTransferWidget& widget) { return widget.checkbox()->cell()->options().value; }
  static void toggle(FileFlashTransferWidget& widget) {
    const SetpCheckboxItemWidget* cell = widget.checkbox()->cell();
    // onChanged is given the value now shown, not the wanted one: a ticked box passes true and the
    // section stores false.
    cell->options().onChanged(cell->options().value);
    // The write runs as a coroutine, so a few rounds of the event loop let its follow-up work
    // finish.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  bool signedIn = true;
  // Empty means the account has no value yet, which reads as true while signed in.
  std::optional<bool> stored;
  std::unique_ptr<VNRcConfigModel> model;
  QList<bool> drops;
  int closes = 0;
};

TEST_F(FileFlashTransferWidgetTest, SignedInWithoutAValueIsTickedAndUntickingTurnsDroppingOffAndClosesTheWindow) {
  auto widget = open();
  EXPECT_EQ(widget->titleText(), u"Assistant Z"_s);
  EXPECT_EQ(widget->checkbox()->cell()->options().title, u"Show floating window when dragging files on desktop"_s);
  EXPECT_NE(widget->pathWidget(), nullptr);
  EXPECT_TRUE(ticked(*widget));
  toggle(*widget);
  EXPECT_EQ(stored, false);
  EXPECT_EQ(drops, QList<bool>{false});
  EXPECT_EQ(closes, 1);
  // The box is rebuilt after the write, so its new state is waited for.
  EXPECT_TRUE(vn::test::waitUntil([&] { return !ticked(*widget); }));
  toggle(*widget);
  EXPECT_EQ(stored, true);
  EXPECT_EQ(drops, (QList<bool>{false, true}));
  // Still 1: ticking again turns dropping on but does not close the window.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(ticked(*widget));
}

TEST_F(FileFlashTransferWidgetTest, SignedOutShowsUntickedAndATickStillReadsFalse) {
  signedIn = false;
  auto widget = open();
  EXPECT_FALSE(ticked(*widget));
  toggle(*widget);
  EXPECT_EQ(stored, true);
  // The section acts on the value read back, not the one written: true was stored, but signed out
  // it reads false, so dropping goes off and the window closes.
  EXPECT_EQ(drops, QList<bool>{false});
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(ticked(*widget));
}

}  // namespace
