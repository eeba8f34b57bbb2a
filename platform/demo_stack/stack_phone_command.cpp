// vn-demo-stack phone: the owner's phone and the back end, as far as they push authorisation
// events to the signed-in app, so that its authorisation roads run on the demo.

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

#include <cstdio>

#include "demo_data.h"
#include "stack_commands.h"
#include "stack_phone.h"
#include "stack_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

constexpr int kPushCtlTimeoutMs = 20'000;
const QString kKeyAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;

// The phone that asks and decides in the demo; the requester's location in the three languages.
QJsonObject phoneDispatch(const PhoneOptions& options) {
  return {{u"userId"_s, options.userId},
          {u"remoteId"_s, options.remoteId},
          {u"remoteName"_s, options.hostName},
          {u"clientId"_s, u"demo-phone-client"_s},
          {u"terminalName"_s, u"Demo phone"_s},
          {u"platform"_s, u"Android"_s},
          {u"mark"_s, u"demo"_s},
          {u"isApp"_s, true},
          {u"ipLocation"_s, QJsonObject{{u"cn"_s, u"上海"_s}, {u"en"_s, u"Shanghai"_s}, {u"tw"_s, u"上海"_s}}}};
}

QJsonObject pushCommand(const QString& topic, const QString& type, const QJsonObject& json) {
  return {{u"cmd"_s, u"push"_s},
          {u"description"_s, topic},
          {u"message"_s, QJsonObject{{u"type"_s, type}, {u"json"_s, json}}}};
}

// The params of an apply-open notice: Base64 of the JSON the approval page reads.
QString applyOpenParams(const PhoneOptions& options) {
  const QJsonObject payload{{u"user_id"_s, options.userId},
                            {u"remote_id"_s, options.remoteId},
                            {u"host_name"_s, options.hostName}};
  QString params = QString::fromLatin1(QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64());
  if (options.blanks) params.replace(u'+', u' ');
  return params;
}

void phoneComplaint(const QString& text) { std::fprintf(stderr, "demo-stack: %s\n", text.toUtf8().constData()); }

// The seed's account named `name` and this PC's host, as the running stack serves them.
struct SeedFacts {
  QString userId;
  QString thisPcRemoteId;
  QString thisPcName;
};

std::optional<SeedFacts> seedFacts(const QString& seedPath, const QString& account, QString* error) {
  QFile file(seedPath);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = u"cannot read the stack's seed "_s + seedPath;
    return std::nullopt;
  }
  const QJsonObject seed = QJsonDocument::fromJson(file.readAll()).object();
  SeedFacts facts;
  for (const QJsonValue& entry : seed.value(u"accounts"_s).toArray()) {
    if (entry.toObject().value(u"name"_s).toString() == account) {
      facts.userId = entry.toObject().value(u"userid"_s).toString();
    }
  }
  if (facts.userId.isEmpty()) {
    *error = u"the seed has no account \""_s + account + u"\" with a user id"_s;
    return std::nullopt;
  }
  const QJsonObject device = seed.value(u"device"_s).toObject();
  facts.thisPcRemoteId = device.value(u"remote_id"_s).toString();
  facts.thisPcName = device.value(u"hostname"_s).toString();
  return facts;
}

}  // namespace

QStringList phoneActions() {
  return {u"request"_s, u"prohibit"_s, u"close"_s, u"keys"_s, u"apply-open"_s, u"scan"_s, u"approve"_s};
}

QList<QJsonObject> phoneApproveServiceCommands() {
  return {QJsonObject{{u"cmd"_s, u"config"_s},
                      {u"section"_s, u"Security"_s},
                      {u"key"_s, u"useappauthorization"_s},
                      {u"value"_s, u"1"_s}},
          QJsonObject{{u"cmd"_s, u"post"_s},
                      {u"scope"_s, 10},
                      {u"type"_s, 0},
                      {u"id"_s, 1257},
                      // The library puts the header's address first: the app reads [address, 1, 0].
                      {u"items"_s, QJsonArray{1, 0}}}};
}

