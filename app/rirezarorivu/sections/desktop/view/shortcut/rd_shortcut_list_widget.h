#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include "rd_keyboard_shortcut_model.h"

class QVariantAnimation;
class RdPageIndicatorWidget;
class RdShortcutListHeaderWidget;
class RdShortcutListItemWidget;
class RemoteDesktopVM;

namespace vn::toolkit {
class Timer;
}

// The shortcut mode of the custom keyboard: the session's shortcuts in pages of 20 (5 columns,
// 4 rows) under a header, swiped through or turned by the page dots; in edit mode every cell has
// a delete badge, cells are dragged onto each other to reorder, and a dragged cell held over the
// 40-wide left or right edge turns the page every 400 ms. Without shortcuts, the whole area is
// an "Add Shortcut" button. Sized by its owner (the keyboard's keys area).
class RdShortcutListWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPageSize = 20;
  static constexpr int kEdgeZoneWidth = 40;
  static constexpr int kEdgeTurnMs = 400;
  static constexpr int kPageAnimationMs = 300;

  explicit RdShortcutListWidget(std::shared_ptr<RemoteDesktopVM> session, QWidget* parent = nullptr);
  ~RdShortcutListWidget() override;
  Q_DISABLE_COPY_MOVE(RdShortcutListWidget)

  // Header height for an available height and page count.
  static double headerHeightFor(double height, int pageCount);

  int pageCount() const { return int(_pages.size()); }
  int currentPage() const { return _currentPage; }
  const std::optional<QString>& pressedShortcutId() const { return _pressedShortcutId; }
  bool isEdgeTimerRunning() const;
  QWidget* emptyState() const { return _empty; }
  RdShortcutListHeaderWidget* header() const { return _header; }
  RdPageIndicatorWidget* indicator() const { return _indicator; }
  QWidget* edgeZone(bool isLeft) const { return isLeft ? _leftZone : _rightZone; }
  QWidget* pageArea() const { return _pageArea; }
  // The cells of the page shown, in order.
  QList<RdShortcutListItemWidget*> items() const;
  void animateToPage(int page);

  void _onPointerDown(const QString& id);
  void _onPointerUp();
  void _onPageChanged(int page);
  void _onDragToEdge(bool isLeft);
  void _cancelEdgeTimer();
  void _onAddShortcut();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _rebuild();
  void _paginateData();
  void _layout();
  void _placePages(double offset);
  QWidget* _buildPage(int pageIndex, QSize size);

  std::shared_ptr<RemoteDesktopVM> _session;
  QList<QList<RdKeyboardShortcutModel>> _pages;
  int _currentPage = 0;
  std::optional<QString> _pressedShortcutId;
  std::unique_ptr<vn::toolkit::Timer> _edgeTimer;
  QWidget* _empty = nullptr;
  RdShortcutListHeaderWidget* _header = nullptr;
  QWidget* _pageArea = nullptr;
  QList<QWidget*> _pageWidgets;
  QWidget* _leftZone = nullptr;
  QWidget* _rightZone = nullptr;
  RdPageIndicatorWidget* _indicator = nullptr;
  QVariantAnimation* _pageAnimation = nullptr;
  double _offset = 0;
  // A swipe over the page area: where it started and the offset then.
  std::optional<QPointF> _swipeStart;
  double _swipeStartOffset = 0;
  bool _swiping = false;
  QString _shownKey;
  QMetaObject::Connection _changed;
};
