#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace vn {

// One placeholder the program runs where its owner has not been built yet.
struct PendingEntry {
  // The placeholder, as the code names it ("ProviderScope.UpgradeSetupViewModel").
  QString name;
  // The class or page that will own it; no class of that name exists while the entry stands.
  QString owner;
  // The subsystem that builds the owner.
  QString subsystem;
  // What a user sees meanwhile.
  QString userSees;
  // The words of the README's "What it does not do" that name the missing area.
  QString area;
};

// The one list of placeholders: `app --pending` prints it, a test holds it to the README and to
// the tree, and a placeholder logs its entry when it is reached. Landing an owner removes its
// entries, together with every placeholder that names them.
class Pending final {
 public:
  Pending() = delete;

  static const QList<PendingEntry>& entries();
  static std::optional<PendingEntry> find(const QString& name);
  // Logs that the placeholder `name` ran (once per name and process); `name` must be listed.
  static void reached(const QString& name);
  // The list as `app --pending` prints it: one block per entry.
  static QString printed();
};

}  // namespace vn
