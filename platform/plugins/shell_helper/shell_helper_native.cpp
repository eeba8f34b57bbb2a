#include "shell_helper_native.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QThreadPool>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <exception>
#include <memory>
#include <stdexcept>

#include "app_mutex_lock.h"
#include "channel_exceptions.h"
#include "desktop_entry.h"
#include "engine_method_channel.h"
#include "event_channel.h"
#include "method_channel.h"
#include "native_tap.h"
#include "seamless_shortcuts.h"
#include "shell_helper_actions.h"
#include "sign_check.h"
#include "usbip_server.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::shell_helper {
namespace {

const QString kDefaultMutex = u"Local\\831C3494-0399-4BC6-B9D8-9702E1F7ED07"_s;

const QString kSide = u"shell_helper"_s;

struct SideState {
  QMutex mutex;
  std::function<void()> raiser;
  HandOverRaiser handOverRaiser;
  vn::toolkit::EventSink wallpaperSink;
  bool listening = false;
};

SideState& state() {
  static SideState instance;
  return instance;
}

QString argumentText(const QVariant& arguments) {
  const QJsonValue value = QJsonValue::fromVariant(arguments);
  if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  return arguments.toString();
}

void logLine(const QJsonObject& line) { vn::plugins::tapRecord(kSide, line); }

// A method's arguments; throws for anything that is not a map.
QVariantMap argumentMap(const QVariant& arguments) {
  if (arguments.typeId() != QMetaType::QVariantMap) throw std::invalid_argument("the arguments are not a map");
  return arguments.toMap();
}

QString text(const QVariantMap& arguments, const QString& key) {
  const QVariant value = arguments.value(key);
  if (value.typeId() != QMetaType::QString) throw std::invalid_argument(("\"" + key.toStdString() + "\" is not a text"));
  return value.toString();
}

bool flag(const QVariantMap& arguments, const QString& key) {
  const QVariant value = arguments.value(key);
  if (value.typeId() != QMetaType::Bool) throw std::invalid_argument(("\"" + key.toStdString() + "\" is not a flag"));
  return value.toBool();
}

qint64 integer(const QVariantMap& arguments, const QString& key) {
  const QVariant value = arguments.value(key);
  if (value.typeId() != QMetaType::LongLong) throw std::invalid_argument(("\"" + key.toStdString() + "\" is not an integer"));
  return value.toLongLong();
}

void raiseWindows() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isWindow() || window->isHidden()) continue;
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
  }
}

// Runs the work off the UI thread and answers from there.
void answerFromWorker(vn::toolkit::MethodResult result, std::function<QVariant()> work) {
  QThreadPool::globalInstance()->start([result, work = std::move(work)] {
    try {
      result.success(work());
    } catch (const std::exception& error) {
      result.error(u"error"_s, QString::fromUtf8(error.what()));
    }
  });
}

QVariant vnMethodDefault(const QString& method) {
  if (method == u"wechatInstall"_s) return false;
  if (method == u"alipay"_s || method == u"getUriFromPath"_s) return QString();
  return {};
}

// The answers of the methods whose native side does nothing here.
std::optional<QVariant> shellDefault(const QString& method) {
  static const QStringList falseByDefault{
      u"hideCurrentShowWindows"_s, u"restoreMinWindows"_s, u"saveWindowHandle"_s, u"getSystemAccountAvailable"_s,
      u"gameDriverInstall"_s, u"isGameDriverInstall"_s, u"remotePrintInstall"_s,
      u"isRemotePrintInstall"_s, u"isPexaUIShell"_s};
  static const QStringList nothingByDefault{u"getWallerpaperPath"_s, u"getLocalAppsInfoPath"_s,
                                            u"checkInstallStubDriver"_s};
  if (falseByDefault.contains(method)) return QVariant(false);
  if (nothingByDefault.contains(method)) return QVariant();
  if (method == u"uacCheck"_s) return QVariant(true);
  return std::nullopt;
}

void raiseTowardsApp(const QString& channel, const QString& method, const QVariant& value);

