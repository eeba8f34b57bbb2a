#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "ubw_group_item_models.h"

class BoolValueNotifier;

enum class CancelConfirmInterruptType { voice = 0, connect = 1 };

// The controllers connected to this PC, as this engine knows them, and what the local user can do
// to one of them: chat, voice, ask to end, end, grant or withdraw a right, end several. Every
// engine keeps its own copy (engines share no memory); window messages keep the copies in step.
// The service is reached through the engine's service RPC facade; a call on a link that is off
// answers false. UI thread only.
class ControlUtils final {
 public:
  ControlUtils() = delete;

  // The list in use; `setControllingDataList` makes the caller's list object this list.
  static std::shared_ptr<UbwGroupItemList> dataList();
  static void setControllingDataList(std::shared_ptr<UbwGroupItemList> list);
  // True exactly while the list is not empty.
  static BoolValueNotifier& isBeingControlledNotifier();

  static QCoro::Task<> chatWithThisConnectAction(qint64 clientIdx, qint64 index, QString title);
  static QCoro::Task<> startVoiceAction(qint64 clientIdx, qint64 index);
  static void _cppStartVoice(qint64 index);
  static QCoro::Task<> askCloseThisConnectAction(qint64 clientIdx, qint64 index, CancelConfirmInterruptType type,
                                                 qsizetype position);
  static QCoro::Task<> hangUpDisconnectAction(qint64 index);
  static QCoro::Task<> _hangUpDisconnectActionStopPlugin(qint64 index);
  static void removeDataAction(qint64 index);
  static QCoro::Task<> removeItemSyncCppData();
  static QCoro::Task<> syncControlStatus();
  // None when the service did not take the answer; else whether any row still has voice.
  static std::optional<bool> hangUpVoiceAction(qint64 index);
  // `kind` 1 keyboard and mouse, 2 clipboard, 3 file transfer.
  static void setUpCheckBoxAction(qint64 index, qint64 iAuthorStatus, bool granted, qsizetype position, int kind);
  static void closeAllConnectAction(const QString& exceptClientId = {});
  static void closeSpecialConnectAction(const QString& clientId);
  static void rpcDisconnectClearData();
  static UbwGroupItemList& sortDataListByTime(UbwGroupItemList& list);
  static UbwGroupItemList& sortDataList(UbwGroupItemList& list);
  static QCoro::Task<bool> checkLocalMouse();
  // This platform has no file explorer: the folder of an existing file opens through the shell.
  static void locateFile(const QString& path);
  static void openFolderAllowEmpty();

  // The service's connection list (property 5): its maps, elements that are no map left out.
  static QList<QCborMap> serviceConnectionList();
  // An index as the service writes it: integer, truncated double or decimal text; else -1.
  static qint64 readIndex(const QCborValue& value);

  // Whether the last hang-up was of an extended-screen connection (tests and the log).
  static bool lastHangUpWasExtendScreen();
  // Empties the list and the index (tests).
  static void resetForTest();

 private:
  static void _syncBeingControlledNotifier();
  static QHash<qint64, UbwGroupItemPtr>& _dataListMap();
};
