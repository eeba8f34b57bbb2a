/*
 * Rewrites the text of an install settings file so that a program reading it talks to the demo
 * stack. A first pass finds the built-in back-end host; a second copies the text line by line,
 * replacing that host and a few named keys. Comments, blank lines and unrelated settings keep
 * their order. Nothing is read from or written to disk.
 */
#include "stack_install_settings.h"

#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

bool isSection(const QString& line) { return line.trimmed().startsWith(u'['); }
bool isComment(const QString& line) {
  const QString trimmed = line.trimmed();
  return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}
QString keyOf(const QString& line) { return line.section(u'=', 0, 0).trimmed(); }

}  // namespace

QString stackInstallSettings(const QString& built, const QString& authority,
                             const QString& caPath, const QString& signPublicKey, const QString& collectorHost) {
  QStringList lines = built.split(u'\n');
  QString section;
  QString defaultHost;
  // The host must be known before any rewriting, since sections ahead of [backend] may name it
  // too.
  for (const QString& line : std::as_const(lines)) {
    if (isSection(line)) section = line.trimmed();
    if (section == u"[backend]"_s && !isComment(line) && keyOf(line) == u"api_host"_s) {
      defaultHost = line.section(u'=', 1).trimmed();
    }
  }
  const QList<std::pair<QString, QString>> backend{{u"api_host"_s, authority},
                                                   {u"trusted_roots"_s, caPath}};
  QStringList out;
  // Keys still owed to [backend]; each leaves the list once written, so closing the section adds
  // just the absent ones.
  QStringList missing{u"api_host"_s, u"trusted_roots"_s};
  const auto closeBackend = [&] {
    for (const auto& [key, value] : backend) {
      if (missing.contains(key)) out.append(key + u'=' + value);
    }
    missing.clear();
  };
  // The hosts' own side (their sign-in and power endpoints) is the stand-in back end too: the
  // address it answers for a host is its own, reached on its port.
  const QString backendPort = authority.section(u':', -1);
  section.clear();
  for (const QString& line : std::as_const(lines)) {
    if (isSection(line)) {
      // Must run before the new header is appended, or the added keys would land in the next
      // section.
      if (section == u"[backend]"_s) closeBackend();
      section = line.trimmed();
      out.append(line);
      if (section == u"[host]"_s && authority.contains(u':')) out.append(u"host_address_port="_s + backendPort);
      continue;
    }
    // The header already brought the new port, so the built line is dropped to avoid a duplicate.
    if (section == u"[host]"_s && keyOf(line) == u"host_address_port"_s && authority.contains(u':')) continue;
    if (isComment(line) || !line.contains(u'=')) {
      out.append(line);
      continue;
    }
    const QString key = keyOf(line);
    if (section == u"[backend]"_s && missing.contains(key)) {
      for (const auto& [name, value] : backend) {
        if (name == key) out.append(key + u'=' + value);
      }
      missing.removeAll(key);
      continue;
    }
    // Everything after the first '=' is kept, so "k=ab==" yields "ab==".
    QString value = line.section(u'=', 1);
    // The stack's phone-side stand-in answers this device's push token.
    if (section == u"[shell_helper]"_s && key == u"push_token"_s && value.trimmed().isEmpty()) {
      value = QString::fromUtf16(kStackPushToken);
    }
    // The stack's update packages are signed under its own key, whatever the build names.
    if (section == u"[shell_helper]"_s && key == u"sign_public_key"_s && !signPublicKey.isEmpty()) {
      value = signPublicKey;
    }
    if (!defaultHost.isEmpty()) value.replace(defaultHost, authority);
    if (section == u"[usage_stats]"_s && key == u"collector_host"_s && !collectorHost.isEmpty()) value = collectorHost;
    out.append(line.section(u'=', 0, 0) + u'=' + value);
  }
  if (section == u"[backend]"_s) closeBackend();
  // Still filled only when the text had no [backend] section.
  if (!missing.isEmpty()) {
    out.append(u"[backend]"_s);
    closeBackend();
  }
  return out.join(u'\n');
}

}  // namespace vn::demo_stack
