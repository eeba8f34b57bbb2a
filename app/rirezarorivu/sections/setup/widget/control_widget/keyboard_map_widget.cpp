#include "keyboard_map_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "control_box.h"
#include "general_option_widgets.h"
#include "keyboard_map_view_model.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_box.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "setup_input.h"
#include "setup_section_widget.h"
#include "text/pexa_link.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using control_ui::colorText;
using control_ui::runTask;

// The small arrow at the end of the input.
QLabel* arrowLabel(const QWidget* context) {
  auto* arrow = new QLabel(u"\u25BE"_s);
  arrow->setObjectName(u"keyboardMapArrow"_s);
  arrow->setStyleSheet(u"color: %1; font-size: 12px; padding-right: 4px;"_s.arg(colorText(vn::kit::theme(context).text3)));
  arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
  return arrow;
}

}  // namespace

// --- KeyboardMapListItem

KeyboardMapListItem::KeyboardMapListItem(KeyboardMapViewModel& model, KeyboardMapType local, QWidget* parent)
    : QWidget(parent), _model(model), _local(local), _state(std::make_unique<SetupInputState>()) {
  const QWidget* context = parent != nullptr ? parent : this;
  const AppLocalizations& texts = getLocalizations(context);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* name = new QLabel(KeyboardMapViewModel::label(local, texts), this);
  name->setObjectName(u"keyboardMapName"_s);
  name->setFixedWidth(128);
  name->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(colorText(vn::kit::theme(context).text3)));
  layout->addWidget(name);
  SetupInput::Options input;
  input.readOnly = true;
  // Not enabled, so a tap goes to the menu around it; with the normal look.
  input.enabled = false;
  input.disabledLook = false;
  input.size = InputSize::middle;
  input.width = kInputWidth;
  input.suffix = arrowLabel(context);
  input.state = _state.get();
  _input = new SetupInput(input);
  _input->setObjectName(u"keyboardMapInput"_s);
  _input->setAttribute(Qt::WA_TransparentForMouseEvents);
  PexaPopupMenu::Options menu;
  menu.child = _input;
  menu.menuBuilder = [this] { return buildMenu(); };
  menu.offset = QPointF(0, 4);
  menu.width = kInputWidth;
  menu.height = 300;
  _menu = new PexaPopupMenu(std::move(menu), this);
  _menu->setObjectName(u"keyboardMapMenu"_s);
  _menu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  layout->addWidget(_menu);
  layout->addStretch(1);
  // The input exists once it is laid out: its text follows after the first frame.
  const QPointer<KeyboardMapListItem> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->refresh();
  });
}

KeyboardMapListItem::~KeyboardMapListItem() = default;

std::optional<KeyboardMapType> KeyboardMapListItem::current() const {
  const std::map<KeyboardMapType, KeyboardMapType> map = _model.keyboardMap();
  const auto found = map.find(_local);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

void KeyboardMapListItem::refresh() {
  const std::optional<KeyboardMapType> mac = current();
  const QString text = mac ? KeyboardMapViewModel::label(*mac, getLocalizations(this)) : QString();
  if (_input->text() != text) _state->setValue(text);
}

QWidget* KeyboardMapListItem::buildMenu() {
  const AppLocalizations& texts = getLocalizations(this);
  const std::optional<KeyboardMapType> selected = current();
  const QList<KeyboardMapModel> options = _model.keyboardMapOptions(texts);
  PexaPopupMenuBox::Options box;
  // As wide as the input, frame included.
  box.width = kInputWidth;
  box.maxWidth = kInputWidth;
  const double itemWidth = kInputWidth - 2 * (PexaPopupMenuBox::kPadding + PexaPopupMenuBox::kBorder);
  for (const KeyboardMapModel& option : options) {
    const KeyboardMapType mac = option.type;
    PexaPopupMenuItem::Options item;
    auto* label = new QLabel(option.label);
    label->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(colorText(vn::kit::theme(this).text1)));
    item.child = label;
    item.selected = selected == mac;
    item.width = itemWidth;
    item.maxWidth = itemWidth;
    item.height = kItemHeight;
    item.onTap = [this, mac] { choose(mac); };
    auto* entry = new PexaPopupMenuItem(std::move(item));
    entry->setObjectName(u"keyboardMapOption"_s);
    box.children.append(entry);
  }
  auto* menu = new PexaPopupMenuBox(std::move(box));
  menu->setMaximumHeight(300);
  return menu;
}

void KeyboardMapListItem::choose(KeyboardMapType mac) {
  if (_menu != nullptr) _menu->hideOverlay();
  runTask(this, _model.updateKeyboardMapItem(_local, mac));
  GeneralOptionServices::current().track(QString::fromUtf16(control_ui::kPage), u"修改键盘映射"_s, QString());
  // A local key the map does not hold keeps its empty input: nothing was stored for it.
  if (current()) _state->setValue(KeyboardMapViewModel::label(mac, getLocalizations(this)));
}

// --- KeyboardMapWidget

KeyboardMapWidget::KeyboardMapWidget(KeyboardMapViewModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  setObjectName(u"keyboardMapWidget"_s);
  const QWidget* context = parent != nullptr ? parent : this;
  const AppLocalizations& texts = getLocalizations(context);
  auto* box = new ControlBox();
  box->setObjectName(u"keyboardMapBox"_s);
  // The label, the gap and the input, within the padding.
  box->setMaximumWidth(128 + 8 + KeyboardMapListItem::kInputWidth + 32);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(16, 12, 16, 12);
  rows->setSpacing(12);
  for (const KeyboardMapModel& row : _model.keyboardMapList(texts)) {
    auto* item = new KeyboardMapListItem(_model, row.type, box);
    _rows.append(item);
    rows->addWidget(item);
  }
  PexaLink::Options restore;
  restore.title = texts.recoverDefaultSetup();
  restore.onTap = [this] {
    QCoro::Task<> restoring = _model.recoverDefaultSetup();
    QCoro::connect(std::move(restoring), this, [this] { refresh(); });
  };
  _restore = new PexaLink(restore, box);
  _restore->setObjectName(u"keyboardMapRestore"_s);
  rows->addWidget(_restore, 0, Qt::AlignRight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetupSectionWidget::Options frame;
  frame.title = texts.keyboardMapTil();
  frame.subtitle = texts.keyboardMapDescWin();
  frame.child = box;
  layout->addWidget(new SetupSectionWidget(frame, this));
  connect(&_model, &KeyboardMapViewModel::changed, this, &KeyboardMapWidget::refresh);
}

KeyboardMapListItem* KeyboardMapWidget::rowOf(KeyboardMapType local) const {
  for (KeyboardMapListItem* row : _rows) {
    if (row->local() == local) return row;
  }
  return nullptr;
}

void KeyboardMapWidget::refresh() {
  for (KeyboardMapListItem* row : _rows) row->refresh();
}
