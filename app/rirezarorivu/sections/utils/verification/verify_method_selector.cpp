#include "verify_method_selector.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "icon/glyph_icon.h"
#include "get_code_control.h"
#include "input/pexa_input.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "tap_area.h"

namespace {

constexpr int kSelectArrowGlyph = 0xE645;
constexpr int kMenuItemHeight = 40;
constexpr int kMenuMaxHeight = 300;

// Lies over the whole field, arrow included, and takes its presses: the menu's own tap on its
// target would otherwise toggle the menu behind the owner's back.
class SelectorTapArea final : public TapArea {
 public:
  SelectorTapArea(std::function<void()> onTap, QWidget* field) : TapArea(std::move(onTap), field) {
    field->installEventFilter(this);
    setGeometry(field->rect());
    raise();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) setGeometry(static_cast<QWidget*>(watched)->rect());
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::Show) raise();
    return false;
  }
};

}  // namespace

VerifyMethodSelector::VerifyMethodSelector(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto request = [this] {
    if (_options.onOpenRequested) _options.onOpenRequested();
  };
  _arrow = new GlyphIcon({.icon = PexaIconData(kSelectArrowGlyph), .size = 16});
  PexaInput::Options fieldOptions;
  fieldOptions.readOnly = true;
  fieldOptions.width = kWidth;
  fieldOptions.size = InputSize::largest;
  fieldOptions.suffix = _arrow;
  _field = new PexaInput(std::move(fieldOptions));
  new SelectorTapArea(request, _field);
  _menu = new PexaPopupMenu(
      {.child = _field, .menuBuilder = [this] { return buildMenu(); }, .targetAnchor = {0, 1}, .followerAnchor = {0, 0}},
      this);
  layout->addWidget(_menu);
  setFixedWidth(kWidth + 2 * VerificationCodeRow::kRing);
}

VerifyMethodSelector::~VerifyMethodSelector() = default;

void VerifyMethodSelector::setMethods(QList<VerifyMethodModel> methods, VerifyMethod selected) {
  _methods = std::move(methods);
  _selected = selected;
}

void VerifyMethodSelector::setLabel(const QString& label) { _field->setValue(label); }

QString VerifyMethodSelector::label() const { return _field->text(); }

void VerifyMethodSelector::setArrowVisible(bool visible) { _arrow->setVisible(visible); }

void VerifyMethodSelector::showMenu() { _menu->showOverlay(); }

void VerifyMethodSelector::hideMenu() { _menu->hideOverlay(); }

QWidget* VerifyMethodSelector::buildMenu() {
  auto* box = new QWidget;
  const int width = _field->width();
  box->setFixedWidth(width);
  box->setMaximumHeight(kMenuMaxHeight);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const VerifyMethodModel& model : _methods) {
    const VerifyMethod method = model.method;
    column->addWidget(new PexaPopupMenuItem({.child = new QLabel(model.label),
                                             .onTap =
                                                 [this, method] {
                                                   if (_options.onItemTapped) _options.onItemTapped(method);
                                                 },
                                             .selected = method == _selected,
                                             .width = double(width),
                                             .maxWidth = double(width),
                                             .height = kMenuItemHeight}));
  }
  // An empty list still opens: a box of no height.
  if (_methods.isEmpty()) box->setFixedHeight(1);
  return box;
}
