#pragma once

#include <QtCore/QString>

namespace vn::plugins::shell_helper {

// The seamless remote applications' shortcuts on this desktop, as freedesktop desktop entries:
// each one a desktop shortcut "<name>.desktop" and an application entry of the same name in the
// menu's applications folder, both starting this program with the arguments its start-up hands
// to the running instance ("--remoteId=", "--key=", "--quickSeamless", "--accountName="). The
// shortcuts of every account are kept in a record file, so that an account's shortcuts go when
// another signs in and come back with it. The taskbar button of seamless mode is an application
// entry whose two actions quit the mode and close it.
class SeamlessShortcuts final {
 public:
  struct Folders {
    QString desktop;
    QString applications;
    QString recordFile;
    QString program;
  };
  // The user's own folders and this executable.
  static Folders systemFolders();

  explicit SeamlessShortcuts(Folders folders);

  // Keeps the shortcut and writes its two entries; false when an entry cannot be written.
  bool add(const QString& iconPath, const QString& remoteId, const QString& key, const QString& name,
           const QString& accountName);
  // Removes the entries of the account's shortcuts; with `clear` it forgets them too.
  bool remove(const QString& accountName, bool clear);
  // Writes the entries of the account's kept shortcuts again; false when one cannot be written.
  bool restore(const QString& accountName);
  // The seamless-mode taskbar entry with its menu texts: quit the mode, close it, and the group.
  bool addTaskBar(const QString& quit, const QString& close, const QString& group);
  bool removeTaskBar();

  // The files the shortcut of `name` is written to.
  QString desktopFile(const QString& name) const;
  QString applicationFile(const QString& name) const;
  QString taskBarFile() const;

 private:
  Folders _folders;
};

}  // namespace vn::plugins::shell_helper
