/*
 * Serves one desktop setting, the colour scheme, over a D-Bus connection of its own. The
 * constructor connects, exports the object and then claims the service name; the destructor undoes
 * these steps in reverse. Read and setColorScheme share the stored value.
 */
#include "fake_desktop_portal.h"

#include <QtDBus/QDBusMessage>

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

// Qt keeps connections by name for the whole process; the object's address keeps two live portals
// apart.
QString connectionNameFor(const void* portal) {
  return u"vn-fake-portal-"_s + QString::number(quintptr(portal), 16);
}

}  // namespace

FakeDesktopPortal::FakeDesktopPortal(const QString& busAddress, unsigned int colorScheme)
    : _connectionName(connectionNameFor(this)),
      _connection(QDBusConnection::connectToBus(busAddress, _connectionName)),
      _colorScheme(colorScheme) {
  // Stops at the first failure. The name comes last, so whoever sees it finds the object already
  // there.
  _registered = _connection.isConnected() &&
                _connection.registerObject(u"/org/freedesktop/portal/desktop"_s, this,
                                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                _connection.registerService(u"org.freedesktop.portal.Desktop"_s);
}

FakeDesktopPortal::~FakeDesktopPortal() {
  _connection.unregisterService(u"org.freedesktop.portal.Desktop"_s);
  _connection.unregisterObject(u"/org/freedesktop/portal/desktop"_s);
  QDBusConnection::disconnectFromBus(_connectionName);
}

void FakeDesktopPortal::setColorScheme(unsigned int colorScheme) {
  // Stored before the signal, so a listener that reads at once gets the new value.
  _colorScheme = colorScheme;
  Q_EMIT SettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s,
                        QDBusVariant(QVariant::fromValue(colorScheme)));
}

QDBusVariant FakeDesktopPortal::Read(const QString& nameSpace, const QString& key) {
  // Counts refused reads too.
  ++_reads;
  if (nameSpace != u"org.freedesktop.appearance"_s || key != u"color-scheme"_s) {
    // Once an error reply is sent, Qt ignores the returned value.
    sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"Requested setting not found"_s);
    return {};
  }
  return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(_colorScheme))));
}

}  // namespace vn::test
