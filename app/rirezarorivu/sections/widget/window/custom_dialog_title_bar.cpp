#include "custom_dialog_title_bar.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>

#include "title_bar_buttons_widget.h"
#include "window_drag_area.h"

namespace {

// The bar's drag area: a double click is swallowed instead of maximising the window.
class DialogDragArea final : public vn::toolkit::WindowDragArea {
 public:
  using WindowDragArea::WindowDragArea;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};

}  // namespace

CustomDialogTitleBar::CustomDialogTitleBar(Options options, QWidget* parent)
    : QWidget(parent), _windowId(options.windowId) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* whole = new QHBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  // The drag area spans the bar and holds the row: presses that no part of the row takes reach
  // the area and move the window.
  _dragArea = new DialogDragArea(this);
  whole->addWidget(_dragArea);
  auto* row = new QHBoxLayout(_dragArea);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(0);
  if (options.title != nullptr) row->addWidget(options.title, 0, Qt::AlignVCenter);
  row->addStretch(1);
  _buttons = new TitleBarButtonsWidget({.isFullScreen = std::nullopt, .showMaximize = false, .showMinimize = false},
                                       _dragArea);
  row->addWidget(_buttons, 0, Qt::AlignVCenter);
}

CustomDialogTitleBar::~CustomDialogTitleBar() = default;
