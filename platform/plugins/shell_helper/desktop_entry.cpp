#include "desktop_entry.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::shell_helper {
namespace {

bool hasControl(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  }
  return false;
}

// The general escapes of a string value (applied by the reader before it looks at quoting).
QString escapeValue(const QString& value) {
  QString escaped;
  for (const QChar c : value) {
    if (c == u'\\') {
      escaped += u"\\\\"_s;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

QString quoteExecArgument(const QString& argument) {
  static const QString reserved = u" \t\n\"'\\><~|&;$*?#()`"_s;
  QString text = argument;
  // A literal percent sign would read as a field code.
  text.replace(u'%', u"%%"_s);
  bool quote = text.isEmpty();
  for (const QChar c : text) {
    if (reserved.contains(c)) quote = true;
  }
  if (!quote) return text;
  QString quoted = u"\""_s;
  for (const QChar c : text) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  quoted += u'"';
  return quoted;
}

QString desktopEntryText(const DesktopShortcut& shortcut) {
  for (const QString* value : {&shortcut.shortcutPath, &shortcut.targetPath, &shortcut.workingDir,
                               &shortcut.arguments, &shortcut.iconPath, &shortcut.description}) {
    if (hasControl(*value)) return {};
  }
  if (shortcut.targetPath.isEmpty()) return {};
  QStringList exec{quoteExecArgument(shortcut.targetPath)};
  for (const QString& argument : QProcess::splitCommand(shortcut.arguments)) exec << quoteExecArgument(argument);
  QString text = u"[Desktop Entry]\nType=Application\nVersion=1.0\n"_s;
  text += u"Name="_s + escapeValue(QFileInfo(desktopEntryPath(shortcut.shortcutPath)).completeBaseName()) + u'\n';
  if (!shortcut.description.isEmpty()) text += u"Comment="_s + escapeValue(shortcut.description) + u'\n';
  text += u"Exec="_s + escapeValue(exec.join(u' ')) + u'\n';
  if (!shortcut.workingDir.isEmpty()) text += u"Path="_s + escapeValue(shortcut.workingDir) + u'\n';
  if (!shortcut.iconPath.isEmpty()) text += u"Icon="_s + escapeValue(shortcut.iconPath) + u'\n';
  text += u"Terminal=false\n"_s;
  return text;
}

QString desktopEntryPath(const QString& shortcutPath) {
  if (shortcutPath.endsWith(u".desktop"_s)) return shortcutPath;
  if (shortcutPath.endsWith(u".lnk"_s, Qt::CaseInsensitive)) return shortcutPath.chopped(4) + u".desktop"_s;
  return shortcutPath + u".desktop"_s;
}

bool writeDesktopEntry(const DesktopShortcut& shortcut) {
  const QString text = desktopEntryText(shortcut);
  if (text.isEmpty() || shortcut.shortcutPath.isEmpty()) return false;
  QSaveFile file(desktopEntryPath(shortcut.shortcutPath));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.toUtf8());
  if (!file.commit()) return false;
  // A launcher only starts desktop entries that may be executed.
  QFile::setPermissions(desktopEntryPath(shortcut.shortcutPath),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
  return true;
}

}  // namespace vn::plugins::shell_helper