namespace {

// The approval reaches the app through the service, not the push server.
int runApprove(const DemoStackPaths& paths, const QJsonObject& running) {
  const QString control = running.value(u"service"_s).toObject().value(u"control"_s).toString();
  if (control.isEmpty()) {
    phoneComplaint(u"the running stack names no service control socket"_s);
    return 1;
  }
  QStringList commands;
  for (const QJsonObject& command : phoneApproveServiceCommands()) {
    commands << QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact));
  }
  std::printf("demo-stack: phone approve: %s\n", commands.join(u' ').toUtf8().constData());
  std::fflush(stdout);
  QProcess serviceCtl;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"VN_RUNTIME_DIR"_s, QFileInfo(control).path());
  serviceCtl.setProcessEnvironment(environment);
  serviceCtl.setProcessChannelMode(QProcess::ForwardedChannels);
  serviceCtl.start(paths.program(u"vn-service-ctl"_s), commands);
  if (!serviceCtl.waitForFinished(kPushCtlTimeoutMs) || serviceCtl.exitStatus() != QProcess::NormalExit ||
      serviceCtl.exitCode() != 0) {
    phoneComplaint(u"vn-service-ctl did not deliver the approval: "_s + serviceCtl.errorString());
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<QJsonObject> phonePushCommand(const QString& action, const PhoneOptions& options, QString* error) {
  bool numeric = false;
  options.remoteId.toLongLong(&numeric);
  if (!numeric) {
    *error = u"the remote id must be a number: "_s + options.remoteId;
    return std::nullopt;
  }
  const QString dispatch = u"dto.CreditAuthDispatch"_s;
  if (action == u"request"_s) {
    QJsonObject json = phoneDispatch(options);
    json.insert(u"creditAuthId"_s, QString(u"demo-auth-"_s + QString::number(options.serial)));
    json.insert(u"creditStatus"_s, u"apply"_s);
    return pushCommand(u"credit-auth/credit-apply"_s, dispatch, json);
  }
  if (action == u"prohibit"_s || action == u"close"_s) {
    QJsonObject json = phoneDispatch(options);
    json.insert(u"creditStatus"_s, options.status.isEmpty() ? action : options.status);
    return pushCommand(action == u"close"_s ? u"credit-auth/close-credit"_s : u"credit-auth/credit-prohibit"_s, dispatch, json);
  }
  if (action == u"keys"_s) {
    if (options.key.isEmpty()) {
      *error = u"keys needs a key"_s;
      return std::nullopt;
    }
    QJsonObject json = phoneDispatch(options);
    json.insert(u"creditStatus"_s, u"open"_s);
    json.insert(u"remoteKeys"_s,
                QJsonArray{QJsonObject{{u"remoteId"_s, options.remoteId}, {u"creditKey"_s, options.key}}});
    return pushCommand(u"credit-auth/other-credit-remote"_s, dispatch, json);
  }
  if (action == u"apply-open"_s) {
    return pushCommand(u"credit-setting/apply-open-notify"_s, u"dto.CreditSettingDispatch"_s,
                QJsonObject{{u"userId"_s, options.userId},
                            {u"remoteId"_s, options.remoteId},
                            {u"remoteName"_s, options.hostName},
                            {u"action"_s, u"credit"_s},
                            {u"params"_s, applyOpenParams(options)}});
  }
  if (action == u"scan"_s) {
    // The phone scanned this PC's authorisation code; the name is the phone's own.
    return pushCommand(u"credit-setting/qrcode-status-notify"_s, u"dto.CreditSettingDispatch"_s,
                       QJsonObject{{u"userId"_s, options.userId},
                                   {u"remoteId"_s, options.remoteId},
                                   {u"qrcodeStatus"_s, u"success"_s},
                                   {u"remoteName"_s, options.phoneName.isEmpty() ? u"Demo Phone"_s : options.phoneName}});
  }
  *error = u"unknown phone action "_s + action + u" (one of: "_s + phoneActions().join(u", "_s) + u')';
  return std::nullopt;
}

int runPhone(const DemoStackPaths& paths, const QString& action, PhoneOptions options) {
  if (!phoneActions().contains(action)) {
    phoneComplaint(u"unknown phone action "_s + action + u" (one of: "_s + phoneActions().join(u", "_s) + u')');
    return 2;
  }
  const auto running = StackState::running(paths);
  if (!running || running->isEmpty()) {
    phoneComplaint(u"not running"_s);
    return kWrongState;
  }
  QString error;
  const auto facts = seedFacts(running->value(u"seed"_s).toString(), running->value(u"account"_s).toString(), &error);
  if (!facts) {
    phoneComplaint(error);
    return 1;
  }
  if (options.userId.isEmpty()) options.userId = facts->userId;
  if (options.remoteId.isEmpty()) options.remoteId = facts->thisPcRemoteId;
  if (options.hostName.isEmpty()) {
    options.hostName = options.remoteId == facts->thisPcRemoteId ? facts->thisPcName : u"Host "_s + options.remoteId;
  }
  if (action == u"keys"_s && options.key.isEmpty()) {
    options.key = DemoData::randomText(24, kKeyAlphabet);
    std::printf("demo-stack: the key issued for %s: %s\n", options.remoteId.toUtf8().constData(),
                options.key.toUtf8().constData());
  }
  if (action == u"approve"_s) return runApprove(paths, *running);
  if (options.serial == 0) options.serial = QDateTime::currentMSecsSinceEpoch();
  const auto command = phonePushCommand(action, options, &error);
  if (!command) {
    phoneComplaint(error);
    return 2;
  }
  const QByteArray text = QJsonDocument(*command).toJson(QJsonDocument::Compact);
  std::printf("demo-stack: phone %s: %s\n", action.toUtf8().constData(), text.constData());
  std::fflush(stdout);
  QProcess pushCtl;
  pushCtl.setProcessChannelMode(QProcess::ForwardedChannels);
  pushCtl.start(paths.program(u"vn-push-ctl"_s),
                {u"--socket"_s, running->value(u"push"_s).toObject().value(u"control"_s).toString(),
                 QString::fromUtf8(text)});
  if (!pushCtl.waitForFinished(kPushCtlTimeoutMs) || pushCtl.exitStatus() != QProcess::NormalExit) {
    phoneComplaint(u"vn-push-ctl did not finish: "_s + pushCtl.errorString());
    return 1;
  }
  if (pushCtl.exitCode() != 0) {
    phoneComplaint(u"the push server did not send it (is the app signed in on the stack?)"_s);
    return 1;
  }
  return 0;
}

}  // namespace vn::demo_stack
