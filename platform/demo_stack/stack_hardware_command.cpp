// vn-demo-stack hardware: a device of the demo account switched at the device itself, through the
// back end's device simulator, which pushes the switch to the signed-in app; its indicator light
// turned on or off; its next answer to a switch by the app held back or refused; the devices'
// clock moved on; its next answers to an operation replaced by a text; the firmware release the
// back end offers it.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <cstdio>

#include "stack_commands.h"
#include "stack_hardware.h"
#include "stack_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

const QString kHardwareUsage =
    u"hardware switch <serial number> <outlet from 0> on|off | led <serial number> on|off | "
    u"answer <serial number> <delay ms> [result code [device api]] | clock <seconds> | isbind <code> [message] | simfail <iccid> | "
    u"reply <serial number> <device api> <body> [times] | "
    u"firmware <serial number> [<latest> [<notes> [<md5> [force]]]] | "
    u"sensor <serial number> on|off [<model>] | tempfunc <serial number> <current 0|1> <next 0|1> | "
    u"countdown <serial number> <outlet from 0> <seconds> on|off | outlets <serial number> <count>"_s;

void hardwareComplaint(const QString& text) { std::fprintf(stderr, "demo-stack: %s\n", text.toUtf8().constData()); }

// The user id of the seed's account `name`; empty when the seed has none.
QString seedUserId(const QString& seedPath, const QString& name) {
  QFile file(seedPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).object().value(u"accounts"_s).toArray()) {
    if (entry[u"name"_s].toString() == name) return entry[u"userid"_s].toVariant().toString();
  }
  return {};
}

}  // namespace

