/*
 * Gives screen tests an X server of their own and the means to start a scene on it, find its
 * window, photograph it and examine the pixels. The constructor starts Xvfb and learns its display
 * number, which every later step uses to reach the right server. photographScene() ties the steps
 * together: it starts the program, grabs its window until the caller's test accepts the picture,
 * saves it and fails the running test for each unreadable text. The pixel helpers work on any
 * picture and need no display.
 */
#include "virtual_display.h"

#include "text_contrast.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace vn::test {

VirtualDisplay::VirtualDisplay() : _scratch(QDir::tempPath() + u"/vn-display-XXXXXX"_s) {
  _xvfb.setProgram(u"Xvfb"_s);
  // -noreset: by default the server resets whenever its last client leaves, and refuses clients
  // while it does. A test's own short connections (a window search, a grab) are often the only
  // clients while the program under test is still starting, which then cannot open the display.
  _xvfb.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1600x1000x24"_s, u"-nolisten"_s,
                      u"tcp"_s, u"-noreset"_s});
  _xvfb.setStandardErrorFile(QProcess::nullDevice());
  // The display ends with the test process, also when that dies.
  _xvfb.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // With -displayfd 1 the server picks a free display number and writes it to its standard output
  // once it accepts clients, so parallel tests need not agree on numbers.
  _xvfb.start();
  if (!_xvfb.waitForStarted(5000)) return;
  QByteArray number;
  QElapsedTimer timer;
  timer.start();
  // The number may arrive in pieces, and only the newline shows that it is whole: "1" could be the
  // start of "12".
  while (!number.contains('\n') && timer.elapsed() < 10000) {
    _xvfb.waitForReadyRead(200);
    number += _xvfb.readAllStandardOutput();
  }
  // "99" and a newline become ":99". Without a newline the display name is not set.
  if (number.contains('\n')) _display = u":"_s + QString::fromLatin1(number.trimmed());
}

VirtualDisplay::~VirtualDisplay() {
  if (_xvfb.state() == QProcess::NotRunning) return;
  _xvfb.terminate();
  // A server that ignores the request for 3 seconds is killed, and the wait below collects it.
  if (!_xvfb.waitForFinished(3000)) _xvfb.kill();
  _xvfb.waitForFinished(1000);
}

QProcessEnvironment VirtualDisplay::environmentFor(QProcessEnvironment base) const {
  base.insert(u"DISPLAY"_s, _display);
  base.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
  // The private server was started without an authority file, so the session's own does not apply
  // to it.
  base.remove(u"XAUTHORITY"_s);
  // An address nobody listens on keeps the scene away from the user's session bus.
  base.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);
  if (_scratch.isValid()) base.insert(u"TMPDIR"_s, _scratch.path());
  return base;
}

// Starts the program and reads its report, one line of JSON on standard output. The program is
// left running for the caller, who owns `process`. A failed start, or a line that is not a JSON
// object, gives an empty object.
QJsonObject VirtualDisplay::startScene(QProcess& process, const QString& program, int timeoutMs) const {
  process.setProcessEnvironment(environmentFor());
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, {});
  if (!process.waitForStarted(5000)) return {};
  QByteArray report;
  QElapsedTimer waited;
  waited.start();
  // Also stops when the program has ended, instead of waiting out the time limit for a line that
  // cannot come.
  while (!report.contains('\n') && waited.elapsed() < timeoutMs && process.state() == QProcess::Running) {
    process.waitForReadyRead(100);
    report += process.readAllStandardOutput();
  }
  return QJsonDocument::fromJson(report.left(report.indexOf('\n'))).object();
}

SceneShot photographScene(const VirtualDisplay& display, const QString& program, const char* stateVariable,
                          const QString& state, const QString& windowTitle,
                          const std::function<bool(const QImage&)>& ready, const QString& screenName) {
  QProcess scene;
  SceneShot shot;
  // Has to come before startScene(), which takes no state of its own to hand to the program.
  qputenv(stateVariable, state.toUtf8());
  shot.report = display.startScene(scene, program);
  QElapsedTimer waited;
  waited.start();
  quint32 shown = 0;
  // The window may be missing or half drawn at first, so each round searches and grabs anew. After
  // 20 seconds the last picture is used even if `ready` never accepted it, which leaves something
  // to look at in the saved file.
  while (waited.elapsed() < 20000) {
    const QList<quint32> windows = display.findWindows(windowTitle);
    if (!windows.isEmpty()) {
      shown = windows.first();
      shot.picture = display.grabWindow(shown);
    }
    if (!shot.picture.isNull() && ready(shot.picture)) break;
    QThread::msleep(50);
  }
  saveScreen(shot.picture, screenName);
  // Every text the scene reports must be readable where it is drawn.
  if (!shot.picture.isNull()) {
    for (const QString& fault :
         lowContrastTexts(shot.picture, reportedTexts(shot.report), coveredAreas(display.display(), shown))) {
      ADD_FAILURE() << "screen " << screenName.toStdString() << ": text without contrast: " << fault.toStdString();
    }
  }
  // Killed only now, because coveredAreas() asks the server about the window, which goes away with
  // its program.
  scene.kill();
  scene.waitForFinished(5000);
  return shot;
}

