// Plays a main engine on a real display for the window tests: a main window, the window hub with
// fake engines as sub-windows, and window management, driven by one command a line on standard
// input; every command answers one line on standard output ("ok <value JSON>" or "error <text>").
//   main                        the main window's X id
//   create | attach <w> <h> <spacing>
//   handle <id>                 the X id of window <id> once it has one
//   op <id> <operation> <JSON map>
//   fullScreenOf <X id> <0|1>   through this engine's window management

#include <QtCore/QCborArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <unistd.h>

#include "multi_window_hub.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::toolkit;

namespace {

void answer(const QString& line) {
  std::fputs((line + u'\n').toUtf8().constData(), stdout);
  std::fflush(stdout);
}

QString valueText(const QCborValue& value) {
  const QJsonValue json = value.toJsonValue();
  if (json.isObject()) return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
  if (json.isArray()) return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
  if (json.isBool()) return json.toBool() ? u"true"_s : u"false"_s;
  if (json.isDouble()) return QString::number(value.isInteger() ? value.toInteger() : qint64(json.toDouble()));
  if (json.isString()) return json.toString();
  return u"null"_s;
}

QHash<QString, QList<QCborValue>>& receivedCalls() {
  static QHash<QString, QList<QCborValue>> calls;
  return calls;
}

QCoro::Task<> run(MultiWindowHub* hub, QWidget* mainWindow, QString line) {
  const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
  const QString command = words.value(0);
  try {
    if (command == u"main"_s) {
      answer(u"ok "_s + QString::number(mainWindow->winId()));
    } else if (command == u"create"_s) {
      answer(u"ok "_s + QString::number(co_await hub->createWindow(u"{}"_s)));
    } else if (command == u"attach"_s) {
      AttachedWindowOptions options;
      options.argumentsJson = u"{}"_s;
      options.width = words.value(1).toDouble();
      options.height = words.value(2).toDouble();
      options.spacing = words.value(3).toDouble();
      answer(u"ok "_s + QString::number(co_await hub->createAttachedWindow(options)));
    } else if (command == u"handle"_s) {
      const QCborValue handle =
          co_await hub->windowOperation(words.value(1).toLongLong(), u"nativeHandle"_s, {});
      answer(u"ok "_s + valueText(handle));
    } else if (command == u"op"_s) {
      const QString json = line.section(u' ', 3);
      const QCborMap arguments =
          QCborValue::fromJsonValue(QJsonDocument::fromJson(json.toUtf8()).object()).toMap();
      answer(u"ok "_s + valueText(co_await hub->windowOperation(words.value(1).toLongLong(),
                                                                 words.value(2), arguments)));
    } else if (command == u"received"_s) {
      // The messages of a method the sub-windows sent to the main window, oldest first.
      QJsonArray payloads;
      for (const QCborValue& payload : receivedCalls().value(words.value(1))) payloads.append(payload.toJsonValue());
      answer(u"ok "_s + QString::fromUtf8(QJsonDocument(payloads).toJson(QJsonDocument::Compact)));
    } else if (command == u"fullScreenOf"_s) {
      co_await WindowManagement::instance().setFullScreenOf(words.value(1).toLongLong(),
                                                            words.value(2) == u"1"_s);
      answer(u"ok null"_s);
    } else {
      answer(u"error unknown command "_s + command);
    }
  } catch (const std::exception& error) {
    answer(u"error "_s + QString::fromUtf8(error.what()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget mainWindow;
  mainWindow.setGeometry(100, 50, 600, 400);
  mainWindow.show();
  WindowManagement::instance().ensureInitialized(&mainWindow);

  MultiWindowHub hub;
  hub.setAppPath(QString::fromUtf8(FAKE_ENGINE_PATH));
  QString error;
  if (!hub.listen(&error)) {
    answer(u"error "_s + error);
    return 1;
  }
  hub.setMainWindow(&mainWindow);
  MultiWindow::setInstance(&hub);
  hub.setMethodReceiver([](QString method, QCborValue arguments, qint64) -> QCoro::Task<QCborValue> {
    receivedCalls()[method].append(arguments);
    co_return QCborValue(QCborValue::Null);
  });

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray buffer;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char chunk[4096];
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (count <= 0) {
      QCoreApplication::exit(0);
      return;
    }
    buffer.append(chunk, count);
    qsizetype end = 0;
    while ((end = buffer.indexOf('\n')) >= 0) {
      const QString line = QString::fromUtf8(buffer.left(end));
      buffer.remove(0, end + 1);
      run(&hub, &mainWindow, line);
    }
  });
  answer(u"ready"_s);
  const int code = QApplication::exec();
  MultiWindow::setInstance(nullptr);
  return code;
}
