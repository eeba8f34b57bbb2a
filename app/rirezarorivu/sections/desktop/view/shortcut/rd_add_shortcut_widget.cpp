#include "rd_add_shortcut_widget.h"

#include <QtCore/QSizeF>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "icon/pexa_icon_data.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "rd_keyboard_key_button_widget.h"
#include "rd_keyboard_landscape_vm.h"
#include "rd_keyboard_list_vm.h"
#include "rd_keyboard_portrait_vm.h"
#include "rd_portrait_keyboard_flex_rows_widget.h"
#include "rd_selected_key_preview_widget.h"
#include "rd_shortcut_view_services.h"
#include "remote_desktop_vm.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {


bool isMouseButtonCode(qint64 code) { return RdKeyboardShortcutModel::isMouseCode(code); }

}  // namespace

// ---- Key picker.

RdPortraitKeyboardAddShortcutWidget::RdPortraitKeyboardAddShortcutWidget(std::shared_ptr<RemoteDesktopVM> viewModel,
                                                                         SelectionChanged onKeySelectionChanged,
                                                                         bool landscape, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)), _onKeySelectionChanged(std::move(onKeySelectionChanged)) {
  const SystemType platform = _viewModel ? _viewModel->expressPlatform().value_or(SystemType::windows) : SystemType::windows;
  QList<QList<RdKeyboardRowModel>> pages;
  if (landscape) {
    pages.append(RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(platform, false, true));
  } else {
    pages = RdKeyboardPortraitVM::getPortraitCustomKeyboardData(platform);
    RdKeyboardRowModel first;
    for (const auto& button : RdKeyboardListVM::getCombinationsKeyButtonList()) first.keys.append(button);
    for (const auto& button : RdKeyboardListVM::getMouseKeyButtonList()) first.keys.append(button);
    if (!pages.isEmpty()) pages.first().prepend(first);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 0);
  layout->setSpacing(0);
  const std::optional<double> fontSize = rdShortcutFontSize(this) == 10 ? std::optional<double>(10) : std::nullopt;
  for (const auto& rows : std::as_const(pages)) {
    RdPortraitKeyboardFlexRowsWidget::Options options;
    options.rows = rows;
    options.rowMargin = QMargins(0, 2, 0, 2);
    options.keyBuilder = [this, fontSize](QWidget* keyParent, const RdKeyboardKeyButtonModel& button) -> QWidget* {
      RdKeyboardKeyButtonWidget::Options key;
      key.buttonModel = button;
      key.selectable = true;
      key.isSelected = _viewModel && _viewModel->isSelectedKeyForCreateShortcut(button);
      key.margin = QMargins(2, 2, 2, 2);
      key.fontSize = fontSize;
      key.selectedBackgroundColor = rdShortcutBlue();
      key.selectedForegroundColor = Qt::white;
      key.enableLongPressRepeat = false;
      key.onSelectionChange = [this, button](bool selected) {
        return _onKeySelectionChanged ? _onKeySelectionChanged(button, selected) : false;
      };
      auto* widget = new RdKeyboardKeyButtonWidget(key, keyParent);
      _keys.append(widget);
      return widget;
    };
    layout->addWidget(new RdPortraitKeyboardFlexRowsWidget(options, this), 1);
  }
  if (_viewModel) _changed = connect(_viewModel.get(), &RemoteDesktopVM::changed, this, [this] { _refreshSelection(); });
}

RdPortraitKeyboardAddShortcutWidget::~RdPortraitKeyboardAddShortcutWidget() { disconnect(_changed); }

RdKeyboardKeyButtonWidget* RdPortraitKeyboardAddShortcutWidget::key(qint64 code) const {
  for (RdKeyboardKeyButtonWidget* widget : _keys) {
    if (widget->options().buttonModel.vkCode() == code) return widget;
  }
  return nullptr;
}

void RdPortraitKeyboardAddShortcutWidget::_refreshSelection() {
  for (RdKeyboardKeyButtonWidget* widget : std::as_const(_keys)) {
    const bool selected = _viewModel && _viewModel->isSelectedKeyForCreateShortcut(widget->options().buttonModel);
    if (widget->options().isSelected == selected && widget->isSelected() == selected) continue;
    RdKeyboardKeyButtonWidget::Options options = widget->options();
    options.isSelected = selected;
    widget->setOptions(options);
  }
}

// ---- The page.

// The page's listener of the desktop connection: anything but connected closes it.
class RdAddShortcutWidget::ConnectionWatch final : public IPluginMgrStateListener {
 public:
  explicit ConnectionWatch(RdAddShortcutWidget* page) : _page(page) {}
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>&) override {
    if (state != PluginState::success && _page) _page->_close();
  }

 private:
  QPointer<RdAddShortcutWidget> _page;
};

