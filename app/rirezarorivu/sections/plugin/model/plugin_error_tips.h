#pragma once

#include <QtCore/QString>

class AppLocalizations;
class PluginError;

// How the connect screen reports a failed feature connection: as a short toast over the login step
// or with the full failure view, and the toast's text. PluginError lives in the core bridge, which
// knows no texts, so the two members are kept here as functions of the error.
class ExtensionErrorTipsOnPluginError final {
 public:
  ExtensionErrorTipsOnPluginError() = delete;

  // Whether the failure is told as a toast instead of the failure view.
  static bool isToastDisplay(const PluginError& error);
  // The toast's text; empty means no toast. `isCreditConnect`: the failed connection logged in
  // with an authorisation password.
  static QString errorTips(const PluginError& error, const AppLocalizations& texts, bool isCreditConnect);
};
