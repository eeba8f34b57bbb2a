#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

// The permission setting of a pending hand-over of control: a bit set (0x08 always set by an
// invitation, 0x04 control, 0x02 clipboard, 0x01 files). Taking a setting clears it, so it reaches
// one session only.
//
// The main window keeps one pending setting per inviting partner ID, because invitations from two
// peers can wait at the same time and each accepted one must grant its own peer's rights. A
// session engine keeps the one setting its start data carried.
class ChangeControlPermissionStore final {
 public:
  static ChangeControlPermissionStore& share();

  // The session engine's setting, from its start data.
  std::optional<int> changeControlPermissionSetting;

  // The kept setting of this engine, cleared; none when nothing is kept.
  std::optional<int> remove();

  // The main window's pending setting of an invitation from `fastCode`; a later invitation of
  // the same peer replaces it.
  void put(const QString& fastCode, int setting);
  // The pending setting of `fastCode`, cleared; none when that peer has none.
  std::optional<int> take(const QString& fastCode);
  bool contains(const QString& fastCode) const { return _pendingByFastCode.contains(fastCode); }
  void clear();

 private:
  ChangeControlPermissionStore() = default;
  QHash<QString, int> _pendingByFastCode;
};