RdAddShortcutWidget::RdAddShortcutWidget(std::shared_ptr<RemoteDesktopVM> session, std::function<void()> close,
                                         QWidget* parent)
    : QWidget(parent), _session(std::move(session)), _closePage(std::move(close)) {
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget(this);
  bar->setFixedHeight(48);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(8, 0, 8, 0);
  _back = new QPushButton(QString(QChar(0xE67E)), bar);
  QFont glyphFont(u"PexaIcon"_s);
  glyphFont.setPixelSize(20);
  _back->setFont(glyphFont);
  _back->setFlat(true);
  _back->setFixedSize(40, 40);
  _back->setCursor(Qt::PointingHandCursor);
  connect(_back, &QPushButton::clicked, this, [this] { _onBackPressed(); });
  _title = new QLabel(texts.shortcutAddShortcut(), bar);
  QFont titleFont = _title->font();
  titleFont.setPixelSize(16);
  titleFont.setWeight(QFont::Medium);
  _title->setFont(titleFont);
  _title->setAlignment(Qt::AlignCenter);
  _save = new QPushButton(texts.save(), bar);
  QFont saveFont = _save->font();
  saveFont.setPixelSize(14);
  _save->setFont(saveFont);
  _save->setFlat(true);
  connect(_save, &QPushButton::clicked, this, [this] {
    if (canSave()) _onSavePressed();
  });
  barLayout->addWidget(_back);
  barLayout->addWidget(_title, 1);
  barLayout->addWidget(_save);
  column->addWidget(bar);

  auto* body = new QWidget(this);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(16, 0, 16, 0);
  bodyLayout->setSpacing(0);
  auto* counter = new QLabel(u"1/5"_s);
  QFont counterFont = counter->font();
  counterFont.setPixelSize(14);
  counter->setFont(counterFont);
  PexaInput::Options field;
  field.placeholder = texts.shortcutInputNameHint();
  field.maxLength = kNameLimit;
  field.suffix = counter;
  field.onChanged = [this](const QString& text) { _shortcutName = text; };
  _name = new PexaInput(field, body);
  bodyLayout->addWidget(_name);
  bodyLayout->addSpacing(24);
  RdSelectedKeyPreviewWidget::Options preview;
  preview.height = 44;
  preview.padding = QMargins(12, 0, 12, 0);
  _preview = new RdSelectedKeyPreviewWidget(preview, body);
  bodyLayout->addWidget(_preview);
  bodyLayout->addSpacing(1);
  auto* scroll = new QScrollArea(body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  _keyboardPanel = new QWidget;
  _keyboardPanel->setObjectName(u"shortcutKeyboardPanel"_s);
  auto* panelLayout = new QVBoxLayout(_keyboardPanel);
  panelLayout->setContentsMargins(0, 0, 0, 8);
  scroll->setWidget(_keyboardPanel);
  bodyLayout->addWidget(scroll, 1);
  column->addWidget(body, 1);

  if (_session) {
    _watch = std::make_shared<ConnectionWatch>(this);
    VNPluginMgr::share().addWeakListener(_watch, PluginType::desktop, _session->remoteId);
    _changed = connect(_session.get(), &RemoteDesktopVM::changed, this, [this] { _refresh(); });
  }
  if (PexaTheme* look = PexaTheme::maybeOf(this)) connect(look, &PexaTheme::themeChanged, this, [this] { _refresh(); });
  _buildPicker();
  _refresh();
}

RdAddShortcutWidget::~RdAddShortcutWidget() {
  disconnect(_changed);
  if (_session) {
    VNPluginMgr::share().removeWeakListener(_watch, PluginType::desktop, _session->remoteId);
    _session->setSelectedKeysForCreateShortcut({});
  }
}

bool RdAddShortcutWidget::canSave() const {
  if (!_session) return false;
  const auto& keys = _session->selectedKeysForCreateShortcut;
  return keys.size() >= 2 || (keys.size() == 1 && isMouseButtonCode(keys.first().vkCode()));
}

void RdAddShortcutWidget::_refresh() {
  const bool enabled = canSave();
  _save->setEnabled(enabled);
  const QColor muted = PexaThemeFunction::theme(this).text4;
  _save->setStyleSheet(u"QPushButton { border: none; background: transparent; color: "_s +
                       (enabled ? rdShortcutBlue() : muted).name(QColor::HexArgb) + u"; }"_s);
  RdSelectedKeyPreviewWidget::Options preview = _preview->options();
  preview.keys = _session ? _session->selectedKeysForCreateShortcut : QList<RdKeyboardKeyButtonModel>();
  preview.backgroundColor = PexaThemeFunction::theme(this).bg3;
  _preview->setOptions(preview);
}

void RdAddShortcutWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if ((width() < kPortraitBelowWidth) != _portrait) _buildPicker();
}

