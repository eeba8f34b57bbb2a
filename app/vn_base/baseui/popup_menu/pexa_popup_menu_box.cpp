#include "pexa_popup_menu_box.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "kit/kit_theme.h"
#include "popup_menu/min_max_size.h"

namespace {

constexpr int kMenuBoxInset = PexaPopupMenuBox::kPadding + PexaPopupMenuBox::kBorder;

}  // namespace

PexaPopupMenuBox::PexaPopupMenuBox(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  for (QWidget* entry : entries()) {
    entry->setParent(this);
    entry->show();
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

PexaPopupMenuBox::~PexaPopupMenuBox() = default;

QList<QWidget*> PexaPopupMenuBox::entries() const {
  QList<QWidget*> list;
  if (_options.child != nullptr) list.append(_options.child);
  for (QWidget* entry : _options.children) {
    if (entry != nullptr) list.append(entry);
  }
  return list;
}

QList<vn::kit::KitBoxShadow> PexaPopupMenuBox::shadows() const {
  return {{.color = vn::kit::theme(this).popperShadow, .offset = QPointF(0, 4), .blurRadius = 6}};
}

int PexaPopupMenuBox::entryWidth(const QWidget* entry, int available) {
  return std::clamp(available, entry->minimumWidth(), std::max(entry->minimumWidth(), entry->maximumWidth()));
}

int PexaPopupMenuBox::entryHeight(const QWidget* entry, int width) {
  return entry->hasHeightForWidth() ? entry->heightForWidth(width) : entry->sizeHint().height();
}

int PexaPopupMenuBox::frameWidth() const {
  const MinMaxSize limits(_options.maxWidth, _options.minWidth, _options.width);
  double width = 0;
  if (limits.width) {
    width = *limits.width;
  } else {
    int natural = 0;
    for (const QWidget* entry : entries()) natural = std::max(natural, entry->sizeHint().width());
    width = natural + 2 * kMenuBoxInset;
  }
  return int(std::round(std::clamp(width, limits.minWidth(), std::max(limits.minWidth(), limits.maxWidth()))));
}

int PexaPopupMenuBox::contentHeight(int width) const {
  const int available = std::max(0, width - 2 * kMenuBoxInset);
  int height = 0;
  for (const QWidget* entry : entries()) height += entryHeight(entry, entryWidth(entry, available));
  return height;
}

QSize PexaPopupMenuBox::sizeHint() const {
  const int width = frameWidth();
  return {width, contentHeight(width) + 2 * kMenuBoxInset};
}

void PexaPopupMenuBox::resizeEvent(QResizeEvent*) {
  const int available = std::max(0, width() - 2 * kMenuBoxInset);
  int y = kMenuBoxInset;
  for (QWidget* entry : entries()) {
    const int width = _options.child == entry && !_options.width ? std::min(available, entry->sizeHint().width())
                                                                 : entryWidth(entry, available);
    const int height = entryHeight(entry, width);
    entry->setGeometry(kMenuBoxInset, y, width, height);
    y += height;
  }
}

bool PexaPopupMenuBox::event(QEvent* event) {
  // An entry's size changed: the frame follows (and the menu's entry with it).
  if (event->type() == QEvent::LayoutRequest) {
    updateGeometry();
    resizeEvent(nullptr);
  }
  return QWidget::event(event);
}

void PexaPopupMenuBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  vn::kit::fillRoundedRect(painter, rect(), kRadius, theme.bg5);
  vn::kit::strokeRoundedRect(painter, rect(), kRadius, theme.border1, kBorder);
}
