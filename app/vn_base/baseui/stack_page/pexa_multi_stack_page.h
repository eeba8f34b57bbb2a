#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

namespace vn::kit {
class KitAnimationController;
class StackFrame;
}  // namespace vn::kit

// PexaStackPage with a list of pages, of which the one at currentPageIndex slides in; an index
// outside the list (callers pass -1) shows the main page only, whatever the controller's value.
//
// The pages come either built (stackWidgets) or as builders (stackPageBuilders, same indices): a
// builder runs when its index is shown and its page is deleted once another index is set (after
// a hide that is the end of the slide out), so only the shown sub-page exists. Builders win when
// both are given.
class PexaMultiStackPage final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Taken over, as are the stack widgets.
    QWidget* child = nullptr;
    QList<QWidget*> stackWidgets;
    QList<std::function<QWidget*()>> stackPageBuilders;
    int currentPageIndex = -1;
    vn::kit::KitAnimationController* controller = nullptr;
  };

  explicit PexaMultiStackPage(Options options, QWidget* parent = nullptr);
  ~PexaMultiStackPage() override;

  void setCurrentPageIndex(int index);
  int currentPageIndex() const { return _options.currentPageIndex; }
  // The page sliding in now; none when the index is outside the list.
  QWidget* currentStacked() const;
  QRect stackedGeometry() const;
  int pageCount() const;

 private:
  Options _options;
  // The page of the builder at _builtIndex.
  QPointer<QWidget> _built;
  int _builtIndex = -1;
  vn::kit::StackFrame* _frame = nullptr;

  Q_DISABLE_COPY_MOVE(PexaMultiStackPage)
};
