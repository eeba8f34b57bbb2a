#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

#include "ctrl_status_header_widget.h"
#include "recursive_timer.h"
#include "ubw_group_item_models.h"

class CtrlStatusGroupVM;
class FoldButton;
class FoldListWidget;
class QScrollArea;
class QVariantAnimation;

// The bar of controllers connected to this PC at the bottom of the home page: one row per
// feature connection, newest first, expanded (rows, a "Collapse" button from two rows on) or
// folded (the newest row over two card edges). It learns about controllers only through the main
// window's messages, which it registers when it is made; every 60 s (and at each add) it checks
// the service link and clears itself when the link is down. Hidden while the list is empty.
class CtrlStatusBarList final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 640;
  static constexpr double kRowHeight = 46;
  static constexpr double kMaxExpandedHeight = 208;
  static constexpr int kFoldedHeight = 66;
  static constexpr int kFoldGap = 8;
  static constexpr int kFoldButtonHeight = 24;
  static constexpr qint64 kTimerIntervalMs = 60000;
  static constexpr int kAnimationMs = 300;

  // The list it starts with is HomeData's (an empty list at start).
  explicit CtrlStatusBarList(std::shared_ptr<UbwGroupItemList> startList, QWidget* parent = nullptr);
  ~CtrlStatusBarList() override;

  CtrlStatusGroupVM* viewModel() const { return _vm; }
  RecursiveTimer& timer() { return *_timer; }
  bool isLoginTipShowing() const { return _loginTipShowing; }
  // The height the bar takes (or animates to) for the list and fold state.
  int barHeight() const;
  QList<CtrlStatusHeaderWidget*> rows() const;
  FoldButton* foldButton() const { return _foldButton; }
  FoldListWidget* foldList() const { return _foldList; }
  QScrollArea* scrollArea() const { return _scroll; }
  // Lays the bar out again from the view model (the row texts follow the clock).
  void rebuild();

  // QWidget
  QSize sizeHint() const override;

 private:
  void registerHandlers();
  void tick();
  void onRowOption(qsizetype position, CtrlConnectGroupOption option);
  QCoro::Task<> runRowOption(QPointer<CtrlStatusBarList> self, qint64 index, QString peer, QString plugin,
                             bool desktopPlatform, bool voicing, qsizetype position, CtrlConnectGroupOption option);
  void expandByHand();
  void foldByHand();
  void applyHeight();
  void stopTimerWhenEmpty();
  void handleRpcDisconnect();
  void showLoginTip(const QCborMap& payload);
  CtrlStatusHeaderWidget* makeRow(qsizetype position, QWidget* parent, bool tapExpands);
  UbwGroupItemPtr itemFrom(const QCborValue& entry, const QCborValue& allowControl) const;

  CtrlStatusGroupVM* _vm = nullptr;
  std::unique_ptr<RecursiveTimer> _timer;
  bool _loginTipShowing = false;
  QWidget* _content = nullptr;
  QScrollArea* _scroll = nullptr;
  FoldButton* _foldButton = nullptr;
  FoldListWidget* _foldList = nullptr;
  QVariantAnimation* _animation = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(CtrlStatusBarList)
};