std::optional<QJsonObject> hardwareBackendCommand(const QStringList& arguments, const QString& userId, QString* error) {
  const auto refused = [error]() -> std::optional<QJsonObject> {
    if (error != nullptr) *error = kHardwareUsage;
    return std::nullopt;
  };
  const QString verb = arguments.value(0);
  if (verb == u"clock"_s) {
    // The devices' own clock, for every device: countdowns and timers fall due as time passes.
    bool ok = false;
    const int seconds = arguments.value(1).toInt(&ok);
    if (arguments.size() != 2 || !ok || seconds < 0) return refused();
    return QJsonObject{{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, seconds}};
  }
  if (verb == u"isbind"_s) {
    // The back end's next answer to the is-bound query of adding by label, for any device.
    bool ok = false;
    const int code = arguments.value(1).toInt(&ok);
    if (arguments.size() < 2 || arguments.size() > 3 || !ok) return refused();
    return QJsonObject{{u"cmd"_s, u"hardware.is_bind_answer"_s}, {u"code"_s, code}, {u"message"_s, arguments.value(2)}};
  }
  if (verb == u"simfail"_s) {
    // The SIM card of this ICCID fails its activation.
    const QString iccid = arguments.value(1).trimmed();
    if (arguments.size() != 2 || iccid.isEmpty()) return refused();
    return QJsonObject{{u"cmd"_s, u"hardware.sim_fail"_s}, {u"iccid"_s, iccid}};
  }
  const QString sn = arguments.value(1).trimmed();
  if (sn.isEmpty()) return refused();
  QJsonObject command{{u"sn"_s, sn}};
  if (verb == u"switch"_s) {
    bool ok = false;
    const int outlet = arguments.value(2).toInt(&ok);
    const QString state = arguments.value(3);
    if (arguments.size() != 4 || !ok || outlet < 0 || (state != u"on"_s && state != u"off"_s)) return refused();
    command.insert(u"cmd"_s, u"hardware.switch"_s);
    command.insert(u"outlet"_s, outlet);
    command.insert(u"status"_s, state == u"on"_s ? 1 : 0);
  } else if (verb == u"led"_s) {
    const QString state = arguments.value(2);
    if (arguments.size() != 3 || (state != u"on"_s && state != u"off"_s)) return refused();
    command.insert(u"cmd"_s, u"hardware.state"_s);
    command.insert(u"led"_s, state == u"on"_s ? 1 : 0);
  } else if (verb == u"reply"_s) {
    // The device's next answers to one of its operations replaced by a text of the caller's, as a
    // device or gateway answering garbage would.
    bool timesOk = true;
    const int times = arguments.size() == 5 ? arguments.at(4).toInt(&timesOk) : 1;
    const QString api = arguments.value(2).trimmed();
    if (arguments.size() < 4 || arguments.size() > 5 || api.isEmpty() || !timesOk || times < 1) return refused();
    return QJsonObject{{u"cmd"_s, u"script"_s},
                       {u"rule"_s, QJsonObject{{u"path"_s, u"/plug"_s},
                                               {u"field"_s, QJsonObject{{u"_api"_s, api}, {u"sn"_s, sn}}},
                                               {u"body"_s, arguments.at(3)},
                                               {u"times"_s, times}}}};
  } else if (verb == u"firmware"_s) {
    // The release the back end offers the device (none without a version); notes take "\n".
    if (arguments.size() > 6 || (arguments.size() == 6 && arguments.at(5) != u"force"_s)) return refused();
    command.insert(u"cmd"_s, u"hardware.firmware"_s);
    if (arguments.size() >= 3) {
      command.insert(u"latest"_s, arguments.at(2));
      command.insert(u"description"_s, QString(arguments.value(3)).replace(u"\\n"_s, u"\n"_s));
      command.insert(u"md5"_s, arguments.value(4));
      command.insert(u"isforce"_s, arguments.size() == 6);
    }
  } else if (verb == u"countdown"_s) {
    // A countdown set on the device itself; 0 seconds ends the running one.
    bool outletOk = false;
    bool secondsOk = false;
    const int outlet = arguments.value(2).toInt(&outletOk);
    const int seconds = arguments.value(3).toInt(&secondsOk);
    const QString action = arguments.value(4);
    if (arguments.size() != 5 || !outletOk || !secondsOk || outlet < 0 || seconds < 0 ||
        (action != u"on"_s && action != u"off"_s)) {
      return refused();
    }
    command.insert(u"cmd"_s, u"hardware.countdown"_s);
    command.insert(u"outlet"_s, outlet);
    command.insert(u"seconds"_s, seconds);
    command.insert(u"action"_s, action == u"on"_s ? 1 : 0);
  } else if (verb == u"outlets"_s) {
    // How many outlets the device and its record have (the app shows them at the next list load).
    bool ok = false;
    const int count = arguments.value(2).toInt(&ok);
    if (arguments.size() != 3 || !ok || count < 1) return refused();
    command.insert(u"cmd"_s, u"hardware.state"_s);
    command.insert(u"outletcount"_s, count);
  } else if (verb == u"sensor"_s) {
    // The PDU's sensor plugged in or pulled out, and the model the console has configured.
    const QString state = arguments.value(2);
    if (arguments.size() < 3 || arguments.size() > 4 || (state != u"on"_s && state != u"off"_s)) return refused();
    command.insert(u"cmd"_s, u"hardware.state"_s);
    command.insert(u"sensor"_s, state == u"on"_s);
    if (arguments.size() == 4) command.insert(u"sensorModel"_s, arguments.at(3));
  } else if (verb == u"tempfunc"_s) {
    // Whether this firmware and the next have the temperature and humidity function.
    const QString current = arguments.value(2);
    const QString next = arguments.value(3);
    const auto flag = [](const QString& text) { return text == u"0"_s || text == u"1"_s; };
    if (arguments.size() != 4 || !flag(current) || !flag(next)) return refused();
    command.insert(u"cmd"_s, u"hardware.firmware"_s);
    command.insert(u"cur_ver_temperature_humidity_func"_s, current == u"1"_s);
    command.insert(u"next_ver_temperature_humidity_func"_s, next == u"1"_s);
  } else if (verb == u"answer"_s) {
    bool delayOk = false;
    bool codeOk = true;
    const int delay = arguments.value(2).toInt(&delayOk);
    const int code = arguments.size() >= 4 ? arguments.at(3).toInt(&codeOk) : 0;
    const QString api = arguments.value(4).trimmed();
    if (arguments.size() < 3 || arguments.size() > 5 || !delayOk || !codeOk || delay < 0 || delay > 60000 ||
        (arguments.size() == 5 && api.isEmpty())) {
      return refused();
    }
    command.insert(u"cmd"_s, u"hardware.answer"_s);
    command.insert(u"delayMs"_s, delay);
    if (arguments.size() >= 4) command.insert(u"code"_s, code);
    // Another device API than the switch: its next call held (and with a code, refused).
    if (!api.isEmpty()) command.insert(u"api"_s, api);
  } else {
    return refused();
  }
  if (!userId.isEmpty()) command.insert(u"userid"_s, userId);
  return command;
}

int runHardware(const DemoStackPaths& paths, const QStringList& arguments) {
  QString error;
  if (!hardwareBackendCommand(arguments, {}, &error)) {
    hardwareComplaint(error);
    return 2;
  }
  const auto running = StackState::running(paths);
  if (!running || running->isEmpty()) {
    hardwareComplaint(u"not running"_s);
    return kWrongState;
  }
  const QString userId = seedUserId(running->value(u"seed"_s).toString(), running->value(u"account"_s).toString());
  if (userId.isEmpty()) {
    hardwareComplaint(u"the stack's seed names no user id for its account"_s);
    return 1;
  }
  const QJsonObject command = *hardwareBackendCommand(arguments, userId, &error);
  std::printf("demo-stack: hardware: %s\n", QJsonDocument(command).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
  const auto answer = askBackend(running->value(u"backend"_s).toObject().value(u"control"_s).toString(), command);
  if (!answer) {
    hardwareComplaint(u"the back end did not answer"_s);
    return 1;
  }
  if (!answer->value(u"ok"_s).toBool()) {
    hardwareComplaint(u"hardware: "_s + answer->value(u"error"_s).toString());
    return 1;
  }
  return 0;
}

}  // namespace vn::demo_stack
