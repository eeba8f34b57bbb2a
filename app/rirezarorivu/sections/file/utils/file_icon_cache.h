#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <array>
#include <memory>

class FileIconModel;
class RFileItem;

enum class FileIconSide { local, remote };
enum class FileIconScope { list, drop };

// The icons the core sends with listed entries, one decoded model per distinct icon on each side
// and scope for the whole session: listings repeat the same few icons with every entry.
class FileIconCache final {
 public:
  // Null for no item, an empty icon text, or one that never decoded.
  std::shared_ptr<FileIconModel> resolve(RFileItem* item, FileIconScope scope, FileIconSide side);
  void clear();

 private:
  using Models = QHash<QString, std::shared_ptr<FileIconModel>>;
  Models& modelsOf(FileIconSide side, FileIconScope scope);

  std::array<Models, 4> _models;
};
