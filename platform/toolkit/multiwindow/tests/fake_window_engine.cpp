// A sub-window engine for the hub's tests: connects like `app multi_window <id> -` and answers
// calls by method name; its window is set up like an app engine's, with a drag area at the top.
// FAKE_ENGINE_DUMP names a folder that receives what the hub wrote to its standard input
// ("launch-<id>") and the engine's pid ("pid-<id>");
// FAKE_ENGINE_MODE "silent" never connects. FAKE_ENGINE_OWN_SIZE "<w>x<h>" has the engine size its
// own window at its start, as a notice does, and tell the main engine ("ownSizeSet") once done.

#include <QtCore/QCborArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotimer.h>

#include <unistd.h>

#include "cbor_frame.h"
#include "input_capture.h"
#include "multi_window_client.h"
#include "window_drag_area.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::toolkit;

namespace {

QCborArray kindsOf(const QCborMap& map) {
  QCborArray kinds;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) kinds.append(int(it.value().type()));
  return kinds;
}

QCoro::Task<QCborValue> answer(MultiWindowClient* client, QString method, QCborValue arguments,
                               qint64 from) {
  if (method == u"echo"_s) {
    co_return cborMap(u"from"_s, from, u"payload"_s, arguments, u"kinds"_s,
                      kindsOf(arguments.toMap()));
  }
  if (method == u"answerError"_s) {
    throw WindowAnswerError(arguments.toMap().value(u"message"_s).toString());
  }
  if (method == u"fail"_s) {
    throw std::runtime_error("handler broke");
  }
  if (method == u"exit"_s) {
    ::_exit(3);  // ends in the middle of the call
  }
  if (method == u"slow"_s) {
    QTimer timer;
    timer.start(300);
    co_await timer;
    co_return u"slow done"_s;
  }
  if (method == u"callMain"_s) {
    co_return co_await client->invokeMethod(0, arguments.toMap().value(u"m"_s).toString(),
                                            arguments.toMap().value(u"p"_s));
  }
  if (method == u"closeWindow"_s) {
    // A user close; the main window hears of it so that a test can see the sender.
    co_return co_await client->invokeMethod(0, u"closeRequested"_s, cborMap(u"sender"_s, from));
  }
  if (method == u"closeMain"_s) {
    co_await client->windowOperation(0, u"close"_s, QCborMap());
    co_return u"closed"_s;
  }
  throw MultiWindowError(u"unknown method "_s + method);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QFile input;
  input.open(stdin, QIODevice::ReadOnly);
  const QByteArray launchBytes = input.readAll();
  const QString id = QString::fromLocal8Bit(argc > 2 ? argv[2] : "0");
  const QString dump = qEnvironmentVariable("FAKE_ENGINE_DUMP");
  if (!dump.isEmpty()) {
    // Written aside and renamed, so that a reader never sees half of it.
    const QString path = dump + u"/launch-"_s + id;
    QFile file(path + u".part"_s);
    file.open(QIODevice::WriteOnly);
    file.write(launchBytes);
    file.close();
    QFile::rename(path + u".part"_s, path);
    QFile pid(dump + u"/pid-"_s + id);
    if (pid.open(QIODevice::WriteOnly)) pid.write(QByteArray::number(QCoreApplication::applicationPid()));
  }
  if (qEnvironmentVariable("FAKE_ENGINE_MODE") == u"silent"_s) return application.exec();
  MultiWindowClient client(id.toLongLong(), parseSubWindowLaunch(launchBytes));
  // Set up as an app engine sets up its window: frameless on an ARGB visual, a drag area across the
  // top, shown once ready.
  QWidget window;
  window.resize(120, 80);
  WindowManagement& management = WindowManagement::instance();
  management.ensureInitialized(&window);
  management.setTransparent();
  management.setAsFrameless();
  auto* dragArea = new WindowDragArea(&window);
  dragArea->setGeometry(0, 0, 120, management.titleBarHeight());
  client.setWindow(&window);
  management.waitUntilReadyToShow([&window] { window.show(); });
  // As the app does: the window's raw pointer motion becomes a message, here to the main engine.
  InputCapture::setMotionReporter([&client](int dx, int dy) {
    QCoro::Task<QCborValue> posting =
        client.invokeMethod(0, u"onRwaInputMousePos"_s, cborMap(u"dx"_s, dx, u"dy"_s, dy));
  });
  client.setMethodReceiver([&client](QString method, QCborValue arguments, qint64 from) {
    return answer(&client, std::move(method), std::move(arguments), from);
  });
  QObject::connect(&client, &MultiWindowClient::hubLost, &application, [] { QCoreApplication::exit(0); });
  const QStringList ownSize = qEnvironmentVariable("FAKE_ENGINE_OWN_SIZE").split(u'x');
  if (ownSize.size() == 2) {
    // Asked before the connection exists: it goes out with the hello.
    [](MultiWindowClient* self, int width, int height) -> QCoro::Task<> {
      const QCborMap size = cborMap(u"w"_s, width, u"h"_s, height);
      co_await self->windowOperation(self->windowId(), u"setSize"_s, size);
      const QCborMap done;
      co_await self->invokeMethod(0, u"ownSizeSet"_s, done);
    }(&client, ownSize[0].toInt(), ownSize[1].toInt());
  }
  client.connectToHub();
  return application.exec();
}
