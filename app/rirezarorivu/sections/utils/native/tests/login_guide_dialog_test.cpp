// The sign-in guide of a fast-control start without an account, through the kit's router.

#include <QtCore/QCoreApplication>

#include <memory>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "fastcode_shortcut.h"
#include "l10n.h"
#include "shell_events.h"
#include "test_router.h"
#include "vn_event_bus.h"
#include "wait_until.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(LoginGuideDialogTest, EachButtonAsksForTheSignInPageInItsModeAndCloses) {
  struct Case {
    bool sure;
    LoginMode expected;
  };
  for (const Case c : {Case{false, LoginMode::register_}, Case{true, LoginMode::login}}) {
    vn::kit::test::TestRouter router;
    router.resize(1000, 640);
    std::optional<LoginMode> asked;
    VNEventBus::registerSubscription<LoginRequestEvent>(
        u"login-guide-test"_s, [&asked](const LoginRequestEvent& event) { asked = event.loginMode; });
    FastcodeShortcut::openLoginGuideDialog(router.bottomPage());
    ASSERT_TRUE(vn::test::waitUntil([&] { return router.routeCount() == 1; }));
    auto* dialog = router.topWidget()->findChild<PexaAlertDialog*>();
    if (dialog == nullptr) dialog = qobject_cast<PexaAlertDialog*>(router.topWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->options().title, l10n().searchRemoteHelp());
    EXPECT_EQ(dialog->options().content, l10n().homeLoginForFastcodeControll());
    EXPECT_EQ(dialog->options().cancelText, l10n().homeFreeRegister());
    EXPECT_EQ(dialog->options().sureText, l10n().homeAccountLogin());
    c.sure ? dialog->options().sureCallback() : dialog->options().cancelCallback();
    EXPECT_TRUE(vn::test::waitUntil([&] { return asked.has_value() && router.routeCount() == 0; }));
    EXPECT_EQ(asked, c.expected);
    VNEventBus::unregisterSubscription(u"login-guide-test"_s);
  }
  FastcodeShortcut::openLoginGuideDialog(nullptr);  // no page yet: nothing, no crash
}

}  // namespace
