/*
 * Shows the sensitive-process settings: a master check box and, while it is on, the process list,
 * the rule for code connections and the running alert. User actions go to the view model, whose
 * changed signal schedules a full rebuild from its values. The list, link and alert widgets get
 * their data and callbacks through constructors and don't know the view model. A rebuild drops
 * everything under `_content`, scroll position and open menu included, so state that must last
 * belongs in the view model. Work that could destroy the widget being clicked is put off to the
 * next event-loop turn.
 */
#include "sensitive_process_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSizePolicy>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "input/pexa_input.h"
#include "input/text_editing_controller.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_box.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "provider_scope.h"
#include "safe_setup_view_model.h"
#include "sensitive_process_view_model.h"
#include "setup_cells.h"
#include "setup_input.h"
#include "setup_sections.h"
#include "text/pexa_link.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kArrowDownGlyph = 0xE645;

QVBoxLayout* column(QWidget* owner, int spacing = 0) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

// Runs `action` after the current event, so a cell may be rebuilt from its own handler.
void later(QObject* owner, std::function<void()> action) {
  // The timer is bound to `owner`: if that object is deleted before the turn comes, the action is
  // dropped.
  QTimer::singleShot(0, owner, std::move(action));
}

}  // namespace

// --- SensitiveProcessListBodyWidget

SensitiveProcessListBodyWidget::SensitiveProcessListBodyWidget(const QStringList& processList,
                                                               std::function<void(const QString&)> onDelete,
                                                               QWidget* parent)
    : QScrollArea(parent) {
  setObjectName(u"sensitiveProcessListBody"_s);
  setFrameShape(QFrame::NoFrame);
  // A bar that is always present keeps the row width the same whether or not the list needs
  // scrolling.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  viewport()->setAutoFillBackground(false);
  auto* rows = new QWidget;
  rows->setAutoFillBackground(false);
  auto* layout = column(rows);
  layout->setContentsMargins(8, 2, 4, 2);
  for (const QString& name : processList) {
    auto* row = new SetupListItemWidget(
        name, SensitiveProcessListPanelWidget::kRowHeight,
        [onDelete, name] {
          if (onDelete) onDelete(name);
        },
        rows);
    row->setObjectName(u"sensitiveProcessRow"_s);
    row->setAccessibleName(name);
    layout->addWidget(row);
  }
  // Takes up the spare height, so a few rows stay together at the top instead of spreading over
  // the panel.
  layout->addStretch(1);
  // The scroll area takes ownership of `rows`. Qt wants the widget's layout set before this call,
  // so the rows are filled first.
  setWidget(rows);
}

// Scrolls the list while it can move and otherwise lets the event go on to the parent, so the page
// around it scrolls on once the list has reached its end.
void SensitiveProcessListBodyWidget::wheelEvent(QWheelEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  // Pixel deltas, when the device gives them, are used as they are; otherwise the wheel angle
  // serves as the distance in pixels.
  const int delta = event->pixelDelta().isNull() ? event->angleDelta().y() : event->pixelDelta().y();
  const bool up = delta > 0;
  // A purely sideways movement has delta 0 and is passed on too. When all rows fit, minimum equals
  // maximum and both directions leave the list.
  if ((up && bar->value() <= bar->minimum()) || (!up && bar->value() >= bar->maximum()) || delta == 0) {
    event->ignore();
    return;
  }
  // Positive delta means up, hence the minus. From value 50 with minimum 0, a delta of 120 gives
  // -70, held at 0; the next upward turn is then ignored above.
  bar->setValue(std::clamp(bar->value() - delta, bar->minimum(), bar->maximum()));
  event->accept();
}

// --- SensitiveProcessListPanelWidget

SensitiveProcessListPanelWidget::SensitiveProcessListPanelWidget(const QStringList& processList,
                                                                 std::function<void(const QString&)> onDelete,
                                                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"sensitiveProcessListPanel"_s);
  // The size is the same for the empty hint and the list, so adding the first process doesn't move
  // what stands beside or below.
  setFixedSize(kWidth, kHeight);
  auto* layout = column(this);
  // Leaves one pixel on each side for the border from paintEvent(); children are painted over
  // their parent and would cover it.
  layout->setContentsMargins(1, 1, 1, 1);
  // An empty list shows an example text and no scroll area; `onDelete` goes unused, as there is no
  // row to delete.
  if (processList.isEmpty()) {
    auto* hint = new QLabel(getLocalizations(parent != nullptr ? parent : this).sensitiveProcessExample(), this);
    hint->setObjectName(u"sensitiveProcessHint"_s);
    hint->setContentsMargins(11, 8, 8, 8);
    QPalette colours = hint->palette();
    colours.setColor(QPalette::WindowText, vn::kit::theme(this).text3);
    hint->setPalette(colours);
    layout->addWidget(hint, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
    return;
  }
  layout->addWidget(new SensitiveProcessListBodyWidget(processList, std::move(onDelete), this));
}

void SensitiveProcessListPanelWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(vn::kit::theme(this).grey3, 1));
  painter.setBrush(Qt::NoBrush);
  // The half-pixel inset puts the one-pixel line on whole pixels: centred on 0.5, it covers 0 to 1
  // instead of straddling the widget's edge, where half would be cut off.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// --- SensitiveProcessActionsWidget

SensitiveProcessActionsWidget::SensitiveProcessActionsWidget(std::function<void()> onAdd, std::function<void()> onClear,
                                                             QWidget* parent)
    : QWidget(parent) {
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  PexaLink::Options add;
  add.title = texts.sensitiveProcessAdd();
  add.onTap = std::move(onAdd);
  auto* addLink = new PexaLink(std::move(add), this);
  addLink->setObjectName(u"sensitiveProcessAdd"_s);
  // Beside the fixed-width list a narrow page leaves the links little room; a squeezed link would
  // show one glyph of its title, so each keeps its whole title.
  addLink->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  layout->addWidget(addLink);
  PexaLink::Options clear;
  clear.title = texts.sensitiveProcessClear();
  clear.onTap = std::move(onClear);
  auto* clearLink = new PexaLink(std::move(clear), this);
  clearLink->setObjectName(u"sensitiveProcessClear"_s);
  clearLink->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  layout->addWidget(clearLink);
}

// --- SensitiveProcessEditorWidget

SensitiveProcessEditorWidget::SensitiveProcessEditorWidget(const QStringList& processList, std::function<void()> onAdd,
                                                           std::function<void()> onClear,
                                                           std::function<void(const QString&)> onDelete, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"sensitiveProcessEditor"_s);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addWidget(new SensitiveProcessListPanelWidget(processList, std::move(onDelete), this), 0, Qt::AlignTop);
  layout->addWidget(new SensitiveProcessActionsWidget(std::move(onAdd), std::move(onClear), this), 0, Qt::AlignTop);
  // Absorbs the remaining width, so list and links stay together at the left.
  layout->addStretch(1);
}

// --- SensitiveRunningAlertWidget

SensitiveRunningAlertWidget::SensitiveRunningAlertWidget(bool value, std::function<void(bool current)> onChange,
                                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"sensitiveRunningAlert"_s);
  auto* layout = column(this);
  SetpCheckboxItemWidget::Options box;
  box.value = value;
  box.title = getLocalizations(parent != nullptr ? parent : this).sensitiveProcessClientRunningAlert();
  // Handed on unchanged. This widget stores no state of its own: a new value arrives with the new
  // instance made by the next rebuild.
  box.onChanged = std::move(onChange);
  auto* row = new SetpCheckboxItemWidget(std::move(box), this);
  row->setObjectName(u"sensitiveProcessClientRunningBox"_s);
  layout->addWidget(row);
}

// --- SensitiveProcessWidget

SensitiveProcessWidget::SensitiveProcessWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"sensitiveProcessWidget"_s);
  _viewModel = new SensitiveProcessViewModel(this, model, this);
  connect(_viewModel, &SensitiveProcessViewModel::changed, this, &SensitiveProcessWidget::scheduleRebuild);
  // The layout must exist before rebuild(), which adds `_content` to it.
  column(this);
  rebuild();
}

SensitiveProcessWidget::~SensitiveProcessWidget() = default;

// Merges changes: three signals within one handler set the flag once and cause one rebuild.
// Waiting a turn also lets the click handler that caused the change finish before its row is
// replaced.
void SensitiveProcessWidget::scheduleRebuild() {
  if (_rebuildPending) return;
  _rebuildPending = true;
  later(this, [this] {
    // Cleared before rebuilding, so a change signalled during the rebuild schedules another one
    // instead of being lost.
    _rebuildPending = false;
    rebuild();
  });
}

