#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusVariant>

#include <optional>

namespace vn::test {

// The desktop portal's settings interface as far as the colour scheme goes, on a bus of the
// test's choosing: Read of org.freedesktop.appearance color-scheme answers the value set here
// (wrapped twice, as the portal does), and setColorScheme sends SettingChanged. Other settings
// answer the portal's "not found" error.
class FakeDesktopPortal final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // Registers the portal's name and object on its own connection to `busAddress`.
  explicit FakeDesktopPortal(const QString& busAddress, unsigned int colorScheme = 0);
  ~FakeDesktopPortal() override;

  bool registered() const { return _registered; }
  int reads() const { return _reads; }
  // Changes the answer and tells listeners.
  void setColorScheme(unsigned int colorScheme);

 public Q_SLOTS:
  QDBusVariant Read(const QString& nameSpace, const QString& key);

 Q_SIGNALS:
  void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

 private:
  QString _connectionName;
  QDBusConnection _connection;
  unsigned int _colorScheme;
  int _reads = 0;
  bool _registered = false;
};

}  // namespace vn::test
