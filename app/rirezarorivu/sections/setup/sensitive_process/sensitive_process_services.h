#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "p_http_response.h"

class BaseRequest;
class QWidget;

// Kinds of the sensitive-process notice dialog: a plain confirmation, join the device list first,
// sign in first.
enum class SensitiveAlertType { sensitiveAlertOk, sensitiveAlertBind, sensitiveAlertLogin };

// What the sensitive-process monitor and settings reach outside themselves. The defaults are the
// real owners; tests replace single members.
struct SensitiveProcessServices {
  // The local service: the reported process (none when the service gives none), the report's
  // information, the end of a report, a control command, the stored alert rule.
  std::function<std::optional<QString>(bool isRunning)> getSensitiveProcess;
  std::function<std::optional<QString>()> getSensitiveProcessInfo;
  std::function<void(bool isRunning)> clearSensitiveProcess;
  std::function<void(const QString& command)> sendCommand;
  std::function<QString()> showSensitiveProcessRule;

  // The account and this PC: the service sign-in's remote id and fast code ("" without one), the
  // signed-in user id ("" signed out), the device name.
  std::function<QString()> remoteId;
  std::function<QString()> fastCode;
  std::function<QString()> userId;
  std::function<QCoro::Task<QString>()> deviceName;
  std::function<QCoro::Task<PHttpResponse>(std::shared_ptr<BaseRequest> request)> fire;

  // The alert window: creating it through the notice-window creator, a message to it, out of the
  // dock, and the pause between reads of its id.
  std::function<QCoro::Task<>(QString keyCode, QCborMap arguments)> createAlertWindow;
  std::function<QCoro::Task<>(QString windowId, QCborMap payload)> sendToWindow;
  std::function<QCoro::Task<>(QString windowId)> outDock;
  std::function<QCoro::Task<>(int milliseconds)> pause;

  // The settings section: sign-in state, sign-in page, analytics, the notice dialog (answers
  // whether the user confirmed), the file picker (none when cancelled), this program's file
  // name, binding this PC to the device list (true, else the error code) and the dialog of a
  // refused bind.
  std::function<bool()> signedIn;
  std::function<void(QWidget* context)> requestLogin;
  std::function<void(const QString& page, const QString& action, const QString& value)> track;
  std::function<QCoro::Task<bool>(QWidget* context, SensitiveAlertType type, QString text)> showAlertDialog;
  std::function<std::optional<QString>(QWidget* context, const QString& startFolder)> pickExecutable;
  std::function<QString()> ownExecutableName;
  std::function<QCoro::Task<std::variant<int, bool>>()> bindDeviceList;
  std::function<void(const std::variant<int, bool>& outcome)> showAddHostFailed;

  static SensitiveProcessServices defaults();
  static SensitiveProcessServices& current();
};