// Reads an XWD dump of 32-bit pixels. The header is a row of big-endian 32-bit fields, of which
// the size check guarantees the first 25. Anything else, or a dump cut short, gives a null image.
QImage readXwd(const QByteArray& bytes) {
  if (bytes.size() < 100) return {};
  const auto field = [&bytes](int index) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + index * 4;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
  };
  const quint32 headerSize = field(0);
  const int width = int(field(4));
  const int height = int(field(5));
  const int bitsPerPixel = int(field(11));
  const int bytesPerLine = int(field(12));
  const quint32 colours = field(19);
  // The pixels follow the header and a colour table of 12 bytes per entry: a header of 160 bytes
  // and 256 colours put them at 160 + 3072 = 3232.
  const qsizetype data = qsizetype(headerSize) + qsizetype(colours) * 12;
  if (bitsPerPixel != 32 || width <= 0 || height <= 0 || bytesPerLine < width * 4 ||
      bytes.size() < data + qsizetype(bytesPerLine) * height) {
    return {};
  }
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Copied row by row, since a dump's rows may be padded beyond width * 4.
    std::memcpy(image.scanLine(y), bytes.constData() + data + qsizetype(y) * bytesPerLine, size_t(width) * 4);
  }
  return image;
}

// Missing or non-numeric members read as 0, so an absent entry gives an empty rectangle, which
// countPixels() and dominantColor() take as the whole picture.
QRect rectFromReport(const QJsonObject& object) {
  return {object.value(u"x"_s).toInt(), object.value(u"y"_s).toInt(), object.value(u"w"_s).toInt(),
          object.value(u"h"_s).toInt()};
}

QList<quint32> VirtualDisplay::findWindows(const QString& title) const {
  QProcess search;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"DISPLAY"_s, _display);
  search.setProcessEnvironment(environment);
  // Only the regular-expression characters are escaped: xdotool's matcher takes a backslash before
  // a non-ASCII letter (a Chinese title) as a different character.
  QString pattern;
  // The title "a.b" becomes "^a\.b$", which matches that whole title and not "axb" or "a.b - 2".
  for (const QChar c : title) {
    if (QStringView(u"\\^$.|?*+()[]{}").contains(c)) pattern += u'\\';
    pattern += c;
  }
  search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^"_s + pattern + u"$"_s});
  search.waitForFinished(5000);
  QList<quint32> ids;
  for (const QByteArray& line : search.readAllStandardOutput().split('\n')) {
    bool ok = false;
    // Skips what is no number, such as the empty piece after the last newline.
    const quint32 id = line.trimmed().toUInt(&ok);
    if (ok) ids.append(id);
  }
  return ids;
}

QImage VirtualDisplay::grabWindow(quint32 xid) const {
  const QByteArray name = _display.toLatin1();
  xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection, &xcb_disconnect);
  if (xcb_connection_has_error(connection) != 0) return {};
  std::unique_ptr<xcb_get_geometry_reply_t, void (*)(void*)> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xid), nullptr), &std::free);
  // Shallower windows do not have the four-byte pixels assumed below.
  if (!geometry || geometry->depth < 24) return {};
  std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> reply(
      xcb_get_image_reply(connection,
                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xid, 0, 0, geometry->width,
                                        geometry->height, ~0u),
                          nullptr),
      &std::free);
  if (!reply) return {};
  const int length = xcb_get_image_data_length(reply.get());
  const int stride = geometry->width * 4;
  // The QImage below only borrows the reply's buffer, which is freed on return, so copy() gives
  // the result pixels of its own.
  if (length < stride * geometry->height) return {};
  // 24-bit depth comes as 32-bit little-endian BGRX: Qt's RGB32.
  return QImage(xcb_get_image_data(reply.get()), geometry->width, geometry->height, stride,
                QImage::Format_RGB32)
      .copy();
}

// Returns the path written, or an empty string when saving fails, as it does for a null image.
QString saveScreen(const QImage& image, const QString& name) {
  const QString folder = QString::fromUtf8(VN_SCREENS_DIR);
  QDir().mkpath(folder);
  const QString path = folder + u'/' + name + u".png"_s;
  return image.save(path, "PNG") ? path : QString();
}

qsizetype countPixels(const QImage& image, const std::function<bool(QRgb)>& match, QRect area) {
  // Empty means the whole picture, and this is tested before clipping: an area that lies wholly
  // outside stays empty and counts 0.
  if (area.isEmpty()) area = image.rect();
  area &= image.rect();
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  qsizetype count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      if (match(line[x])) ++count;
    }
  }
  return count;
}

// The limit is inclusive and holds for each channel alone: with tolerance 10, 200 matches 210 but
// not 211. Alpha is ignored.
bool nearColor(QRgb actual, QRgb expected, int tolerance) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

QRgb dominantColor(const QImage& image, QRect area) {
  if (area.isEmpty()) area = image.rect();
  area &= image.rect();
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, qsizetype> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    // A fixed alpha byte keeps equal colours under one key and makes the result comparable with
    // qRgb() values.
    for (int x = area.left(); x <= area.right(); ++x) ++counts[line[x] | 0xFF000000u];
  }
  // Stays 0, fully transparent, when the area lies outside the picture; a counted colour is always
  // opaque.
  QRgb best = 0;
  qsizetype most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      best = it.key();
    }
  }
  return best;
}

}  // namespace vn::test
