#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "hot_key.h"
#include "multi_window.h"
#include "plugin_type.h"
#include "session_host.h"

class QWidget;

// What the session windows use of the neighbouring subsystems that live outside this folder:
// the seamless-application service and the saved window placement of the remote desktop
// session, the feature manager's event callbacks, analytics, the display wake lock, the quit
// confirmation and the service client. One object per engine; the defaults answer as an engine
// with none of those sessions would, and the program installs the real ones at start-up.
class RemoteSessionServices {
 public:
  struct DefaultWindowSize {
    QSizeF size;
    QPointF innerOffset;
  };
  struct QuitDialogRequest {
    QWidget* context = nullptr;
    std::function<bool()> noDialog;
    bool isCloseAll = false;
    std::optional<QString> hostName;
    std::function<void(PluginType)> beforeShow;
    std::function<void()> neverAsk;
    std::function<void(bool)> neverAskToggled;
    std::optional<PluginType> pluginType;
    bool subWindowIsMore = true;
  };

  virtual ~RemoteSessionServices() = default;

  static RemoteSessionServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<RemoteSessionServices> services);

  // Seamless remote applications.
  virtual void seamlessInit() {}
  virtual bool isStartingSeamless(const QString& remoteId);
  virtual bool currentSeamlessMark();
  virtual bool isExistStartSeamless();
  virtual void showSeamlessTips(const QString& title, const QString& text);
  // A short notice on this engine's window (the main window's, in the main engine).
  virtual void showToast(const QString& text);

  // Saved placement of a host's session window.
  virtual QCoro::Task<QCborMap> initRdPropertyData(QString remoteId, bool isSeamless, QString remotePlatform);
  virtual std::optional<DefaultWindowSize> getDefaultWindowsSize(const std::optional<SessionHost>& host,
                                                                 double ratio, bool isMobile,
                                                                 const QCborMap& properties);
  virtual std::optional<QPointF> getDefaultWindowsOffset(const std::optional<SessionHost>& host,
                                                         double ratio, bool isMobile,
                                                         const QCborMap& properties);
  virtual QCoro::Task<std::optional<QSizeF>> setWindowMinSizeInDesktopForMobile(
      QString remoteId, QString windowId, double ratio, bool isMobile, bool isset,
      QCborMap properties);
  virtual bool checkIsDefaultFullScreen(const QString& remoteId, const QCborMap& properties);
  virtual QCoro::Task<> initIsDefaultFullScreen(QString remoteId, QString windowId,
                                                std::optional<QString> seamlessPath,
                                                QCborMap properties);
  virtual QCoro::Task<bool> setWindowFrame(QString windowId, std::optional<QSizeF> size,
                                           std::optional<QPointF> offset,
                                           vn::toolkit::MonitorPlacement placement, double ratio);
  virtual QCoro::Task<> setCenterBeforeDefaultFullscreen(QString windowId, QCborMap properties);

  // The engine's service client index, passed on to session windows; none without a client.
  virtual std::optional<int> rpcClientIdx();
  virtual double devicePixelRatio();

  // The callback a session feature registered for (type, remote id, event); `defaultValue` when
  // there is none or it answers nothing.
  virtual QCoro::Task<QCborValue> emitPluginEvent(QCborValue defaultValue, QString eventId,
                                                  PluginType pluginType, QString remoteId,
                                                  QCborValue data);

  virtual void sendDataAnalysisEvent(const QString& clientPage, const QString& action,
                                     const QString& value);
  virtual QCoro::Task<> setWakeLock(bool on);
  // The confirmation before a session window or tab closes: none (dismissed), 0 cancel,
  // 1 confirm, 2 confirm and never ask, 10 no dialog shown.
  virtual QCoro::Task<std::optional<int>> showQuitDialog(QuitDialogRequest request);
  // Closes the quit confirmation open over `context` with the cancel answer (0).
  virtual void dismissQuitDialog(QWidget* context) { Q_UNUSED(context) }
  // Whether the window toolbar moves up in full screen; false without an answer.
  virtual QCoro::Task<bool> isRemoteControlSettingMoveUpShowTitle();

  // The main window's settings that a session window's tab controller reads and saves: the quit
  // confirmation (true without an answer), whether hot keys are on (off), the hot-key table and the
  // key remapping (empty, so no hot key fires).
  virtual QCoro::Task<bool> getRemoteControlSettingCloseConfirm();
  virtual QCoro::Task<> setRemoteControlSettingCloseConfirm(bool isCloseConfirm);
  virtual QCoro::Task<bool> hotKeyEnable();
  virtual QCoro::Task<std::map<HotKey, KeyLists>> hotKeyMap();
  virtual QCoro::Task<std::map<KeyboardMapType, KeyboardMapType>> keyboardMap();
};
