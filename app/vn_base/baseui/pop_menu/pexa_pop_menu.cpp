#include "pop_menu/pexa_pop_menu.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>

#include <cmath>

#include "k_color.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "popover/pexa_popover_container.h"
#include "tooltip/pexa_smart_tooltip_text.h"

namespace {

constexpr int kPopMenuPadding = 8;
constexpr double kPopMenuRowRadius = 6;

}  // namespace

// A standard row: the title on one line (the whole title as a tooltip when it is cut), tinted
// under the pointer.
class PopMenuRowWidget final : public QWidget {
 public:
  PopMenuRowWidget(PexaPopMenu* menu, int index, const QString& title, QSize size, bool useOnTapDown)
      : QWidget(nullptr), _menu(menu), _index(index) {
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPopMenuPadding, 0, 0, 0);
    _title = new PexaSmartTooltipText({.text = title, .style = vn::kit::KitTextLook{.size = 14}}, this);
    layout->addWidget(_title, 1, Qt::AlignVCenter);
    auto* interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
    interaction->onEnter = [this](QEvent*) { _menu->setHoverIndex(_index); };
    interaction->onExit = [this](QEvent*) {
      if (_menu->hoverIndex() == _index) _menu->setHoverIndex(-1);
    };
    if (useOnTapDown) {
      interaction->onPress = [this](QEvent*) { _menu->_onCallback(_index); };
    } else {
      interaction->onTap = [this] { _menu->_onCallback(_index); };
    }
  }

  PexaSmartTooltipText* title() const { return _title; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool hovered = _menu->hoverIndex() == _index;
    const QColor fill = hovered ? KColor::pexablueLight() : vn::kit::theme(this).bg5;
    vn::kit::fillRoundedRect(painter, QRectF(rect()), kPopMenuRowRadius, fill);
  }

 private:
  PexaPopMenu* _menu;
  int _index;
  PexaSmartTooltipText* _title = nullptr;
};

PexaPopMenu::PexaPopMenu(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QWidget();
  auto* padding = new QVBoxLayout(inner);
  padding->setContentsMargins(kPopMenuPadding, kPopMenuPadding, kPopMenuPadding, kPopMenuPadding);
  padding->setSpacing(0);
  inner->setMaximumHeight(int(std::lround(_options.maxHeight)));

  if (_options.menuWidget) {
    if (QWidget* body = _options.menuWidget(inner)) padding->addWidget(body);
  } else {
    _list = new QScrollArea(inner);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setWidgetResizable(true);
    _list->viewport()->setAutoFillBackground(false);
    auto* rows = new QWidget();
    rows->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QSize rowSize(int(std::lround(_options.popMenuWidth)) - 2 * kPopMenuPadding, int(std::lround(_options.itemHeight)));
    for (int i = 0; i < _options.items.size(); ++i) {
      const PopMenuRowData& data = _options.items.at(i);
      if (data.content) {
        QWidget* content = data.content(rows);
        column->addWidget(content);
        _rows.append(nullptr);
        continue;
      }
      auto* row = new PopMenuRowWidget(this, i, data.title, rowSize, _options.useOnTapDown);
      column->addWidget(row);
      _rows.append(row);
    }
    column->addStretch();
    _list->setWidget(rows);
    // The scroll area fills what it is given; the rows' rounded corners must show the frame.
    rows->setAutoFillBackground(false);
    padding->addWidget(_list);
  }
  outer->addWidget(new PexaPopoverContainer(_options.popMenuWidth, inner, this));
}

PexaPopMenu::~PexaPopMenu() = default;

QWidget* PexaPopMenu::row(int index) const { return index >= 0 && index < _rows.size() ? _rows.at(index) : nullptr; }

void PexaPopMenu::setHoverIndex(int index) {
  if (_hoverIndex == index) return;
  const int old = _hoverIndex;
  _hoverIndex = index;
  if (QWidget* before = row(old)) before->update();
  if (QWidget* now = row(index)) now->update();
}

void PexaPopMenu::_onCallback(int index) {
  // Copied first: the callback closes the menu, which deletes this widget after the event.
  const std::function<void(int)> callback = _options.callback;
  const std::function<void(int)> itemTap = _options.itemTap;
  if (callback) callback(index);
  if (itemTap) itemTap(index);
}
