#include "pop_menu/pexa_button_pop_menu.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include "hover/hover_image_button.h"
#include "icon/pexa_icon_data.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "popover/pexa_popover_container.h"

namespace {

constexpr int kButtonMenuRowHeight = 36;
constexpr int kButtonMenuTextWidth = 214;
constexpr int kButtonMenuTextMargin = 12;

// The title in text1 followed by the description in text3, size 12, on one line in a 214-wide box,
// cut with an ellipsis at the end of the line.
class TextPair final : public QWidget {
 public:
  TextPair(QString title, QString desc, QWidget* parent) : QWidget(parent), _title(std::move(title)), _desc(std::move(desc)) {
    setFixedWidth(kButtonMenuTextWidth);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    painter.setFont(vn::kit::font(this, 12));
    const QFontMetricsF metrics(painter.font());
    const double room = width();
    const double titleWidth = metrics.horizontalAdvance(_title);
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    if (titleWidth + metrics.horizontalAdvance(_desc) <= room) {
      painter.setPen(colors.text1);
      painter.drawText(QPointF(0, baseline), _title);
      painter.setPen(colors.text3);
      painter.drawText(QPointF(titleWidth, baseline), _desc);
      return;
    }
    if (titleWidth >= room - metrics.horizontalAdvance(QString(QChar(0x2026)))) {
      painter.setPen(colors.text1);
      painter.drawText(QPointF(0, baseline), metrics.elidedText(_title, Qt::ElideRight, room));
      return;
    }
    painter.setPen(colors.text1);
    painter.drawText(QPointF(0, baseline), _title);
    painter.setPen(colors.text3);
    painter.drawText(QPointF(titleWidth, baseline), metrics.elidedText(_desc, Qt::ElideRight, room - titleWidth));
  }

 private:
  QString _title;
  QString _desc;
};

}  // namespace

class ButtonMenuRow final : public QWidget {
 public:
  ButtonMenuRow(PexaButtonPopMenu* menu, int index, const PexaButtonPopMenuItem& item) : _menu(menu), _index(index) {
    setFixedHeight(kButtonMenuRowHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* text = new TextPair(item.title, item.desc, this);
    layout->addSpacing(kButtonMenuTextMargin);
    layout->addWidget(text);
    layout->addSpacing(kButtonMenuTextMargin);
    layout->addStretch();
    if (item.closable) {
      const PexaThemeExtension& colors = vn::kit::theme(menu);
      _close = new HoverImageButton({.onTap = [this] { _menu->select(_index, true); },
                                     .icon = PexaGlyphs::close(),
                                     .size = 14,
                                     .color = colors.text3,
                                     .hoverColor = colors.danger},
                                    this);
      layout->addWidget(_close, 0, Qt::AlignVCenter);
    }
    if (!item.isActive()) return;
    auto* interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
    interaction->onEnter = [this](QEvent*) { _menu->_handleMouseEnter(_index); };
    interaction->onExit = [this](QEvent*) { _menu->_handleMouseExit(); };
    interaction->onTap = [this] { _menu->select(_index, false); };
  }

  QWidget* closeButton() const { return _close; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (_menu->hoverIndex() != _index) return;
    QPainter painter(this);
    QColor tint = vn::kit::theme(this).primaryLight;
    tint.setAlphaF(0.1);
    painter.fillRect(rect(), tint);
  }

 private:
  PexaButtonPopMenu* _menu;
  int _index;
  QWidget* _close = nullptr;
};

PexaButtonPopMenu::PexaButtonPopMenu(QList<PexaButtonPopMenuItem> items, Callback callback, double width,
                                     QWidget* parent)
    : QWidget(parent), _items(std::move(items)), _callback(std::move(callback)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* list = new QWidget();
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(0);
  for (int i = 0; i < _items.size(); ++i) {
    auto* row = new ButtonMenuRow(this, i, _items.at(i));
    column->addWidget(row);
    _rows.append(row);
  }
  column->addStretch();
  outer->addWidget(new PexaPopoverContainer(width, list, this));
}

PexaButtonPopMenu::~PexaButtonPopMenu() = default;

QWidget* PexaButtonPopMenu::closeButton(int index) const {
  auto* row = static_cast<ButtonMenuRow*>(this->row(index));
  return row != nullptr ? row->closeButton() : nullptr;
}

void PexaButtonPopMenu::_handleMouseEnter(int index) {
  if (_hoverIndex == index) return;
  _hoverIndex = index;
  for (QWidget* row : _rows) row->update();
}

void PexaButtonPopMenu::_handleMouseExit() {
  if (_hoverIndex == -1) return;
  _hoverIndex = -1;
  for (QWidget* row : _rows) row->update();
}

void PexaButtonPopMenu::select(int index, bool isClose) {
  // Copied: the callback closes the menu and this widget goes after the event.
  const Callback callback = _callback;
  const PexaButtonPopMenuItem item = _items.at(index);
  if (callback) callback(item, isClose);
}
