#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The server's switches of single menu entries, delivered with a host's connect answer under
// "menu_control". It can only hide what a session would show: an id it does not name stays as
// the session decides. Built once, never changed.
class MenuControlInfo final {
 public:
  MenuControlInfo() = default;

  // A map's text keys with their values read as bools (a number is true unless 0, an integer
  // text likewise, another text when it is "true" or "yes"); anything that is no map is empty.
  static MenuControlInfo fromJson(const QVariant& json);

  bool containsMenu(const QString& menuId) const { return _menuControlMap.contains(menuId); }
  // True for an id the map does not name.
  bool isMenuEnabled(const QString& menuId) const { return _menuControlMap.value(menuId, true); }
  qsizetype size() const { return _menuControlMap.size(); }

 private:
  QHash<QString, bool> _menuControlMap;
};
