#include "shell_helper_standin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QVariantMap>

#include <memory>
#include <stdexcept>

#include "install_settings.h"
#include "json_line_log.h"
#include "runtime_dir.h"
#include "standin_control.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::shell_helper {
namespace {

struct TestParts {
  QMutex mutex;
  QHash<QString, ScriptedAnswer> scripts;
  QHash<QString, QStringList> calls;
  vn::service_standin::JsonLineLog log;
  std::unique_ptr<StandinControl> control;
};

TestParts& parts() {
  static TestParts instance;
  return instance;
}

QString scriptKey(const QString& channel, const QString& method) { return channel + u'\n' + method; }

QString argumentText(const QJsonValue& arguments) {
  if (arguments.isObject()) return QString::fromUtf8(QJsonDocument(arguments.toObject()).toJson(QJsonDocument::Compact));
  if (arguments.isArray()) return QString::fromUtf8(QJsonDocument(arguments.toArray()).toJson(QJsonDocument::Compact));
  return arguments.toVariant().toString();
}

// A sign-in code handed over ("code=..." in a link or text) signs an account in: the log keeps its
// digest only.
QJsonValue maskedCodes(const QJsonValue& value) {
  static const QRegularExpression code(u"(^|[?&,#])code=([^&,#]*)"_s);
  if (value.isString()) {
    QString text = value.toString();
    QRegularExpressionMatchIterator it = code.globalMatch(text);
    QList<QRegularExpressionMatch> found;
    while (it.hasNext()) found.prepend(it.next());
    for (const QRegularExpressionMatch& match : found) {
      const QByteArray digest = QCryptographicHash::hash(match.captured(2).toUtf8(), QCryptographicHash::Sha256).toHex();
      text.replace(match.capturedStart(2), match.capturedLength(2), u"sha256:"_s + QString::fromLatin1(digest));
    }
    return text;
  }
  if (value.isArray()) {
    QJsonArray out;
    for (const QJsonValue& item : value.toArray()) out.append(maskedCodes(item));
    return out;
  }
  if (value.isObject()) {
    QJsonObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) out.insert(it.key(), maskedCodes(it.value()));
    return out;
  }
  return value;
}

QCborValue serveControl(const QCborMap& request) {
  const QString operation = request.value(u"o"_s).toString();
  const QString channel = request.value(u"channel"_s).toString(QString::fromUtf16(kShellHelperChannel));
  const QString method = request.value(u"method"_s).toString();
  if (operation == u"wallpaper"_s) return raiseWallpaperChange();
  if (operation == u"wechat"_s) {
    const QString code = request.value(u"code"_s).toString();
    if (code.isEmpty()) throw std::runtime_error("a code is needed");
    raiseWechatLoginResult(code);
    return true;
  }
  if (operation == u"clear"_s) {
    if (method.isEmpty()) {
      clearAnswers();
    } else {
      clearAnswer(channel, method);
    }
    return true;
  }
  if (method.isEmpty()) throw std::runtime_error("a method is needed");
  if (operation == u"answer"_s) {
    setAnswer(channel, method, ScriptedAnswer::of(request.value(u"v"_s).toVariant()));
  } else if (operation == u"none"_s) {
    setAnswer(channel, method, ScriptedAnswer::nothing());
  } else if (operation == u"fail"_s) {
    setAnswer(channel, method, ScriptedAnswer::failure(request.value(u"code"_s).toString(u"error"_s),
                                                       request.value(u"message"_s).toString()));
  } else {
    throw std::runtime_error("unknown control request " + operation.toStdString());
  }
  return true;
}

void opened() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  if (folder.isEmpty()) return;
  TestParts& all = parts();
  {
    QMutexLocker lock(&all.mutex);
    all.log.open(folder + u"/shell-helper-calls.jsonl"_s);
  }
  if (qEnvironmentVariable("VN_SHELL_HELPER_TEST_SEAM") == u"1"_s) {
    all.control = std::make_unique<StandinControl>(folder + u'/' + StandinControl::socketName(), &serveControl);
  }
}

void closed() { parts().control.reset(); }

// The drivers the stand-in has "installed", kept in the runtime folder so a restarted app finds
// them as it left them: {"gameDriver": bool, "remotePrint": bool}.
QString driverStatePath() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u"/shell-helper-drivers.json"_s;
}