class Side final : public QObject {
 public:
  Side() : _mutex([this](const QString& method, const QVariantMap& arguments) { raise(method, arguments); }) {
    vn::toolkit::MethodChannel(QString::fromUtf16(kShellHelperChannel))
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          handle(QString::fromUtf16(kShellHelperChannel), call, std::move(result));
        }, this);
    vn::toolkit::MethodChannel(QString::fromUtf16(kVnMethodChannel))
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          handle(QString::fromUtf16(kVnMethodChannel), call, std::move(result));
        }, this);
    vn::toolkit::EventChannel(QString::fromUtf16(kWallpaperChannel))
        .setStreamHandler({[](const QVariant&, vn::toolkit::EventSink sink) -> std::optional<vn::toolkit::PlatformException> {
                             QMutexLocker lock(&state().mutex);
                             state().wallpaperSink = std::move(sink);
                             state().listening = true;
                             return std::nullopt;
                           },
                           [](const QVariant&) -> std::optional<vn::toolkit::PlatformException> {
                             QMutexLocker lock(&state().mutex);
                             state().listening = false;
                             return std::nullopt;
                           }},
                          this);
  }
  ~Side() override {
    vn::toolkit::MethodChannel(QString::fromUtf16(kShellHelperChannel)).setMethodCallHandler({});
    vn::toolkit::MethodChannel(QString::fromUtf16(kVnMethodChannel)).setMethodCallHandler({});
    vn::toolkit::EventChannel(QString::fromUtf16(kWallpaperChannel)).setStreamHandler({});
    if (_mutex.holds()) _mutex.release(_mutex.heldName());
  }

 private:
  void handle(const QString& channel, const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
    logLine({{u"channel"_s, channel}, {u"method"_s, call.method},
             {u"arguments"_s, QJsonValue::fromVariant(call.arguments)}});
    if (const std::optional<vn::plugins::NativeAnswer> script = vn::plugins::tapAnswer(kSide, channel, call.method)) {
      switch (script->kind) {
        case vn::plugins::NativeAnswer::Kind::value: result.success(script->value); return;
        case vn::plugins::NativeAnswer::Kind::none: result.success(); return;
        case vn::plugins::NativeAnswer::Kind::failure: result.error(script->code, script->message); return;
      }
    }
    if (channel == QString::fromUtf16(kVnMethodChannel)) {
      result.success(vnMethodDefault(call.method));
      return;
    }
    try {
      builtIn(call, result);
    } catch (const std::invalid_argument& error) {
      result.error(u"bad_args"_s, QString::fromUtf8(error.what()));
    }
  }

  void builtIn(const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
    const QString& method = call.method;
    if (method == u"appMutex"_s) {
      const QVariantMap arguments = argumentMap(call.arguments);
      const QString name = text(arguments, u"mutexName"_s);
      if (flag(arguments, u"release"_s)) {
        result.success(_mutex.release(name));
        return;
      }
      QString error;
      const std::optional<bool> held = _mutex.acquire(name, &error);
      if (!held) {
        result.error(u"mutex_failed"_s, error);
        return;
      }
      _lastMutex = name;
      result.success(*held);
    } else if (method == u"runAsAdmin"_s) {
      const QVariantMap arguments = argumentMap(call.arguments);
      const QString path = text(arguments, u"path"_s);
      const QString args = text(arguments, u"args"_s);
      const bool wait = arguments.value(u"wait"_s).toBool();
      const int timeout = int(arguments.value(u"timeoutSec"_s, 60).toLongLong());
      if (!wait) {
        result.success(actions::startProgram(path, args, false, timeout));
      } else {
        answerFromWorker(result, [path, args, timeout] { return actions::startProgram(path, args, true, timeout); });
      }
    } else if (method == u"shellExecuteProcess"_s) {
      const QVariantMap arguments = argumentMap(call.arguments);
      result.success(actions::startProgram(text(arguments, u"path"_s), text(arguments, u"args"_s), false, 0));
    } else if (method == u"createShortcut"_s) {
      const QVariantMap arguments = argumentMap(call.arguments);
      result.success(writeDesktopEntry({text(arguments, u"shortcutPath"_s), text(arguments, u"targetPath"_s),
                                        text(arguments, u"workingDir"_s), text(arguments, u"arguments"_s),
                                        text(arguments, u"iconPath"_s), text(arguments, u"description"_s)}));
    } else if (method == u"startLogin"_s || method == u"startFastCodeControl"_s || method == u"showAlreadyWindows"_s ||
               method == u"taskbarSeamlessClick"_s ||
               (method == u"addQuickStartSeamless"_s && argumentMap(call.arguments).value(u"isExist"_s).toBool())) {
      handOver(method, call.arguments.toMap(), result);
    } else if (method == u"addQuickStartSeamless"_s) {
      const QVariantMap arguments = argumentMap(call.arguments);
      result.success(SeamlessShortcuts(SeamlessShortcuts::systemFolders())
                         .add(text(arguments, u"iconPath"_s), text(arguments, u"remoteId"_s), text(arguments, u"key"_s),
                              text(arguments, u"name"_s), text(arguments, u"accountName"_s)));
    } else if (method == u"deleteQuickStartSeamless"_s) {
      const QVariantMap arguments = argumentMap(call.arguments);
      result.success(SeamlessShortcuts(SeamlessShortcuts::systemFolders())
                         .remove(text(arguments, u"accountName"_s), flag(arguments, u"isClear"_s)));
    } else if (method == u"restoreQuickStartSeamless"_s) {
      result.success(
          SeamlessShortcuts(SeamlessShortcuts::systemFolders()).restore(text(argumentMap(call.arguments), u"name"_s)));
    } else if (method == u"addSeamlessTaskBar"_s) {
      const QVariantMap arguments = argumentMap(call.arguments);
      result.success(SeamlessShortcuts(SeamlessShortcuts::systemFolders())
                         .addTaskBar(text(arguments, u"quit"_s), text(arguments, u"close"_s), text(arguments, u"seg"_s)));
    } else if (method == u"delSeamlessTaskBar"_s) {
      result.success(SeamlessShortcuts(SeamlessShortcuts::systemFolders()).removeTaskBar());
    } else if (method == u"getMonitorInfo"_s) {
      result.success(actions::monitors());
    } else if (method == u"getIEProxyInfo"_s) {
      result.success(actions::systemProxy());
    } else if (method == u"getPackageInfo"_s) {
      result.success(actions::packageInfo());
    } else if (method == u"openUrl"_s) {
      result.success(actions::openUrl(text(argumentMap(call.arguments), u"url"_s)));
    } else if (method == u"quitMsgLoop"_s) {
      result.success();
      QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    } else if (method == u"checkSign"_s) {
      const QString path = text(argumentMap(call.arguments), u"filename"_s);
      const QString key = signPublicKeySetting();
      answerFromWorker(result, [path, key] { return verifyFileSignature(path, key); });
    } else if (method == u"moveCloudCache"_s) {
      const QVariantMap arguments = argumentMap(call.arguments);
      const QString from = text(arguments, u"oldPath"_s);
      const QString to = text(arguments, u"newPath"_s);
      answerFromWorker(result, [from, to] { return actions::moveFolder(from, to); });
    } else if (method == u"startPexaUIShell"_s) {
      result.success(actions::startUiShell());
    } else if (method == u"startUsbipServer"_s) {
      // The daemon forks and the module checks run modprobe: off the UI thread.
      QThreadPool::globalInstance()->start([result] {
        const std::optional<usbip::Failure> failure = usbip::startServer(usbip::realSystem());
        if (failure) result.error(failure->code, failure->message);
        if (!failure) result.success(true);
      });
    } else if (const std::optional<QVariant> answer = shellDefault(method)) {
      result.success(*answer);
    } else {
      result.notImplemented();
    }
  }

  // A second instance's message for the running one; this process raises it when it holds the
  // mutex itself.
  void handOver(const QString& method, const QVariantMap& arguments, vn::toolkit::MethodResult result) {
    if (method == u"taskbarSeamlessClick"_s) {
      const qint64 type = integer(arguments, u"type"_s);
      if (type != 0 && type != 1) {
        result.success(false);
        return;
      }
    }
    if (_mutex.holds()) {
      raise(method, arguments);
      result.success(true);
      return;
    }
    const QString name = AppMutexLock::lockName(_lastMutex.isEmpty() ? kDefaultMutex : _lastMutex);
    [](QString lock, QString handed, QVariantMap values, vn::toolkit::MethodResult answer) -> QCoro::Task<> {
      auto sending = AppMutexLock::sendToHolder(lock, handed, values);
      answer.success(co_await std::move(sending));
    }(name, method, arguments, result);
  }

  void raise(const QString& method, const QVariantMap& arguments) {
    QString channel;
    QString target;
    QVariant value;
    if (method == u"startFastCodeControl"_s) {
      channel = u"com.pexa/fastcode_channel"_s;
      target = u"onFastCodeControl"_s;
      value = arguments.value(u"args"_s).toString();
    } else if (method == u"startLogin"_s) {
      channel = u"com.pexa/web_login_channel"_s;
      target = u"onWebLogin"_s;
      value = arguments.value(u"args"_s).toString();
    } else if (method == u"taskbarSeamlessClick"_s) {
      channel = u"com.pexa/seamless_taskbar_channel"_s;
      target = arguments.value(u"type"_s).toLongLong() == 0 ? u"onQuitSeamless"_s : u"onCloseSeamless"_s;
    } else if (method == u"addQuickStartSeamless"_s) {
      channel = u"com.pexa/seamless_taskbar_channel"_s;
      target = u"onQuickStartSeamless"_s;
      value = QVariantMap{{u"remoteId"_s, arguments.value(u"remoteId"_s).toString()},
                          {u"key"_s, arguments.value(u"key"_s).toString()},
                          {u"accountName"_s, arguments.value(u"accountName"_s).toString()}};
    } else if (method == u"showAlreadyWindows"_s) {
      std::function<void()> raiser;
      {
        QMutexLocker lock(&state().mutex);
        raiser = state().raiser;
      }
      raiser ? raiser() : raiseWindows();
      logLine({{u"event"_s, u"raise"_s}, {u"method"_s, u"showAlreadyWindows"_s}, {u"outcome"_s, u"windows raised"_s}});
      return;
    } else {
      return;
    }
    raiseTowardsApp(channel, target, value);
  }

  AppMutexLock _mutex;
  QString _lastMutex;
};

