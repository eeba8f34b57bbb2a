#pragma once

#include <QtCore/QString>

// One record of the fast-code history, as far as its context menu reads it.
struct FastcodeMenuRecord {
  // Empty when missing.
  QString sFastCode;
  // The user's remark, empty when none.
  QString sRemark;
  // The remote-feature type number.
  int nPluginType = 0;
};

// The start-up arguments of a fast-code desktop shortcut. Their text form, with the values
// enciphered for the controlled side, belongs to the shortcut maker.
struct Arguments {
  QString mod = QStringLiteral("fastcontrol");
  QString fastCode;
  // The remote-feature type number in decimal.
  QString control;
};

// What the desktop-shortcut entry needs of the fast-code helpers: the display form of a code and
// the shortcut maker (which logs its own failures and never throws).
class FastcodeShortcutPort {
 public:
  virtual ~FastcodeShortcutPort() = default;
  virtual QString getShowFastCode(const QString& code) const = 0;
  virtual void createDesktopShortcut(const Arguments& arguments, const QString& name) = 0;
};

// The "Add desktop shortcut" entry of a record's menu: a shortcut named after the remark, or the
// displayed fast code when there is none, that starts a fast-code session of the record's feature.
// It does not wait for the shortcut and reports nothing.
void addFastcodeDesktopShortcut(const FastcodeMenuRecord& record, FastcodeShortcutPort& port);
