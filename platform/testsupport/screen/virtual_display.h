#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <functional>

namespace vn::test {

// An Xvfb of the test's own, set up as scripts/run sets one up (1600 x 1000, 24 bits, no TCP),
// for screen tests that start real windows and look at what they show. Ends with the object.
class VirtualDisplay final {
 public:
  VirtualDisplay();
  ~VirtualDisplay();

  // ":N"; empty when Xvfb did not start.
  QString display() const { return _display; }
  // `base` with this display, the xcb platform, no session bus of the machine and a temporary folder
  // of the display's own.
  QProcessEnvironment environmentFor(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

  // Starts `program` on this display and waits for the first line it prints, read as a JSON object:
  // a scene's report of where its widgets lie. An empty object when none came in time.
  QJsonObject startScene(QProcess& process, const QString& program, int timeoutMs = 20000) const;

  // Viewable windows whose title is exactly `title`.
  QList<quint32> findWindows(const QString& title) const;
  // What window `xid` shows now, in its own coordinates; a null image when it cannot be read.
  QImage grabWindow(quint32 xid) const;

 private:
  // Scenes are killed once photographed, so their own temporary folders are never removed: they
  // go here, and leave with the display instead of piling up in the machine's temporary folder.
  QTemporaryDir _scratch;
  QProcess _xvfb;
  QString _display;

  Q_DISABLE_COPY_MOVE(VirtualDisplay)
};

// What a scene reported of its widgets and what its window showed.
struct SceneShot {
  QJsonObject report;
  QImage picture;
};

// Starts the scene `program` with `stateVariable` set to `state` in its environment, waits up to
// 20 s for its window titled `windowTitle` to show a picture `ready` accepts (a scene paints after
// it reports), keeps the picture as screen `screenName` and ends the scene.
SceneShot photographScene(const VirtualDisplay& display, const QString& program, const char* stateVariable,
                          const QString& state, const QString& windowTitle,
                          const std::function<bool(const QImage&)>& ready, const QString& screenName);

// A scene report's {"x", "y", "w", "h"}.
QRect rectFromReport(const QJsonObject& object);

// An XWD picture (`xwd -root`'s output: ZPixmap, 32 bits a pixel) as a QImage; a null image for
// anything else.
QImage readXwd(const QByteArray& bytes);

// Writes `image` as <build folder>/screens/<name>.png, so every screen can be looked at after a
// run; the file's path (empty when it could not be written).
QString saveScreen(const QImage& image, const QString& name);

// How many pixels of `area` (the whole image when empty) satisfy `match`.
qsizetype countPixels(const QImage& image, const std::function<bool(QRgb)>& match, QRect area = {});
// Each of red, green and blue within `tolerance` of `expected` (alpha is not compared).
bool nearColor(QRgb actual, QRgb expected, int tolerance);
// The colour most pixels of `area` have.
QRgb dominantColor(const QImage& image, QRect area = {});

}  // namespace vn::test
