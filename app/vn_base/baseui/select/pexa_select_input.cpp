#include "pexa_select_input.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "input/pexa_input.h"
#include "kit/kit_theme.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_box.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "select/select_arrow_p.h"
#include "time_source.h"

namespace {

constexpr int kOptionRowGap = 8;
constexpr int kOptionRowHeight = 40;
constexpr double kOptionLabelSize = 14;

// Keeps taps on a menu row's badge from reaching the row.
class SelectBadgeBox final : public QWidget {
 public:
  SelectBadgeBox(QWidget* badge, QWidget* parent) : QWidget(parent), _badge(badge) {
    badge->setParent(this);
    badge->move(0, 0);
    badge->show();
    setCursor(Qt::ArrowCursor);
  }
  QSize sizeHint() const override { return _badge->sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent*) override { _badge->setGeometry(rect()); }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

 private:
  QWidget* _badge;
};

// One row of the select's menu: the option's icon, its label taking the remaining width, and its
// badge, with gaps of 8.
class SelectOptionRow final : public QWidget {
 public:
  SelectOptionRow(const PexaSelectInputTypeModel& option, QWidget* parent = nullptr)
      : QWidget(parent), _label(option.label) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (option.icon) _icon = option.icon();
    if (_icon != nullptr) {
      _icon->setParent(this);
      _icon->show();
    }
    if (option.badge) {
      if (QWidget* badge = option.badge()) _badge = new SelectBadgeBox(badge, this);
    }
  }

  QSize sizeHint() const override {
    int width = vn::kit::textWidth(labelFont(), _label);
    int height = QFontMetricsF(labelFont()).height();
    for (const QWidget* part : {_icon, _badge}) {
      if (part == nullptr) continue;
      width += part->sizeHint().width() + kOptionRowGap;
      height = std::max(height, part->sizeHint().height());
    }
    return {width, height};
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (_icon != nullptr) {
      const QSize size = _icon->sizeHint();
      _icon->setGeometry(0, (height() - size.height()) / 2, size.width(), size.height());
    }
    if (_badge != nullptr) {
      const QSize size = _badge->sizeHint();
      _badge->setGeometry(width() - size.width(), (height() - size.height()) / 2, size.width(), size.height());
    }
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int left = _icon != nullptr ? _icon->sizeHint().width() + kOptionRowGap : 0;
    const int right = _badge != nullptr ? _badge->sizeHint().width() + kOptionRowGap : 0;
    const QRectF area(left, 0, std::max(0, width() - left - right), height());
    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(vn::kit::theme(this).text1);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(_label, Qt::ElideRight, area.width()));
  }

 private:
  QFont labelFont() const { return vn::kit::font(this, kOptionLabelSize); }

  QString _label;
  QWidget* _icon = nullptr;
  QWidget* _badge = nullptr;
};

}  // namespace

PexaSelectInput::PexaSelectInput(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  // Only code gives the select the focus: a press on it must not close its own menu.
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  _field = new PexaInput({.prefix = _options.prefix});
  _menu = new PexaPopupMenu({.child = _field,
                             .menuBuilder = [this] { return buildMenu(); },
                             .offset = _options.offset,
                             .targetAnchor = _options.targetAnchor,
                             .followerAnchor = _options.followerAnchor,
                             .onShow = [this] { setMenuOpen(true); },
                             .onHide = [this] { setMenuOpen(false); }});
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(_menu);
  applyField();
  scheduleFirstChoice();
}

PexaSelectInput::~PexaSelectInput() = default;

void PexaSelectInput::setOptions(Options options) {
  // A list handed over anew counts as new even when its options are equal: the owner rebuilt it,
  // and the first choice runs again. The list of options() handed back is the same list.
  const bool newList = !options.options.isSharedWith(optionList());
  // The field deletes a prefix it no longer shows.
  _options = std::move(options);
  PexaPopupMenu::Options menu = _menu->options();
  menu.offset = _options.offset;
  menu.targetAnchor = _options.targetAnchor;
  menu.followerAnchor = _options.followerAnchor;
  _menu->setOptions(std::move(menu));
  applyField();
  if (newList) scheduleFirstChoice();
}

