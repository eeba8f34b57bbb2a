/*
 * Keeps a side panel, a divider and the content in one row and turns divider drags into panel
 * widths. buildMouseRegion takes in the widths and the callback, then layOut applies the result to
 * the widgets. Drag steps change _panelWidth and go through the same layOut, so builds and drags
 * share one path to the screen. The width is reported to the screen only when a drag ends
 * normally.
 */
#include "stretch_layout.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "stretch_layout_divider_line.h"

StretchLayout::~StretchLayout() = default;

// Null until the first build. The cast holds because buildMouseRegion puts only a
// StretchLayoutDividerLine into _divider.
StretchLayoutDividerLine* StretchLayout::stretchDivider() const {
  return static_cast<StretchLayoutDividerLine*>(_divider.data());
}

qreal StretchLayout::shownWidth() const {
  // A fixed width is taken as it is, without the 400 limit.
  if (_fixedWidth) return *_fixedWidth;
  // A screen that never reset the layout shows the reset width.
  return std::min(_panelWidth.value_or(kResetWidth), kMaxWidth);
}

QWidget* StretchLayout::buildMouseRegion(QWidget* content, std::optional<qreal> storedWidth, QWidget* panel,
                                         std::optional<qreal> fixedWidth, std::function<void(qreal)> onWidthChanged) {
  if (storedWidth && !_dragging) _panelWidth = std::min(*storedWidth, kMaxWidth);
  _fixedWidth = fixedWidth;
  _onWidthChanged = std::move(onWidthChanged);
  if (!_region) {
    _region = new QWidget();
    auto* row = new QHBoxLayout(_region);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _panelBox = new QWidget(_region);
    auto* box = new QVBoxLayout(_panelBox);
    box->setContentsMargins(0, 0, 0, 0);
    // No start handler is needed, as the first update sets _dragging. The handlers go through this
    // object, so a drag ends in the callback of the latest build although the divider is made only
    // once.
    _divider = new StretchLayoutDividerLine({.onDragStart = {},
                                             .onDragUpdate = [this](const StretchDragDetails& d) { dragUpdate(d.deltaX); },
                                             .onDragEnd = [this](const StretchDragDetails&) { dragEnd(); },
                                             .onDragCancel = [this] { dragCancel(); }},
                                            _region);
    row->addWidget(_panelBox);
    row->addWidget(_divider);
    row->addStretch(0);
  }
  // A rebuild may hand over other widgets; the earlier ones go with the row's children.
  if (panel != _panel) {
    // The row owns the panel it was given: a replaced one is deleted here, so the caller must not
    // use it again.
    delete _panel.data();
    _panel = panel;
    if (panel != nullptr) _panelBox->layout()->addWidget(panel);
  }
  if (content != _content) {
    delete _content.data();
    _content = content;
    auto* row = static_cast<QHBoxLayout*>(_region->layout());
    // Content sits after the divider and takes the rest of the row.
    delete row->takeAt(row->count() - 1);
    if (content != nullptr) {
      row->addWidget(content, 1);
    } else {
      row->addStretch(1);
    }
  }
  layOut();
  return _region;
}

void StretchLayout::resetStretchLayout() {
  _panelWidth = kResetWidth;
  _dragging = false;
}

void StretchLayout::layOut() {
  if (!_region) return;
  // Rounds to whole pixels and turns a negative width into 0, which hides panel and divider below.
  const int width = std::max(0, qRound(shownWidth()));
  _panelBox->setFixedWidth(width);
  _panelBox->setVisible(width > 0);
  _divider->setVisible(width > 0);
  stretchDivider()->setDragging(_dragging);
  // The resize cursor stays while the pointer runs ahead of the divider.
  _region->setCursor(_dragging ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void StretchLayout::dragUpdate(qreal deltaX) {
  _dragging = true;
  // The lower bound applies here though not to stored widths: a stored 100 dragged by 5 becomes
  // 105 and is raised to 152. At the top, 390 plus 30 is cut to 400, and the next step counts from
  // 400.
  _panelWidth = std::clamp(_panelWidth.value_or(kResetWidth) + deltaX, kMinWidth, kMaxWidth);
  layOut();
}

void StretchLayout::dragEnd() {
  // Cleared before the callback runs, so a rebuild made from inside it accepts the stored width
  // again.
  _dragging = false;
  layOut();
  if (_onWidthChanged) _onWidthChanged(_panelWidth.value_or(kResetWidth));
}

// The panel stays at the width it reached, unreported; the next build that passes a stored width
// replaces it.
void StretchLayout::dragCancel() {
  _dragging = false;
  layOut();
}
