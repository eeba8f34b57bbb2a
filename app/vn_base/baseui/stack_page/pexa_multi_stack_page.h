#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

namespace vn::kit {
class KitAnimationController;
class StackFrame;
}  // namespace vn::kit

// PexaStackPage with a list of pages, of which the one at currentPageIndex slides in; an index
// outside the list (callers pass -1) shows the main page only, whatever the controller's value.
class PexaMultiStackPage final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Taken over, as are the stack widgets.
    QWidget* child = nullptr;
    QList<QWidget*> stackWidgets;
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

 private:
  Options _options;
  vn::kit::StackFrame* _frame = nullptr;

  Q_DISABLE_COPY_MOVE(PexaMultiStackPage)
};
