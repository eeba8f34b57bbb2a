#include "vn_http_config.h"

#include <QtCore/QHash>

#include <mutex>

#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct HostTable {
  std::mutex mutex;
  QHash<int, QString> hosts;
  bool loaded = false;
};

HostTable& hostTable() {
  static HostTable table;
  return table;
}

void loadDefaults(HostTable& table) {
  table.hosts.clear();
  const QString fallback = VNHttpConfig::defaultHost();
  for (int kind = static_cast<int>(HostType::vnApi);
       kind <= static_cast<int>(HostType::secondNetworkProductApi); ++kind) {
    table.hosts.insert(kind, fallback);
  }
  table.loaded = true;
}

}  // namespace

QString VNHttpConfig::defaultHost() {
  if (qEnvironmentVariableIsSet("VN_BACKEND_HOST")) return qEnvironmentVariable("VN_BACKEND_HOST");
  return vn::platform::installSetting(u"backend"_s, u"api_host"_s);
}

namespace {

// Whether an authority names a port: "host:port" or "[v6]:port", never a bare IPv6 address.
bool namesPort(const QString& authority) {
  const qsizetype bracket = authority.lastIndexOf(u']');
  const qsizetype colon = authority.lastIndexOf(u':');
  return colon >= 0 && colon > bracket && (bracket >= 0 || authority.indexOf(u':') == colon);
}

// The port an authority names, or -1.
int portOf(const QString& authority) {
  if (!namesPort(authority)) return -1;
  bool ok = false;
  const int port = authority.mid(authority.lastIndexOf(u':') + 1).toInt(&ok);
  return ok && port > 0 && port <= 65535 ? port : -1;
}

}  // namespace

QString VNHttpConfig::withInstallationPort(const QString& authority) {
  // A bare IPv6 address cannot take a port without brackets; it is left as it is.
  const bool bareV6 = authority.contains(u':') && !authority.startsWith(u'[');
  if (authority.isEmpty() || bareV6 || namesPort(authority)) return authority;
  const int port = portOf(defaultHost());
  return port < 0 ? authority : authority + u':' + QString::number(port);
}

QString VNHttpConfig::getBaseUrl(HostType kind) {
  HostTable& table = hostTable();
  std::lock_guard lock(table.mutex);
  if (!table.loaded) {
    loadDefaults(table);
  }
  const auto it = table.hosts.constFind(static_cast<int>(kind));
  if (it == table.hosts.constEnd() || it->isEmpty()) {
    return table.hosts.value(static_cast<int>(HostType::stdApi));
  }
  return *it;
}

void VNHttpConfig::setBaseUrl(HostType kind, const QString& host) {
  HostTable& table = hostTable();
  std::lock_guard lock(table.mutex);
  if (!table.loaded) {
    loadDefaults(table);
  }
  table.hosts.insert(static_cast<int>(kind), host);
}

void VNHttpConfig::resetHosts() {
  HostTable& table = hostTable();
  std::lock_guard lock(table.mutex);
  loadDefaults(table);
}
