#pragma once

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

class QAbstractScrollArea;
class QWidget;

namespace vn::toolkit {
class Timer;
}

// Hides something floating that belongs to `owner` when the ground moves under it: when the
// nearest scroll area holding the owner starts or ends a scroll away from the offset recorded
// last (a scroll that ends where it started keeps it), and when the owner's window is resized or
// moved. A scroll ends after 100 ms without movement.
class PopHideMixin final : public QObject {
  Q_OBJECT

 public:
  PopHideMixin(QWidget* owner, std::function<void()> hide);
  ~PopHideMixin() override;

  // Finds the scroll area and window again (the owner moved in the tree) and records the offset.
  void didChangeDependencies();
  void recordScrollPosition();
  QAbstractScrollArea* scrollArea() const;

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint scrollOffset() const;
  void handleScroll();
  void handleScrollEnd();
  void hideNow();

  QPointer<QWidget> _owner;
  std::function<void()> _hide;
  QPointer<QAbstractScrollArea> _scrollArea;
  QPointer<QWidget> _window;
  QPoint _recordedOffset;
  QPoint _lastOffset;
  bool _scrolling = false;
  std::unique_ptr<vn::toolkit::Timer> _scrollEnd;

  Q_DISABLE_COPY_MOVE(PopHideMixin)
};