void RdAddShortcutWidget::_buildPicker() {
  _portrait = width() < kPortraitBelowWidth;
  delete _picker;
  _picker = new RdPortraitKeyboardAddShortcutWidget(
      _session, [this](const RdKeyboardKeyButtonModel& button, bool selected) { return _handleSelectionChanged(button, selected); },
      !_portrait, _keyboardPanel);
  if (_session) _session->calculateAndUpdateCustomKeyboardHeight(QSizeF(window()->size()));
  if (_portrait) {
    // Two pages of the keys' height each; the keyboard area scrolls when the page is shorter.
    const double keysHeight = _session ? std::max(0.0, _session->customKeyboardKeysHeight()) : 0;
    _picker->setFixedHeight(int(std::lround(2 * keysHeight)));
  } else {
    _picker->setMinimumHeight(300);
  }
  _keyboardPanel->layout()->addWidget(_picker);
}

bool RdAddShortcutWidget::_handleSelectionChanged(const RdKeyboardKeyButtonModel& button, bool selected) {
  if (!_session) return false;
  if (!selected) {
    _session->removeSelectedKeyForCreateShortcut(button);
    return true;
  }
  const auto& keys = _session->selectedKeysForCreateShortcut;
  const bool newIsMouse = isMouseButtonCode(button.vkCode());
  const bool holdsKeyboardKey =
      std::any_of(keys.cbegin(), keys.cend(), [](const RdKeyboardKeyButtonModel& held) { return !isMouseButtonCode(held.vkCode()); });
  const bool holdsMouseKey =
      std::any_of(keys.cbegin(), keys.cend(), [](const RdKeyboardKeyButtonModel& held) { return isMouseButtonCode(held.vkCode()); });
  const AppLocalizations& texts = getLocalizations(this);
  if ((newIsMouse && holdsKeyboardKey) || (holdsMouseKey && !newIsMouse)) {
    RdShortcutViewServices::instance().toast(this, texts.shortcutMouseNotCombinable());
    return false;
  }
  if (keys.size() >= 4) {
    RdShortcutViewServices::instance().toast(this, texts.shortcutMaxCombination());
    return false;
  }
  if (_session->isSelectedKeyForCreateShortcut(button)) return true;
  _session->addSelectedKeyForCreateShortcut(button);
  return true;
}

void RdAddShortcutWidget::_onSavePressed() {
  if (!_session) return;
  RdKeyboardShortcutModel::KeyList keys;
  for (const auto& button : _session->selectedKeysForCreateShortcut) keys.append(button.sharedKeyModel());
  const ShortcutCreateResult result = _session->createShortcut(_shortcutName, keys);
  const AppLocalizations& texts = getLocalizations(this);
  if (const auto* made = std::get_if<ShortcutCreateSuccess>(&result)) {
    const QString chineseName = made->shortcut.getDisplayName(l10nZh());
    QPointer<QWidget> toastContext = parentWidget() ? parentWidget() : this;
    _close();
    _session->setSelectedKeysForCreateShortcut({});
    _shortcutName.clear();
    RdShortcutViewServices::instance().toast(toastContext, texts.addSuccessTip());
    RdShortcutViewServices::instance().trackEvent(u"快捷键_编辑_添加_保存"_s, chineseName);
    return;
  }
  QString message;
  switch (std::get<ShortcutCreateFailure>(result).reason) {
    case ShortcutCreateFailureReason::listFull: message = texts.shortcutListLengthLimit(); break;
    case ShortcutCreateFailureReason::nameExists: message = texts.shortcutNameExists(); break;
    case ShortcutCreateFailureReason::combinationExists: message = texts.shortcutCombinationExists(); break;
    case ShortcutCreateFailureReason::combinationEmpty: message = texts.shortcutCombinationEmpty(); break;
  }
  RdShortcutViewServices::instance().toast(this, message);
}

void RdAddShortcutWidget::_onBackPressed() {
  if (_session) _session->setSelectedKeysForCreateShortcut({});
  _shortcutName.clear();
  _close();
}

void RdAddShortcutWidget::_close() {
  if (_closed) return;
  _closed = true;
  if (_closePage) _closePage();
}
