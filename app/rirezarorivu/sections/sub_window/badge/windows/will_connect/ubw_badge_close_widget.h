#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class UBWBadgeWillConnectVM;
class UbwBadgeCloseWidget;
class UbwCheckBoxBadgeWidget;
class UbwConnectGroupBadgeRiskWidget;
class UbwTitleBarBadgeWidget;
class UbwWillConnectBadgeBtnWidget;
class UbwWillConnectBadgeHolderWidget;

// The root of the incoming request window: asks the main window for the default rights of
// partner-ID sessions (both on when it cannot answer), showing nothing until then, and then shows
// the window proper.
class UbwBadgeCloseDataWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeCloseDataWidget(QCborMap startData, qint64 windowId, QWidget* parent = nullptr);

  // None until the defaults came.
  UbwBadgeCloseWidget* window() const { return _window; }

 private:
  void build(bool syncClipboard, bool fileTransfer);

  QCborMap _startData;
  qint64 _windowId;
  QVBoxLayout* _layout = nullptr;
  UbwBadgeCloseWidget* _window = nullptr;
};

// The incoming request window proper: title bar, hand-over notice, requester block, rights and
// the answer row.
class UbwBadgeCloseWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeCloseWidget(const QCborMap& startData, qint64 windowId, bool syncClipboard, bool fileTransfer,
                      QWidget* parent = nullptr);
  ~UbwBadgeCloseWidget() override;

  UBWBadgeWillConnectVM& viewModel() { return *_vm; }
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }
  UbwWillConnectBadgeHolderWidget* holder() const { return _holder; }
  UbwWillConnectBadgeBtnWidget* buttons() const { return _buttons; }
  // None without the rights block.
  UbwCheckBoxBadgeWidget* rights() const { return _rights; }
  // None unless the request is a hand-over.
  UbwConnectGroupBadgeRiskWidget* handOverNotice() const { return _handOver; }
  QString listenerTarget() const { return _listenerTarget; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  void retranslate();

  std::unique_ptr<UBWBadgeWillConnectVM> _vm;
  QString _listenerTarget;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  UbwConnectGroupBadgeRiskWidget* _handOver = nullptr;
  UbwWillConnectBadgeHolderWidget* _holder = nullptr;
  QScrollArea* _scroll = nullptr;
  QLabel* _rightsCaption = nullptr;
  UbwCheckBoxBadgeWidget* _rights = nullptr;
  UbwWillConnectBadgeBtnWidget* _buttons = nullptr;
};
