/*
 * Shows the chosen contact in a read-only field and the offered methods in a popup menu. It
 * decides nothing itself: a press on the field raises onOpenRequested and a tapped entry raises
 * onItemTapped, and the owner answers with showMenu, hideMenu, setMethods or setLabel. The methods
 * and the selection are read when the menu is built, so they have to be set before it is shown.
 */
#include "verify_method_selector.h"

#include <QtCore/QEvent>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "icon/glyph_icon.h"
#include "get_code_control.h"
#include "input/pexa_input.h"
#include "kit/kit_theme.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "tap_area.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSelectArrowGlyph = 0xE645;
constexpr int kMenuItemHeight = 40;
// The kit's entry keeps 2 above and below its box; the rows themselves are 40 apart.
constexpr int kKitItemMargins = 4;
// Seven rows of 40 fit, 280 in all; an eighth would pass the limit.
constexpr int kMenuMaxHeight = 300;
constexpr double kArrowSize = 8;
constexpr QRgb kArrowColor = 0xFF4E5969;
// Elevation 8 in the kit's terms: a soft shadow of half-transparent black.
constexpr QRgb kMenuShadow = 0x7F000000;
constexpr int kMenuShadowBlur = 16;
constexpr int kMenuShadowOffset = 4;

// Lies over the whole field, arrow included, and takes its presses: the menu's own tap on its
// target would otherwise toggle the menu behind the owner's back.
class SelectorTapArea final : public TapArea {
 public:
  // A child of the field, which therefore deletes it. The filter on the field keeps it at the
  // field's size.
  SelectorTapArea(std::function<void()> onTap, QWidget* field) : TapArea(std::move(onTap), field) {
    field->installEventFilter(this);
    setGeometry(field->rect());
    raise();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) setGeometry(static_cast<QWidget*>(watched)->rect());
    // A child added or shown later could lie above this area and take its presses, so it moves
    // back to the top.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::Show) raise();
    // The events are only watched; the field still handles them.
    return false;
  }
};

}  // namespace

VerifyMethodSelector::VerifyMethodSelector(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Looks at the callback when the press comes, and an owner that set none is simply not told.
  auto request = [this] {
    if (_options.onOpenRequested) _options.onOpenRequested();
  };
  _arrow = new GlyphIcon({.icon = PexaIconData(kSelectArrowGlyph), .size = kArrowSize, .color = QColor::fromRgba(kArrowColor)});
  PexaInput::Options fieldOptions;
  fieldOptions.readOnly = true;
  fieldOptions.width = kWidth;
  fieldOptions.size = InputSize::largest;
  fieldOptions.suffix = _arrow;
  _field = new PexaInput(std::move(fieldOptions));
  new SelectorTapArea(request, _field);
  // The popup wraps the field as its child, which is why the layout gets the menu and not the
  // field. The builder runs anew for each build and so sees the current methods and width.
  _menu = new PexaPopupMenu(
      {.child = _field, .menuBuilder = [this] { return buildMenu(); }, .targetAnchor = {0, 1}, .followerAnchor = {0, 0}},
      this);
  layout->addWidget(_menu);
  // Leaves room for the ring on both sides of the field.
  setFixedWidth(kWidth + 2 * VerificationCodeRow::kRing);
  _field->installEventFilter(this);
}

// Handing the menu its own options again makes it call buildMenu once more. A closed menu needs
// nothing, since the width is read at the next build.
bool VerifyMethodSelector::eventFilter(QObject* watched, QEvent* event) {
  // An open menu is rebuilt at the field's new width.
  if (watched == _field && event->type() == QEvent::Resize && _menu->isShown()) _menu->setOptions(_menu->options());
  return QWidget::eventFilter(watched, event);
}

VerifyMethodSelector::~VerifyMethodSelector() = default;

// Stores the values only. Neither the field's text nor a menu that is already open changes with
// them.
void VerifyMethodSelector::setMethods(QList<VerifyMethodModel> methods, VerifyMethod selected) {
  _methods = std::move(methods);
  _selected = selected;
}

void VerifyMethodSelector::setLabel(const QString& label) { _field->setValue(label); }

QString VerifyMethodSelector::label() const { return _field->text(); }

void VerifyMethodSelector::setArrowVisible(bool visible) { _arrow->setVisible(visible); }

void VerifyMethodSelector::showMenu() { _menu->showOverlay(); }

void VerifyMethodSelector::hideMenu() { _menu->hideOverlay(); }

// The box is made without a parent and handed to the popup through the builder.
QWidget* VerifyMethodSelector::buildMenu() {
  auto* box = new QWidget;
  const int width = _field->width();
  box->setObjectName(u"verifyMethodMenu"_s);
  box->setFixedWidth(width);
  box->setMaximumHeight(kMenuMaxHeight);
  const QColor background = vn::kit::theme(this).bg2;
  // A plain child widget does not paint its palette's window colour unless this is set.
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, background);
  box->setPalette(palette);
  auto* shadow = new QGraphicsDropShadowEffect(box);
  shadow->setColor(QColor::fromRgba(kMenuShadow));
  shadow->setBlurRadius(kMenuShadowBlur);
  shadow->setOffset(0, kMenuShadowOffset);
  // The box takes ownership of the effect.
  box->setGraphicsEffect(shadow);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const VerifyMethodModel& model : _methods) {
    // Copied for the tap handler, which may run after setMethods has replaced the list.
    const VerifyMethod method = model.method;
    column->addWidget(new PexaPopupMenuItem({.child = new QLabel(model.label),
                                             .onTap =
                                                 [this, method] {
                                                   if (_options.onItemTapped) _options.onItemTapped(method);
                                                 },
                                             .selected = method == _selected,
                                             .width = double(width),
                                             .maxWidth = double(width),
                                             .height = kMenuItemHeight - kKitItemMargins,
                                             .backgroundColor = background}));
  }
  // An empty list still opens: a box of no height.
  if (_methods.isEmpty()) box->setFixedHeight(1);
  return box;
}
