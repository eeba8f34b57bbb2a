// The control tool of the simulated KVM box.
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>
#include <QtNetwork/QLocalSocket>

#include <optional>

#include "uikit_w8_native.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char* kUsage =
    "usage: vn-w8-ctl COMMAND [ARGS]\n"
    "  plug | unplug               the box's USB cable\n"
    "  hdmi 0|1                    the signal on the box's HDMI input\n"
    "  devices NAME...             the capture devices listed (the box is \"Pexa W0.8\"; none: an empty list)\n"
    "  busy N                      the camera refuses the next N \"setVideoQuality\"\n"
    "  open-failing 0|1            \"open\" fails\n"
    "  next-info JSON              the next device-information answers: a list of lists of texts\n"
    "  name-result N               what \"setW8DevInfo\" answers (0 stores the name)\n"
    "  source display|pattern      the picture: the remote display or a moving numbered pattern\n"
    "  release-delay MS            \"release\" answers after MS milliseconds\n"
    "  upgrade-progress D/T...     the firmware upgrade's progress answers, one a query (the last stays);\n"
    "                              none: 0/5 ... 4/5, then the box restarts for 3 s\n"
    "  upgrade-version VERSION     the firmware the box has after an upgrade (\"1.1.0\")\n"
    "  state | reset\n"
    "The box is at $VN_W8_SOCKET (else w8-box.sock in the runtime folder).\n";

std::optional<bool> flag(const QString& text) {
  if (text == u"1"_s) return true;
  if (text == u"0"_s) return false;
  return std::nullopt;
}

std::optional<QJsonObject> request(const QStringList& words) {
  const QString command = words.value(0);
  const QString value = words.value(1);
  bool isNumber = false;
  const int number = value.toInt(&isNumber);
  QJsonObject arguments;
  QString control = command;
  if (command == u"plug"_s || command == u"unplug"_s || command == u"state"_s || command == u"reset"_s) {
  } else if (command == u"hdmi"_s || command == u"open-failing"_s) {
    if (!flag(value)) return std::nullopt;
    arguments.insert(u"on"_s, *flag(value));
    control = command == u"hdmi"_s ? u"hdmi"_s : u"open_failing"_s;
  } else if (command == u"devices"_s) {
    arguments.insert(u"names"_s, QJsonArray::fromStringList(words.mid(1)));
  } else if (command == u"busy"_s && isNumber) {
    arguments.insert(u"tries"_s, number);
  } else if (command == u"name-result"_s && isNumber) {
    arguments.insert(u"value"_s, number);
    control = u"name_result"_s;
  } else if (command == u"release-delay"_s && isNumber) {
    arguments.insert(u"ms"_s, number);
    control = u"release_delay"_s;
  } else if (command == u"source"_s && !value.isEmpty()) {
    arguments.insert(u"kind"_s, value);
  } else if (command == u"upgrade-progress"_s) {
    QJsonArray steps;
    for (const QString& word : words.mid(1)) {
      const QStringList parts = word.split(u'/');
      bool doneOk = false;
      bool totalOk = false;
      const int done = parts.value(0).toInt(&doneOk);
      const int total = parts.value(1).toInt(&totalOk);
      if (parts.size() != 2 || !doneOk || !totalOk) return std::nullopt;
      steps.append(QJsonArray{done, total});
    }
    arguments.insert(u"steps"_s, steps);
    control = u"upgrade_progress"_s;
  } else if (command == u"upgrade-version"_s && !value.isEmpty()) {
    arguments.insert(u"version"_s, value);
    control = u"upgrade_version"_s;
  } else if (command == u"next-info"_s) {
    const QJsonDocument answers = QJsonDocument::fromJson(value.toUtf8());
    if (!answers.isArray()) return std::nullopt;
    arguments.insert(u"answers"_s, answers.array());
    control = u"next_info"_s;
  } else {
    return std::nullopt;
  }
  return QJsonObject{{u"id"_s, 1}, {u"control"_s, control}, {u"arguments"_s, arguments}};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList words = QCoreApplication::arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (words.isEmpty() || words.first() == u"--help"_s || words.first() == u"-h"_s) {
    (words.isEmpty() ? err : out) << kUsage;
    return words.isEmpty() ? 2 : 0;
  }
  const auto line = request(words);
  if (!line) {
    err << kUsage;
    return 2;
  }
  QLocalSocket socket;
  socket.connectToServer(vn::plugins::uikit_w8::boxSocketPath());
  if (!socket.waitForConnected(2000)) {
    err << "vn-w8-ctl: no box at " << vn::plugins::uikit_w8::boxSocketPath() << '\n';
    return 1;
  }
  socket.write(QJsonDocument(*line).toJson(QJsonDocument::Compact) + '\n');
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(5000)) {
      err << "vn-w8-ctl: the box did not answer\n";
      return 1;
    }
  }
  const QJsonObject answer = QJsonDocument::fromJson(socket.readLine()).object();
  if (answer.contains(u"error"_s)) {
    err << "vn-w8-ctl: " << answer.value(u"error"_s).toString() << '\n';
    return 1;
  }
  const QJsonValue result = answer.value(u"result"_s);
  if (result.isObject()) out << QJsonDocument(result.toObject()).toJson(QJsonDocument::Compact) << '\n';
  return 0;
}
