#pragma once

#include <QtCore/QString>

#include <functional>

class QObject;
class QWidget;

// What the security page's own blocks reach outside themselves; tests replace them. Tracking,
// sign-in and the blacklist go through SafePiecesServices, shared with the page's other pieces.
struct SafeSetupPageServices {
  // Remote assistance of this device (the home view model's switch).
  std::function<bool()> enableAssistance;
  std::function<void(bool on)> setEnableAssistance;
  // Calls `handler` (while `receiver` lives) when the assistance value or the sign-in state changes.
  std::function<void(QObject* receiver, std::function<void()> handler)> watchAssistance;
  std::function<void(QObject* receiver, std::function<void()> handler)> watchLogin;
  // The certificate change's re-login prompt; relogin is called by its "Relogin now".
  std::function<void(QWidget* context, const QString& title, const QString& text, const QString& later,
                     const QString& now, std::function<void()> relogin)>
      showReloginPrompt;
  std::function<void()> reloginControled;
  // The host authorisation link: the device tab, grant tab 1, no host panel, the grant view.
  std::function<void(QWidget* context)> openDeviceGrant;

  // "Edit" of the verification summary: the authorisation tracking event, whether the signed-in
  // account is the one this PC is bound to, and the authorisation settings dialog.
  std::function<void(const QString& action, const QString& value)> trackCredit;
  std::function<bool()> isMainAccountMatched;
  std::function<void()> openCreditSettings;
  std::function<bool()> isInternational;

  static SafeSetupPageServices defaults();
  static SafeSetupPageServices& current();
};
