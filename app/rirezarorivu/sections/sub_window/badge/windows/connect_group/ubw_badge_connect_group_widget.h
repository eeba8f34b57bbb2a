#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <memory>

#include "ubw_group_item_models.h"

class QStackedLayout;
class UBWBadgeConnectGroupVM;
class UbwConnectGroupExpandedWidget;
class UbwConnectGroupFoldWidget;

// The root of the connection-group window: its start from the start data, the window messages
// that feed it, the folded badge or the unfolded list, and its end, which ends every connection
// still listed.
class UbwBadgeConnectGroupWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeConnectGroupWidget(const QCborMap& startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeConnectGroupWidget() override;

  UBWBadgeConnectGroupVM& viewModel() { return *_baseVM; }
  UbwConnectGroupExpandedWidget* expandedView() const { return _expanded; }
  UbwConnectGroupFoldWidget* foldView() const { return _fold; }
  const QString& listenerTarget() const { return _listenerTarget; }
  // The views follow the view model at the next turn of the event loop; tests call this instead.
  void refreshNow();

  // The handlers of the window messages (public for the listener test's direct calls).
  void connectGroupRestart(const QCborMap& payload);
  void connectGroupAddItem(const QCborMap& payload);
  void connectGroupRemoveItem(const QCborMap& payload);
  void connectGroupCancelConfirmClick(const QCborMap& payload);
  void connectGroupFileExplorer(const QCborMap& payload);
  void connectGroupFileDelete(const QCborMap& payload);
  void connectGroupFileRename(const QCborMap& payload);
  void isVerifyCodeControl(const QCborMap& payload);
  void connectGroupFileTransfer(const QCborMap& payload);
  void loginStateChange(const QCborMap& payload);
  void verifyCodeRuleChange(const QCborMap& payload);
  void cppIAuthorStatusChange(const QCborMap& payload);
  void connectGroupItemVoiceStatus(const QCborMap& payload);
  void connectGroupKMPermissionChange(const QCborMap& payload);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void registerHandlers();
  void registerDragEnd();
  void scheduleRefresh();
  // Rows whose entry's "newsCppIndex" equals the payload value exactly (an integer only matches
  // an equal integer).
  QList<qsizetype> matchingRows(const QCborValue& newsCppIndex) const;
  void addRecord(qsizetype position, std::shared_ptr<UbwGroupItemTransModel> record);

  QString _listenerTarget;
  std::shared_ptr<UbwGroupItemList> _list = std::make_shared<UbwGroupItemList>();
  std::unique_ptr<UBWBadgeConnectGroupVM> _baseVM;
  QWidget* _content = nullptr;
  QStackedLayout* _stack = nullptr;
  UbwConnectGroupExpandedWidget* _expanded = nullptr;
  UbwConnectGroupFoldWidget* _fold = nullptr;
  QTimer _refresh;
  bool _focusedOnce = false;
};