QJsonObject readDriverState() {
  QFile file(driverStatePath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

void writeDriverState(const QString& driver, bool installed) {
  QJsonObject state = readDriverState();
  state.insert(driver, installed);
  QSaveFile file(driverStatePath());
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
  file.commit();
}

// The install methods and the state question each belongs to.
std::optional<QString> driverOf(const QString& method, bool* question) {
  *question = method.startsWith(u"is"_s);
  if (method == u"gameDriverInstall"_s || method == u"isGameDriverInstall"_s) return u"gameDriver"_s;
  if (method == u"remotePrintInstall"_s || method == u"isRemotePrintInstall"_s) return u"remotePrint"_s;
  return std::nullopt;
}

bool isScripted(const QString& channel, const QString& method) {
  return parts().scripts.contains(scriptKey(channel, method));
}

// A pay order handed to the payment app ("orderInfo") is kept as its digest only.
QJsonObject maskedOrderInfo(QJsonObject line) {
  QJsonObject arguments = line.value(u"arguments"_s).toObject();
  if (!arguments.value(u"orderInfo"_s).isString()) return line;
  const QByteArray digest =
      QCryptographicHash::hash(arguments.value(u"orderInfo"_s).toString().toUtf8(), QCryptographicHash::Sha256).toHex();
  arguments.insert(u"orderInfo"_s, QString(u"sha256:"_s + QString::fromLatin1(digest)));
  line.insert(u"arguments"_s, arguments);
  return line;
}

void record(const QJsonObject& given) {
  TestParts& all = parts();
  const QJsonObject line = maskedOrderInfo(given);
  QJsonObject withPid = maskedCodes(line).toObject();
  withPid.insert(u"pid"_s, qint64(QCoreApplication::applicationPid()));
  QMutexLocker lock(&all.mutex);
  const QString channel = line.value(u"channel"_s).toString();
  const QString method = line.value(u"method"_s).toString();
  bool question = false;
  if (!line.contains(u"event"_s) && channel == QString::fromUtf16(kShellHelperChannel)) {
    // The answer of this call comes next; an unscripted installation or removal is remembered.
    const std::optional<QString> driver = driverOf(method, &question);
    if (driver && !question && !isScripted(channel, method)) {
      writeDriverState(*driver, line.value(u"arguments"_s).toObject().value(u"isInstall"_s).toBool());
    }
  }
  if (!line.contains(u"event"_s)) {
    all.calls[line.value(u"channel"_s).toString()]
        << line.value(u"method"_s).toString() + u" "_s + argumentText(line.value(u"arguments"_s));
  }
  all.log.write(withPid);
}

std::optional<ScriptedAnswer> answer(const QString& channel, const QString& method) {
  TestParts& all = parts();
  {
    QMutexLocker lock(&all.mutex);
    const auto found = all.scripts.constFind(scriptKey(channel, method));
    if (found != all.scripts.constEnd()) return *found;
  }
  // This device's push token, when the installation names one for the stand-in.
  if (channel == u"vnMethodChannel"_s && method == u"getExternalInfo"_s) {
    const QString token = vn::platform::installSetting(u"shell_helper"_s, u"push_token"_s);
    if (!token.isEmpty()) return ScriptedAnswer::of(QVariantMap{{u"pushToken"_s, token}});
  }
  // The notification permission is refused and its settings page does not open unless a test
  // scripts otherwise.
  if (channel == u"vnMethodChannel"_s &&
      (method == u"getNotificationPermission"_s || method == u"requestEnableNotification"_s ||
       method == u"openNotificationSettings"_s)) {
    return ScriptedAnswer::of(false);
  }
  if (channel != QString::fromUtf16(kShellHelperChannel)) return std::nullopt;
  bool question = false;
  const std::optional<QString> driver = driverOf(method, &question);
  if (!driver) return std::nullopt;
  // An unscripted installation succeeds (record() kept its outcome); the question answers it.
  if (!question) return ScriptedAnswer::of(true);
  QMutexLocker lock(&all.mutex);
  return ScriptedAnswer::of(readDriverState().value(*driver).toBool(false));
}

// Linking these parts attaches them.
const bool kAttached = [] {
  attach();
  return true;
}();

}  // namespace

void attach() {
  vn::plugins::setNativeTap(u"shell_helper"_s, {&record, &answer, &opened, &closed});
}

void setAnswer(const QString& channel, const QString& method, ScriptedAnswer answer) {
  QMutexLocker lock(&parts().mutex);
  parts().scripts.insert(scriptKey(channel, method), std::move(answer));
}

void clearAnswer(const QString& channel, const QString& method) {
  QMutexLocker lock(&parts().mutex);
  parts().scripts.remove(scriptKey(channel, method));
}

void clearAnswers() {
  QMutexLocker lock(&parts().mutex);
  parts().scripts.clear();
}

void setCheckSignAnswer(std::optional<bool> answer) {
  setAnswer(QString::fromUtf16(kShellHelperChannel), u"checkSign"_s,
            answer ? ScriptedAnswer::of(*answer) : ScriptedAnswer::nothing());
}

QStringList calls(const QString& channel) {
  QMutexLocker lock(&parts().mutex);
  return parts().calls.value(channel);
}

void clearCalls() {
  QMutexLocker lock(&parts().mutex);
  parts().calls.clear();
}

QString callLogPath() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u"/shell-helper-calls.jsonl"_s;
}

QString controlSocketPath() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u'/' + StandinControl::socketName();
}

}  // namespace vn::plugins::shell_helper
