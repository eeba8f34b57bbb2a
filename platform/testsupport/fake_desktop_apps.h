#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <map>
#include <optional>
#include <string>

namespace vn::test {

// A desktop of the test's making: the XDG configuration and data folders point into a fresh
// folder while the object lives, so the freedesktop.org association files the program reads are
// the ones the test writes (installed applications, mimeapps.list, mimeinfo.cache). The previous
// environment comes back afterwards.
class FakeDesktopApps {
 public:
  FakeDesktopApps() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                             "XDG_CURRENT_DESKTOP"}) {
      _saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    QDir().mkpath(configHome());
    QDir().mkpath(dataHome() + QStringLiteral("/applications"));
    QDir().mkpath(systemData() + QStringLiteral("/applications"));
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_CONFIG_DIRS", (_dir.path() + QStringLiteral("/etc-xdg")).toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_DATA_DIRS", systemData().toUtf8());
    qunsetenv("XDG_CURRENT_DESKTOP");
  }
  ~FakeDesktopApps() {
    for (const auto& [name, value] : _saved) {
      if (value) {
        qputenv(name.c_str(), *value);
      } else {
        qunsetenv(name.c_str());
      }
    }
  }
  FakeDesktopApps(const FakeDesktopApps&) = delete;
  FakeDesktopApps& operator=(const FakeDesktopApps&) = delete;

  QString configHome() const { return _dir.path() + QStringLiteral("/config"); }
  QString dataHome() const { return _dir.path() + QStringLiteral("/data"); }
  QString systemData() const { return _dir.path() + QStringLiteral("/usr-share"); }

  // An application's desktop file in the system's applications folder.
  void install(const QString& id, bool hidden = false) const {
    write(systemData() + QStringLiteral("/applications/") + id,
          QByteArray("[Desktop Entry]\nType=Application\nExec=true %u\n") + (hidden ? "Hidden=true\n" : ""));
  }
  // The user's mimeapps.list.
  void writeUserAssociations(const QByteArray& text) const { write(configHome() + QStringLiteral("/mimeapps.list"), text); }
  // The system's cache of what its applications declare.
  void writeSystemCache(const QByteArray& text) const {
    write(systemData() + QStringLiteral("/applications/mimeinfo.cache"), text);
  }
  // Installs `id` and makes it the user's default for each scheme.
  void handle(const QStringList& schemes, const QString& id = QStringLiteral("test-handler.desktop")) const {
    install(id);
    QByteArray text = "[Default Applications]\n";
    for (const QString& scheme : schemes) text += "x-scheme-handler/" + scheme.toUtf8() + "=" + id.toUtf8() + ";\n";
    writeUserAssociations(text);
  }

 private:
  static void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
  }

  QTemporaryDir _dir;
  std::map<std::string, std::optional<QByteArray>> _saved;
};

}  // namespace vn::test
