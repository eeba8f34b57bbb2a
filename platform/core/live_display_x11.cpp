#include "live_display_x11.h"

#include <QtCore/QFile>

#include <cstdlib>

#include "live_session.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

constexpr char kCookieName[] = "MIT-MAGIC-COOKIE-1";

// A counted field of an Xauthority record: a big-endian 16-bit length, then the bytes.
bool readField(const QByteArray& bytes, qsizetype& at, QByteArray* field) {
  if (at + 2 > bytes.size()) return false;
  const int length = (uchar(bytes[at]) << 8) | uchar(bytes[at + 1]);
  at += 2;
  if (at + length > bytes.size()) return false;
  *field = bytes.mid(at, length);
  at += length;
  return true;
}

// "host:12.0" and ":12" give "12".
QByteArray displayNumber(const QByteArray& display) {
  const qsizetype colon = display.lastIndexOf(':');
  if (colon < 0) return {};
  QByteArray number = display.mid(colon + 1);
  const qsizetype dot = number.indexOf('.');
  return dot < 0 ? number : number.left(dot);
}

}  // namespace

LiveDisplayAddress LiveDisplayAddress::fromEnvironment() {
  return {qgetenv(kLiveDisplayVariable), qEnvironmentVariable(kLiveXauthorityVariable)};
}

QByteArray xauthorityCookie(const QByteArray& fileBytes, const QByteArray& number) {
  qsizetype at = 0;
  while (at + 2 <= fileBytes.size()) {
    at += 2;  // family: the address does not matter for a local socket
    QByteArray address;
    QByteArray entryNumber;
    QByteArray name;
    QByteArray data;
    if (!readField(fileBytes, at, &address) || !readField(fileBytes, at, &entryNumber) ||
        !readField(fileBytes, at, &name) || !readField(fileBytes, at, &data)) {
      return {};
    }
    if (name == kCookieName && (entryNumber.isEmpty() || entryNumber == number)) return data;
  }
  return {};
}

LiveDisplayConnection openLiveDisplay(const LiveDisplayAddress& address) {
  LiveDisplayConnection result;
  if (address.display.isEmpty()) {
    result.error = u"no remote display is set ("_s + QLatin1StringView(kLiveDisplayVariable) + u')';
    return result;
  }
  int screenNumber = 0;
  xcb_connection_t* connection = nullptr;
  if (address.xauthority.isEmpty()) {
    connection = xcb_connect(address.display.constData(), &screenNumber);
  } else {
    QFile file(address.xauthority);
    QByteArray cookie;
    if (file.open(QIODevice::ReadOnly)) cookie = xauthorityCookie(file.readAll(), displayNumber(address.display));
    if (cookie.isEmpty()) {
      result.error = u"no cookie for display "_s + QString::fromLatin1(address.display) + u" in "_s + address.xauthority;
      return result;
    }
    QByteArray name(kCookieName);
    xcb_auth_info_t auth{int(name.size()), name.data(), int(cookie.size()), cookie.data()};
    connection = xcb_connect_to_display_with_auth_info(address.display.constData(), &auth, &screenNumber);
  }
  result.connection.reset(connection);
  if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
    result.error = u"cannot connect to display "_s + QString::fromLatin1(address.display);
    result.connection.reset();
    return result;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  result.screen = screens.rem > 0 ? screens.data : nullptr;
  if (result.screen == nullptr) result.error = u"display "_s + QString::fromLatin1(address.display) + u" has no screen"_s;
  return result;
}

}  // namespace vn::core_standin
