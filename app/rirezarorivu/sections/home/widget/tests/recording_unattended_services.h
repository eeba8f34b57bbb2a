/*
 * Answers service calls from public fields and appends the actions it is asked for to lists, so a
 * test scripts the fields, drives the code and then reads the lists. Actions do not feed back into
 * the answers: a bind or unbind leaves `bound` as the test set it. A configuration change is
 * played by calling `configChanged`, which holds the callback registered last. TestAccount keeps a
 * sign-in flag of its own, so a test that needs both sides to agree sets both.
 */
#pragma once

// Records what unattended switching and the home page reach outside, and answers as scripted.
#include <QtCore/QStringList>

#include "app_account.h"
#include "home_unattended.h"

using namespace Qt::Literals::StringLiterals;

class RecordingUnattendedServices final : public HomeUnattendedServices {
 public:
  bool rpcConnected() override { return linkUp; }
  bool isSignedIn() override { return signedIn; }
  // Only the latest callback is kept. The returned token is a non-null placeholder; releasing it
  // does not clear `configChanged`.
  std::shared_ptr<void> onConfigChanged(std::function<void()> changed) override {
    configChanged = std::move(changed);
    return std::make_shared<int>(0);
  }
  void addBindCallBack(std::function<void()> show) override {
    calls << u"addBindCallBack"_s;
    if (show) show();
  }
  bool bindDevicelist() override { return bound; }
  VerifyMethodAvailability verifyMethods() override { return methods; }
  QCoro::Task<std::variant<int, bool>> updateBindDeviceList(bool bind, bool clearPasswordData) override {
    calls << u"updateBindDeviceList(%1,%2)"_s.arg(text(bind), text(clearPasswordData));
    co_return bindAnswer;
  }
  QCoro::Task<bool> isNetworkAvailable() override {
    calls << u"isNetworkAvailable"_s;
    co_return network;
  }
  // An int outcome is logged as its value and a bool as 0, so the log cannot tell int 0 from a
  // bool.
  void showAddHostFailed(const std::variant<int, bool>& outcome) override {
    calls << u"showAddHostFailed(%1)"_s.arg(std::holds_alternative<int>(outcome) ? std::get<int>(outcome) : 0);
  }
  void toast(QWidget*, const QString& text) override { calls << u"toast(%1)"_s.arg(text); }
  QCoro::Task<> setNeedAutoBindDeviceSP(bool on) override {
    calls << u"setNeedAutoBindDeviceSP(%1)"_s.arg(text(on));
    co_return;
  }
  void selectLocalHostOnDevicePage(QWidget*) override { calls << u"selectLocalHost"_s; }
  DestinationHandlerType currentTab() override { return tab; }
  void changeTab(QWidget*, DestinationHandlerType type, const QVariant& arguments) override {
    tabs << std::make_pair(type, arguments);
  }
  void publishSetupLocation(SetupAnchor anchor) override { anchors << anchor; }
  QCoro::Task<std::variant<int, bool>> bindClient() override {
    calls << u"bindClient"_s;
    co_return std::variant<int, bool>(true);
  }
  QCoro::Task<bool> unBindClient() override {
    calls << u"unBindClient"_s;
    co_return true;
  }
  bool selfPartnerPluginEnabled() override { return partnerPlugin; }
  // The `text` parameter hides the static text() helper inside this body.
  QCoro::Task<std::optional<bool>> showUnbindConfirmDialog(QString text, QWidget*, QString title) override {
    confirmTexts << title + u" / "_s + text;
    co_return unbindAnswer;
  }
  void track(const QString& page, const QString& action, const QString& value) override {
    // An empty value leaves out its separator too: "page | action" instead of "page | action |
    // value".
    tracks << page + u" | "_s + action + (value.isEmpty() ? QString() : u" | "_s + value);
  }
  void requestSignIn(QWidget*) override { calls << u"requestSignIn"_s; }
  void openHelpPage() override { calls << u"openHelpPage"_s; }

  static QString text(bool value) { return value ? u"true"_s : u"false"_s; }

  bool linkUp = true;
  bool signedIn = true;
  bool bound = false;
  bool network = true;
  bool partnerPlugin = false;
  VerifyMethodAvailability methods;
  // Holds the bool alternative by default; a test assigns an int to script the other kind of
  // outcome.
  std::variant<int, bool> bindAnswer = true;
  // Empty by default, which the caller can tell apart from an explicit false.
  std::optional<bool> unbindAnswer;
  DestinationHandlerType tab = DestinationHandlerType::home;
  // Empty until someone subscribes, and calling an empty std::function throws, so subscribe before
  // firing it.
  std::function<void()> configChanged;
  QStringList calls;
  QStringList tracks;
  QStringList confirmTexts;
  QList<std::pair<DestinationHandlerType, QVariant>> tabs;
  QList<SetupAnchor> anchors;
};

// An account whose sign-in state the test sets.
class TestAccount final : public AppAccount {
 public:
  bool isLoginSuccessState() const override { return signedIn; }
  LoginState loginState() const override { return signedIn ? LoginState::success : LoginState::logout; }
  // The flag changes before the signal goes out, so listeners that read the state see the new
  // value. The signal is sent even when the value stays the same.
  void set(bool value) {
    signedIn = value;
    Q_EMIT changed();
  }
  bool signedIn = false;
};
