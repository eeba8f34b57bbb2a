/*
 * Builds a routed 1280 x 800 window for each test, and offers helpers that find the dialogs on it,
 * press their buttons and read the toast. A test opens a dialog through the delegate's context or
 * the installed root router, calls passLock, inspects alert() and then presses a button. The
 * logger, router callbacks and home delegate are set outside the fixture object, so SetUp installs
 * them and TearDown resets them. Subclasses that override either method call the base SetUp first
 * and the base TearDown last.
 */
#pragma once

// A window with the real root router and the kit's alert card, the app's root context set to it,
// English texts and a recording logger: the ground on which the host screens' dialogs and toasts
// are driven.
#include <QtWidgets/QVBoxLayout>

#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "dialog/pexa_alert_dialog_header.h"
#include "button/pexa_button.h"
#include "global.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_navigator.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "recording_logger.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "theme_config.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "kit/kit_text.h"
#include "vn_logger.h"

class RootDialogFixture : public vn::kit::test::KitTest {
 public:
  void SetUp() override {
    using namespace Qt::Literals::StringLiterals;
    KitTest::SetUp();
    VnLogger::setImpl(&log);
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    root()->resize(1280, 800);
    // Without margins the router's widget fills the whole root, so dialogs are laid out against
    // the full 1280 x 800.
    auto* layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/root"_s)}, u"rootDelegate"_s, root());
    layout->addWidget(delegate->build(root()));
    Global::setHomeRouterDelegate(delegate);
    PexaRootRouter::install(root(), delegate);
    showRoot();
    // Runs the lock time out once before the test body, so that the first dialog a test opens does
    // not fall into it.
    passLock();
  }
  void TearDown() override {
    Global::setHomeRouterDelegate(nullptr);
    PexaRouterDelegate::clearEngineCallbacks();
    // The logger is a member of this fixture, so the global pointer to it has to be dropped before
    // the fixture is destroyed.
    VnLogger::setImpl(nullptr);
    KitTest::TearDown();
  }
  // Advances one millisecond beyond kOpenLockMs, then lets the router settle. Call it after
  // opening a dialog and before inspecting or pressing anything.
  void passLock() {
    advance(PexaRouterDelegate::kOpenLockMs + 1);
    router_test::settle();
  }
  // Walks the router's pages first, in stack order, then adds visible dialogs found elsewhere
  // under the root. The contains() check keeps a routed dialog from being listed twice. Routed
  // dialogs are listed even when hidden, the others only while visible.
  QList<PexaAlertDialog*> openDialogs() const {
    QList<PexaAlertDialog*> dialogs;
    auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
    for (const PexaPagePtr& page : delegate->getPages()) {
      QWidget* route = navigator != nullptr ? navigator->widgetFor(*page) : nullptr;
      auto* dialog = route != nullptr ? route->findChild<PexaAlertDialog*>() : nullptr;
      if (dialog != nullptr) dialogs << dialog;
    }
    // Dialogs shown outside the router's stack sit on the navigator itself.
    for (PexaAlertDialog* dialog : root()->findChildren<PexaAlertDialog*>()) {
      if (!dialogs.contains(dialog) && dialog->isVisible()) dialogs << dialog;
    }
    return dialogs;
  }
  // The last entry is the topmost routed dialog, or a dialog outside the stack if there is one.
  // The result is null when nothing is open, and the press helpers dereference it, so a dialog
  // must be open before they are called.
  PexaAlertDialog* alert() const { return openDialogs().isEmpty() ? nullptr : openDialogs().last(); }
  // Clicks, settles and then passes the lock again, so the caller sees the state after closing and
  // can open the next dialog at once.
  void pressSure() {
    auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
    ASSERT_NE(footer, nullptr);
    ASSERT_NE(footer->sureButton(), nullptr);
    click(footer->sureButton());
    router_test::settle();
    passLock();
  }
  void pressCancel() {
    auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
    ASSERT_NE(footer, nullptr);
    ASSERT_NE(footer->cancelButton(), nullptr);
    click(footer->cancelButton());
    router_test::settle();
    passLock();
  }
  void pressClose() {
    auto* header = qobject_cast<PexaAlertDialogHeader*>(alert()->header());
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->closeButton(), nullptr);
    click(header->closeButton());
    router_test::settle();
    passLock();
  }
  // The text of the toast on screen; empty when none shows.
  static QString toastText() {
    // Both the toast widget and its text may be null; either case reads as an empty string, which
    // tests take as "no toast".
    ToastWidget* toast = BaseToast::toastWidget();
    if (toast == nullptr || toast->text() == nullptr) return {};
    return toast->text()->options().text;
  }

  // Being a member, the English locale is in force before SetUp builds any widget and stays until
  // after TearDown.
  LocalizationScope english{vn::l10n::Locale(QStringLiteral("en"))};
  vn::test::RecordingLogger log;
  PexaRouterDelegate* delegate = nullptr;
};
