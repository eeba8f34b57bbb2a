#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// A local store found damaged and set aside costs the user something (a sign-in, settings), and
// the user should hear of it once, not find it out. Stores report here; the main window installs
// the presenter once it can show something. UI thread only.
class StoreDamageNotice final {
 public:
  StoreDamageNotice() = delete;

  // `store` names what was set aside (for the log, never shown).
  static void report(const QString& store);
  // Called once per run with every store reported so far, at once when some already are, else at
  // the first report. nullptr takes the presenter away.
  static void setPresenter(std::function<void(const QStringList& stores)> present);
  // The reports not yet presented.
  static QStringList pending();
  static void resetForTest();
};
