#pragma once

#include <QtWidgets/QWidget>

// Keeps a page of a tab or list view alive while it is out of view: the wrapped widget is never
// destroyed or rebuilt by hiding, only by its owner. (Widgets keep their state when hidden; the
// wrapper marks the page as one that must stay so, for containers that recycle the rest.)
class KeepAliveWrapper final : public QWidget {
  Q_OBJECT

 public:
  // Takes `child` over.
  explicit KeepAliveWrapper(QWidget* child, QWidget* parent = nullptr);
  ~KeepAliveWrapper() override;

  QWidget* child() const { return _child; }
  bool wantKeepAlive() const { return true; }

 private:
  QWidget* _child;

  Q_DISABLE_COPY_MOVE(KeepAliveWrapper)
};
