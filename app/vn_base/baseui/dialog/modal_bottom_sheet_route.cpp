#include "dialog/modal_bottom_sheet_route.h"

#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "dialog/modal_barrier_p.h"
#include "l10n.h"

namespace vn::kit {

namespace {

int limit(double value, int fallback) {
  if (!std::isfinite(value)) return fallback;
  return std::max(0, int(std::floor(value)));
}

}  // namespace

QWidget* ModalBottomSheetRoute::createWidget(QWidget* navigator) {
  const bool dismissible = _values.isDismissible;
  auto* barrier = new ModalBarrier(navigator, barrierColor(), {}, [this, dismissible] {
    if (dismissible) requestPop();
  });
  // Screen readers announce what a tap on the barrier does.
  barrier->setAccessibleName(l10n().close());
  auto* sheet = new QWidget(barrier);
  if (_values.backgroundColor) {
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, *_values.backgroundColor);
    sheet->setPalette(palette);
    sheet->setAutoFillBackground(true);
  }
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, 0, 0, 0);
  if (QWidget* content = _values.builder ? _values.builder(sheet) : nullptr) column->addWidget(content);
  const SheetConstraints limits = _values.constraints.value_or(SheetConstraints{});
  const bool fullHeight = _values.isScrollControlled;
  barrier->setContent(sheet, [limits, fullHeight](const QSize& size, QWidget* content) {
    const int width = std::max(limit(limits.minWidth, 0), std::min(size.width(), limit(limits.maxWidth, size.width())));
    const int tallest = std::min(limit(limits.maxHeight, size.height()),
                                 fullHeight ? size.height() : size.height() * 9 / 16);
    const int wish = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    const int height = std::clamp(wish, std::min(limit(limits.minHeight, 0), tallest), tallest);
    return QRect((size.width() - width) / 2, size.height() - height, width, height);
  });
  return barrier;
}

}  // namespace vn::kit
