#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The main window's own answers to the window messages of sub-windows: session tabs, the main
// window itself, the signed-in account's data, port-forward rules, cloud recording, seamless
// mode, the KVM box's settings, gamepad and tablet preferences and the end-of-session ad. Its
// `initListener` is the one entry that makes the main window answer sub-windows: it registers this
// table and, at their places in it, the tables of the other main-window owners.
class AppMainWindowMessageDispatch final {
 public:
  AppMainWindowMessageDispatch() = delete;

  static void initListener();

  // The KVM box settings' shared handler: "type" "set" stores the payload's value under `key`
  // and answers {}; anything else answers {key: the stored value, or `defaultValue`}.
  static QCoro::Task<QCborValue> _handleW8Config(QCborMap payload, QString key,
                                                 QCborValue defaultValue);

  // Session tabs and the main window (app_main_window_message_dispatch.cpp).
  static QCoro::Task<QCborValue> _newTab(QCborMap payload);
  static QCoro::Task<QCborValue> _restoreAlwaysOnTop(QCborMap payload);
  static QCoro::Task<QCborValue> _updateTabInputInfo(QCborMap payload);
  static QCoro::Task<QCborValue> _removeTab(QCborMap payload);
  static QCoro::Task<QCborValue> _updateTabSignalColor(QCborMap payload);
  static QCoro::Task<QCborValue> _handleToFolderSetting(QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodMainWindowShow(QCborMap payload);
  static QCoro::Task<QCborValue> _handleAddBlackBadge(QCborMap payload);

  // Account, settings and stores (extension_stores_on_app_main_window_message_dispatch.cpp).
  static QCoro::Task<QCborValue> _getMainInfo(QCborMap payload);
  static QCoro::Task<QCborValue> _getVNRcConfigRpcFolderSharePath(QCborMap payload);
  static QCoro::Task<QCborValue> _handleGetSeamlesssPath(QCborMap payload);
  // Type 1 hands out a stored password: only to the main engine and session windows.
  static QCoro::Task<QCborValue> _handleAutoUnlockPassword(QCborMap payload);
  static QCoro::Task<QCborValue> _getCloudStorageInfo(QCborMap payload);
  static QCoro::Task<QCborValue> _getPortForwardInfo(QCborMap payload);
  static QCoro::Task<QCborValue> _setPortForwardInfo(QCborMap payload);
  static QCoro::Task<QCborValue> _removePortForwardInfo(QCborMap payload);
  static QCoro::Task<QCborValue> _handleGetTabletMapEnable(QCborMap payload);
  static QCoro::Task<QCborValue> _handleGetGamepadMappedIndex(QCborMap payload);

  // Seamless mode, cloud recording and the ad (extension_services_on_app_main_window_message_dispatch.cpp).
  static QCoro::Task<QCborValue> _handleAddSeamlessTaskBar(QCborMap payload);
  static QCoro::Task<QCborValue> _handleRemoteStartSeamlessCount(QCborMap payload);
  static QCoro::Task<QCborValue> _handleStartCloudRecordVideo(QCborMap payload);
  static QCoro::Task<QCborValue> _handleUploadCloudRecordVideo(QCborMap payload);
  static QCoro::Task<QCborValue> _handleAiAndCloudRecordVideoTip(QCborMap payload);
  static QCoro::Task<QCborValue> _handleShowEndSessionAd(QCborMap payload);

  // Handlers of other main-window owners that initListener calls at their places and that are
  // not in place yet; each is empty until its owner sets it.
  struct LaterTables {
    void (*rbwYManagerListener)() = nullptr;
    void (*addListenerFromFileTransferWindow)() = nullptr;
  };
  static LaterTables& laterTables();
};
