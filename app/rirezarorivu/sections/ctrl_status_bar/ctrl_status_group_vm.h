#pragma once

#include <QtCore/QObject>

#include <memory>

#include <qcoro/qcorotask.h>

#include "control_utils.h"
#include "ubw_group_item_models.h"

// The status bar's mirror of ControlUtils' controller list in the main window: it adds and drops
// rows as the window messages say, folds and expands the bar by its rules, and runs the native
// mouse-event monitor while a desktop controller is listed. After an add the list object is the
// one ControlUtils keeps. `changed` after each operation unless its comment says otherwise.
class CtrlStatusGroupVM final : public QObject {
  Q_OBJECT

 public:
  explicit CtrlStatusGroupVM(std::shared_ptr<UbwGroupItemList> list, QObject* parent = nullptr);
  ~CtrlStatusGroupVM() override;
  Q_DISABLE_COPY_MOVE(CtrlStatusGroupVM)

  const UbwGroupItemList& list() const { return *_list; }
  std::shared_ptr<UbwGroupItemList> sharedList() const { return _list; }
  bool isExpanded() const { return _isExpanded; }
  void setIsExpanded(bool expanded);
  bool isUserExpanded() const { return _isUserExpanded; }
  void setUserExpanded(bool expanded) { _isUserExpanded = expanded; }
  qint64 clientIdx() const { return _clientIdx; }
  bool isMouseMonitorRunning() const { return _mouseMonitorRunning; }

  // Ignored when a row with the same "newsCppIndex" is listed.
  void addDataAction(UbwGroupItemPtr item);
  void addDataListAction(const UbwGroupItemList& items);
  // Empties the list in place (before a list replaces it).
  void clearList() { _list->clear(); }
  void removeDataAction(qint64 index);
  void closeAllConnectAction(const QString& clientId);
  void rpcDisconnectClearData();
  QCoro::Task<> hangUpDisconnectAction(qint64 index);
  void hangUpVoiceAction(qint64 index);
  QCoro::Task<> startVoiceAction(qint64 index);
  // No notify.
  QCoro::Task<> chatWithThisConnectAction(qint64 index, QString peerName);
  QCoro::Task<> askCloseThisConnectAction(qint64 index, CancelConfirmInterruptType type, qsizetype position);
  // Republishes the list to ControlUtils and notifies (after a row's fields changed).
  void publish();
  void notify() { Q_EMIT changed(); }

  QCoro::Task<> startMouseMonitor();
  QCoro::Task<> stopMouseMonitor();

 Q_SIGNALS:
  void changed();

 private:
  void _sortDataList();
  void takeControlUtilsList();
  void autoFold();
  void autoExpand();
  bool hasDesktop() const;

  std::shared_ptr<UbwGroupItemList> _list;
  bool _isExpanded = true;
  bool _isUserExpanded = false;
  qint64 _clientIdx = 0;
  bool _mouseMonitorRunning = false;
  bool _mouseMonitorStarting = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
