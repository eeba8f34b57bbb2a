#include "platform_brightness.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {
namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.Settings"_s;
const QString kNamespace = u"org.freedesktop.appearance"_s;
const QString kKey = u"color-scheme"_s;

Brightness paletteBrightness() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return Brightness::light;
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Brightness::dark
                                                                                 : Brightness::light;
}

// Read answers the value wrapped once more than SettingChanged carries it.
std::optional<unsigned int> colorSchemeOf(QVariant value) {
  for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>() &&
                      value.metaType() == QMetaType::fromType<QDBusVariant>();
       ++depth) {
    value = value.value<QDBusVariant>().variant();
  }
  bool ok = false;
  const unsigned int scheme = value.toUInt(&ok);
  if (!ok) return std::nullopt;
  return scheme;
}

}  // namespace

struct PlatformBrightness::Bus {
  QDBusConnection connection;
  QString connectionName;
};

PlatformBrightness& PlatformBrightness::share() {
  static PlatformBrightness* instance = new PlatformBrightness(QString(), QCoreApplication::instance());
  return *instance;
}

PlatformBrightness::PlatformBrightness(const QString& busAddress, QObject* parent) : QObject(parent) {
  _paletteBrightness = paletteBrightness();
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
  if (busAddress.isEmpty()) {
    _bus = std::make_unique<Bus>(Bus{QDBusConnection::sessionBus(), {}});
  } else {
    const QString name = u"vn-brightness-"_s + QString::number(quintptr(this), 16);
    _bus = std::make_unique<Bus>(Bus{QDBusConnection::connectToBus(busAddress, name), name});
  }
  if (!_bus->connection.isConnected()) return;
  // The slot's argument types are looked up by name; QDBusVariant has none until it is registered.
  qRegisterMetaType<QDBusVariant>();
  // QtDBus looks the slot up by its normalised signature, without blanks.
  _bus->connection.connect(kService, kPath, kInterface, u"SettingChanged"_s, this,
                           SLOT(onSettingChanged(QString,QString,QDBusVariant)));
  QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Read"_s);
  read << kNamespace << kKey;
  // Asynchronous: a missing or slow portal must not hold the window's start up.
  auto* watcher = new QDBusPendingCallWatcher(_bus->connection.asyncCall(read), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    // A change that came first is newer than this answer.
    if (_portalValue || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    if (const std::optional<unsigned int> scheme = colorSchemeOf(reply.arguments().first())) {
      takePortalValue(*scheme);
    }
  });
}

PlatformBrightness::~PlatformBrightness() {
  if (_bus && !_bus->connectionName.isEmpty()) QDBusConnection::disconnectFromBus(_bus->connectionName);
}

Brightness PlatformBrightness::brightness() const {
  if (_portalValue) return *_portalValue == 1 ? Brightness::dark : Brightness::light;
  return _paletteBrightness;
}

void PlatformBrightness::onSettingChanged(const QString& nameSpace, const QString& key,
                                          const QDBusVariant& value) {
  if (nameSpace != kNamespace || key != kKey) return;
  if (const std::optional<unsigned int> scheme = colorSchemeOf(QVariant::fromValue(value))) {
    takePortalValue(*scheme);
  }
}

void PlatformBrightness::takePortalValue(unsigned int colorScheme) {
  const Brightness before = brightness();
  _portalValue = colorScheme;
  notifyIfChanged(before);
}

bool PlatformBrightness::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
    const Brightness before = brightness();
    _paletteBrightness = paletteBrightness();
    notifyIfChanged(before);
  }
  return QObject::eventFilter(watched, event);
}

void PlatformBrightness::notifyIfChanged(Brightness before) {
  const Brightness now = brightness();
  if (now != before) Q_EMIT brightnessChanged(now);
}

}  // namespace vn::platform