void SensitiveProcessWidget::rebuild() {
  // The menu belongs to the content about to be dropped, so an open one is closed while its owner
  // still exists.
  if (_ruleMenu) _ruleMenu->hideOverlay();
  if (_content != nullptr) {
    // The old content lives until the event loop deletes it; hidden, it takes no room in the
    // layout, so old and new don't show one above the other.
    _content->hide();
    _content->deleteLater();
  }
  const AppLocalizations& texts = getLocalizations(this);
  SensitiveProcessViewModel& vm = *_viewModel;
  _content = new QWidget(this);
  auto* layout = column(_content, 12);
  SetpCheckboxItemWidget::Options master;
  master.value = vm.isEnabled;
  master.title = texts.sensitiveProcessEnable();
  // A bare `this` is enough here, since the row is a descendant of this widget and is destroyed
  // with it.
  master.onChanged = [this](bool current) { _viewModel->toggleSensitiveProcess(current); };
  auto* masterRow = new SetpCheckboxItemWidget(std::move(master), _content);
  masterRow->setObjectName(u"sensitiveProcessEnableBox"_s);
  layout->addWidget(masterRow);
  // With the master switch off the details aren't built at all, rather than hidden; switching on
  // makes them from the view model's values.
  if (vm.isEnabled) {
    auto* details = new QWidget(_content);
    details->setObjectName(u"sensitiveProcessDetails"_s);
    auto* inner = column(details, 12);
    inner->setContentsMargins(kIndent, 0, 0, 0);
    const QPointer<SensitiveProcessWidget> self(this);
    inner->addWidget(new SensitiveProcessEditorWidget(
        vm.sensitiveProcessList(),
        [self] {
          // Picking starts after the link's click event is over. The guard is tested again inside,
          // as the widget may go away between the two turns.
          if (self) later(self, [self] {
            if (self) self->_viewModel->pickAndAddSensitiveProcess();
          });
        },
        [self] {
          // Called directly, unlike its neighbours; the rebuild that follows a change signal is
          // itself deferred, so the clicked link outlives its handler.
          if (self) self->_viewModel->clearSensitiveProcessList();
        },
        [self](const QString& name) {
          // The name is copied into the deferred action because the row that supplied it may be
          // gone when the action runs.
          if (self) later(self, [self, name] {
            if (self) self->_viewModel->deleteSensitiveProcess(name);
          });
        },
        details));
    inner->addWidget(buildAcceptCodeBlock(details));
    inner->addWidget(new SensitiveRunningAlertWidget(
        vm.isClientRunning,
        [self](bool current) {
          if (self) self->_viewModel->toggleClientRunning(current);
        },
        details));
    layout->addWidget(details);
  }
  // The local `layout` hides the method of that name, so `this->` is needed to reach the widget's
  // own layout.
  this->layout()->addWidget(_content);
}