// Calls `method` on the app's end of `channel`, through the runner's side when it is installed,
// and tells the outcome to the tap as a "raise" line.
void raiseTowardsApp(const QString& channel, const QString& method, const QVariant& value) {
  HandOverRaiser handOverRaiser;
  {
    QMutexLocker lock(&state().mutex);
    handOverRaiser = state().handOverRaiser;
  }
  [](QString onChannel, QString onMethod, QVariant payload, HandOverRaiser through) -> QCoro::Task<> {
      QString outcome;
      try {
        if (through) {
          auto raising = through(onChannel, onMethod, payload);
          outcome = co_await std::move(raising);
        } else {
          auto invoking = vn::toolkit::EngineMethodChannel(onChannel).invokeMethod(onMethod, payload);
          outcome = argumentText(co_await std::move(invoking));
        }
      } catch (const vn::toolkit::MissingPluginException&) {
        outcome = u"not implemented"_s;
      } catch (const std::exception& error) {
        outcome = u"failed: "_s + QString::fromUtf8(error.what());
      }
      logLine({{u"event"_s, u"raise"_s}, {u"channel"_s, onChannel}, {u"method"_s, onMethod},
               {u"arguments"_s, QJsonValue::fromVariant(payload)}, {u"outcome"_s, outcome}});
  }(channel, method, value, handOverRaiser);
}

std::unique_ptr<Side>& installed() {
  static std::unique_ptr<Side> side;
  return side;
}

}  // namespace

void raiseWechatLoginResult(const QString& code) {
  raiseTowardsApp(QString::fromUtf16(kVnMethodChannel), u"wechatLoginResult"_s, QVariantMap{{u"code"_s, code}});
}

void install() {
  if (installed()) return;
  installed() = std::make_unique<Side>();
  vn::plugins::tapInstalled(kSide);
}

void uninstall() {
  if (!installed()) return;
  installed().reset();
  vn::plugins::tapUninstalled(kSide);
}

bool raiseWallpaperChange() {
  vn::toolkit::EventSink sink;
  {
    QMutexLocker lock(&state().mutex);
    if (!state().listening) return false;
    sink = state().wallpaperSink;
  }
  return sink.success(QVariantMap{{u"changed"_s, true}});
}

void setHandOverRaiser(HandOverRaiser raiser) {
  QMutexLocker lock(&state().mutex);
  state().handOverRaiser = std::move(raiser);
}

void setWindowRaiser(std::function<void()> raiser) {
  QMutexLocker lock(&state().mutex);
  state().raiser = std::move(raiser);
}

}  // namespace vn::plugins::shell_helper