QWidget* PexaSelectInput::arrow() const { return _arrow.data(); }

void PexaSelectInput::applyField() {
  if (!optionList().isEmpty() && !_arrow) {
    _arrow = new SelectArrow([this] { open(); });
    _arrow->setOpen(_menuOpen);
  }
  QWidget* suffix = optionList().isEmpty() ? nullptr : _arrow.data();
  _field->setOptions({.prefix = _options.prefix,
                      .suffix = suffix,
                      .placeholder = _options.placeholder,
                      .readOnly = true,
                      .enabled = false,
                      .enabledStyle = _options.enabledStyle,
                      .showClear = false,
                      .onTap = [this] { open(); },
                      .size = _options.size});
}

void PexaSelectInput::open() {
  if (_options.enabledStyle) return;
  if (hasFocus()) clearFocus();
  if (optionList().isEmpty()) {
    _menu->hideOverlay();
    return;
  }
  measure();
  _openTimer = vn::toolkit::singleShot(10, [this] {
    _openTimer.reset();
    _menu->toggleOverlay();
  });
}

void PexaSelectInput::hideOverlay() { _menu->hideOverlay(); }

void PexaSelectInput::measure() {
  const double width = _field->width();
  if (width != _popupWidth) _popupWidth = width;
}

void PexaSelectInput::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  measure();
  _menu->hideOverlay();
}

QWidget* PexaSelectInput::buildMenu() {
  QList<QWidget*> rows;
  for (const PexaSelectInputTypeModel& option : optionList()) {
    rows.append(new PexaPopupMenuItem({.child = new SelectOptionRow(option),
                                       .onTap =
                                           [this, option] {
                                             selectVerifyType(option, true);
                                             _menu->hideOverlay();
                                             setFocus(Qt::OtherFocusReason);
                                           },
                                       .selected = option.value == _selectedValue,
                                       .maxWidth = kMenuMaxWidth,
                                       .height = kOptionRowHeight}));
  }
  return new PexaPopupMenuBox({.children = rows, .width = std::min(_popupWidth, kMenuMaxWidth),
                               .maxWidth = kMenuMaxWidth});
}

void PexaSelectInput::scheduleFirstChoice() {
  if (_firstChoicePending) return;
  _firstChoicePending = true;
  // After the current event, as after the first frame that shows the options.
  QMetaObject::invokeMethod(
      this,
      [this] {
        _firstChoicePending = false;
        firstChoice();
      },
      Qt::QueuedConnection);
}

void PexaSelectInput::firstChoice() {
  if (optionList().isEmpty()) return;
  const auto chosen = std::find_if(optionList().cbegin(), optionList().cend(),
                                   [](const PexaSelectInputTypeModel& option) { return option.isDefault; });
  if (chosen == optionList().cend() && !_options.pickFirstWithoutDefault) {
    _field->setValue(QString());
    _selectedValue.clear();
    return;
  }
  const PexaSelectInputTypeModel option = chosen != optionList().cend() ? *chosen : optionList().front();
  selectVerifyType(option, _options.isTriggerOnChangedFirst);
}

void PexaSelectInput::selectVerifyType(const PexaSelectInputTypeModel& option, bool isTriggerOnChanged) {
  if (option.disabled) {
    if (isTriggerOnChanged && _options.onSelectDisableOption) {
      const std::function<void(const PexaSelectInputTypeModel&)> report = _options.onSelectDisableOption;
      report(option);
    }
    return;
  }
  QPointer<PexaSelectInput> alive(this);
  _field->setValue(option.label);
  if (isTriggerOnChanged && _options.onChanged) {
    const std::function<void(const QString&)> changed = _options.onChanged;
    changed(option.value);
  }
  if (!alive) return;
  _selectedValue = option.value;
}

void PexaSelectInput::setMenuOpen(bool open) {
  if (_menuOpen == open) return;
  _menuOpen = open;
  if (_arrow) _arrow->setOpen(open);
}