// Builds the check box for connections by code and, while it is on, the rule selector with its
// menu. The caller gets a block already parented, to be placed in its layout.
QWidget* SensitiveProcessWidget::buildAcceptCodeBlock(QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(this);
  SensitiveProcessViewModel& vm = *_viewModel;
  auto* block = new QWidget(parent);
  block->setObjectName(u"sensitiveProcessAcceptCode"_s);
  auto* layout = column(block, 12);
  SetpCheckboxItemWidget::Options box;
  box.value = vm.isAcceptCodeRemote;
  box.title = texts.sensitiveProcessWhenCodeAccept();
  box.onChanged = [this](bool current) { _viewModel->toggleAcceptCodeRemote(current); };
  auto* row = new SetpCheckboxItemWidget(std::move(box), block);
  row->setObjectName(u"sensitiveProcessWhenCodeAcceptBox"_s);
  layout->addWidget(row);
  // Forgets the menu of the previous content before the early return, so with the box off no menu
  // is recorded.
  _ruleMenu = nullptr;
  if (!vm.isAcceptCodeRemote) return block;
  const QList<ProcessCheckRuleModel> rules = SafeSetupViewModel::processCheckRules(texts);
  const QString current = vm.acceptCodeRuleDropdownValue();
  // Starts from the first rule's label, so a stored value that matches no rule still shows a text;
  // with no rules the field is empty.
  QString label = rules.isEmpty() ? QString() : rules.first().label;
  for (const ProcessCheckRuleModel& rule : rules) {
    if (rule.value == current) label = rule.label;
  }
  SetupInput::Options selector;
  selector.readOnly = true;
  // Not a field to type in: presses reach the menu around it, on the text and on the arrow.
  selector.enabled = false;
  // Keeps the normal colours although the field is disabled, because the selector as a whole can
  // still be used.
  selector.disabledLook = false;
  selector.noHoverEffect = true;
  selector.width = kSelectorWidth;
  // The block is the controller's parent, so each rebuild frees it together with the field.
  selector.controller = new TextEditingController(label, block);
  GlyphIcon::Options arrow;
  arrow.icon = PexaIconData(kArrowDownGlyph);
  arrow.size = 12;
  arrow.themeColor = [](const PexaThemeExtension& palette) { return palette.text2; };
  selector.suffix = new GlyphIcon(std::move(arrow));
  auto* input = new SetupInput(std::move(selector));
  input->setObjectName(u"sensitiveProcessRuleSelector"_s);
  input->setToolTip(label);
  // A label longer than the field shows its beginning.
  if (QLineEdit* line = input->field() != nullptr ? input->field()->lineEdit() : nullptr) line->setCursorPosition(0);
  input->setFixedWidth(kSelectorWidth);
  PexaPopupMenu::Options menu;
  menu.child = input;
  // The menu is made through this callback rather than here, so its selected entry comes from the
  // view model's value at the time of the call.
  menu.menuBuilder = [this] { return buildRuleMenu(); };
  menu.offset = QPointF(0, kMenuGap);
  menu.targetAnchor = QPointF(0, 1);
  menu.followerAnchor = QPointF(0, 0);
  menu.width = kSelectorWidth;
  auto* popup = new PexaPopupMenu(std::move(menu), block);
  popup->setObjectName(u"sensitiveProcessRuleMenu"_s);
  popup->setFixedWidth(kSelectorWidth);
  _ruleMenu = popup;
  layout->addWidget(popup, 0, Qt::AlignLeft);
  return block;
}

// Builds the entries from the same rule list as the selector's label, marking the one whose value
// equals the current rule.
QWidget* SensitiveProcessWidget::buildRuleMenu() {
  const AppLocalizations& texts = getLocalizations(this);
  const QString current = _viewModel->acceptCodeRuleDropdownValue();
  PexaPopupMenuBox::Options box;
  box.width = kSelectorWidth;
  box.maxWidth = kSelectorWidth;
  const QPointer<SensitiveProcessWidget> self(this);
  for (const ProcessCheckRuleModel& rule : SafeSetupViewModel::processCheckRules(texts)) {
    auto* text = new QLabel;
    text->setObjectName(u"sensitiveProcessRuleText"_s);
    // A label wider than the menu ends in "…"; the whole text is its tool tip.
    const int room = kSelectorWidth - 2 * (PexaPopupMenuBox::kPadding + PexaPopupMenuBox::kBorder) - 16;
    // Measured with the label's own font, so the cut fits the text as drawn; the 16 taken off in
    // `room` comes on top of the box's padding and border on both sides.
    text->setText(text->fontMetrics().elidedText(rule.label, Qt::ElideRight, room));
    text->setToolTip(rule.label);
    text->setAccessibleName(rule.label);
    PexaPopupMenuItem::Options item;
    item.child = text;
    item.selected = rule.value == current;
    item.height = kMenuItemHeight;
    item.width = kSelectorWidth - 2 * (PexaPopupMenuBox::kPadding + PexaPopupMenuBox::kBorder);
    // The value is copied because `rule` refers into a list that is gone by the time of a tap.
    item.onTap = [self, value = rule.value] {
      if (!self) return;
      // The menu closes before the rule is updated, so the change and the rebuild it may bring
      // don't meet an open overlay.
      if (self->_ruleMenu) self->_ruleMenu->hideOverlay();
      self->_viewModel->updateAcceptCodeRule(value);
    };
    auto* entry = new PexaPopupMenuItem(std::move(item));
    entry->setObjectName(u"sensitiveProcessRule_"_s + rule.value);
    box.children << entry;
  }
  auto* content = new PexaPopupMenuBox(std::move(box));
  // Limits the height alone: a short list keeps its natural size and a long one stops at
  // kMenuMaxHeight.
  content->setMaximumHeight(kMenuMaxHeight);
  return content;
}

void installSensitiveProcessSections() {
  SetupSections::setBuilder(u"SensitiveProcessWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    // Looked up at build time, so the section can be installed before a model exists; without one
    // the builder returns null.
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new SensitiveProcessWidget(*model, parent) : nullptr;
  });
}
