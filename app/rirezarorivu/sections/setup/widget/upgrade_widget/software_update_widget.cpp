/*
 * Builds three update-related widgets of the settings: the update method with the beta switch, the
 * version panel with its notes, and the cell that looks for a new version. The widgets keep almost
 * no state; they read the config model and the upgrade view model, listen to their changed signals
 * and redraw from them. User actions go the other way, into the config model, the view model or
 * the replaceable BetaProgramActions, and come back as a refresh. installUpgradeSetupSections()
 * installs the upgrade dialogs and registers builders for the first two widgets.
 */
#include "software_update_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "global.h"
#include "app_localizations.h"
#include "asset_paths.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "provider_scope.h"
#include "setup_cells.h"
#include "setup_section_widget.h"
#include "setup_sections.h"
#include "general_setup_view_model.h"
#include "toast/pexa_toast.h"
#include "upgrade_dialogs.h"
#include "upgrade_setup_view_model.h"
#include "user_agent_utils.h"
#include "vn_client_utils.h"
#include "vn_rpcclient_mgr.h"
#include "vn_upgrade_mgr.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QLabel* label(const QString& text, int pixelSize, bool bold, QWidget* parent) {
  auto* line = new QLabel(text, parent);
  QFont font = line->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  line->setFont(font);
  // Release notes pass through here too. Plain text keeps QLabel from guessing at rich text, so
  // markup characters in a note show as written.
  line->setTextFormat(Qt::PlainText);
  // The theme's text colour, so the texts read on the theme's backgrounds.
  if (parent != nullptr) {
    QPalette colours = line->palette();
    colours.setColor(QPalette::WindowText, vn::kit::theme(parent).text1);
    line->setPalette(colours);
  }
  return line;
}

// The read-only method field with its drop-down arrow.
class MethodField final : public QWidget {
 public:
  explicit MethodField(QWidget* parent) : QWidget(parent) {
    setObjectName(u"updateMethodField"_s);
    setFixedSize(SoftwareUpdateWidget::kFieldWidth, 36);
    setCursor(Qt::PointingHandCursor);
    text = label(QString(), 14, false, this);
    QPalette colours = text->palette();
    colours.setColor(QPalette::WindowText, vn::kit::theme(parent != nullptr ? parent : this).text1);
    text->setPalette(colours);
    auto* layout = new QHBoxLayout(this);
    // The wide right margin is kept free for the arrow. In a field of 360 the text ends at 328 and
    // the arrow spans 340 to 348.
    layout->setContentsMargins(12, 0, 32, 0);
    layout->addWidget(text);
  }
  QLabel* text = nullptr;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const PexaThemeExtension& palette = vn::kit::theme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.border2, 1));
    painter.setBrush(palette.bg2);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The arrow is 5 high and its tip lies 2.5 below the middle, which centres it. At a height of
    // 36 it runs from 15.5 to 20.5.
    const QPointF tip(width() - 16, height() / 2.0 + 2.5);
    QPainterPath arrow;
    arrow.moveTo(tip + QPointF(-4, -5));
    arrow.lineTo(tip);
    arrow.lineTo(tip + QPointF(4, -5));
    painter.setPen(QPen(palette.text3, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
  }
};

// Uses the tracking slot of the upgrade dialogs, so replacing that one slot redirects the events
// of these widgets as well. An empty slot drops the event.
void track(const QString& page, const QString& action, const QString& value = {}) {
  if (UpgradeDialogServices::get().track) UpgradeDialogServices::get().track(page, action, value);
}

// The leave-beta confirmation; `confirmed` runs only on its confirm button.
void confirmLeaveBeta(QWidget* context, std::function<void()> confirmed) {
  const AppLocalizations& texts = getLocalizations(context);
  auto* dialog = new UpgradeDialogFrame(context);
  dialog->setObjectName(u"leaveBetaDialog"_s);
  PexaAlertDialog::Options options;
  options.context = context;
  options.title = texts.leaveBetaPushTitle();
  options.content = texts.leaveBetaPushDesc();
  options.isRouterMode = false;
  options.cancelText = texts.cancel();
  options.sureText = texts.confirm();
  // Cancel and close both only reject, so neither touches the beta switch.
  options.cancelCallback = [dialog] { dialog->reject(); };
  options.closeCallback = [dialog] { dialog->reject(); };
  // The callback runs before accept(), while the dialog is still open.
  options.sureCallback = [dialog, confirmed = std::move(confirmed)] {
    confirmed();
    dialog->accept();
  };
  dialog->setCard(new PexaAlertDialog(std::move(options), dialog));
  // open() returns at once instead of waiting for an answer, so whatever depends on the answer has
  // to live in the callback.
  dialog->open();
}

}  // namespace

// --- BetaProgramActions

BetaProgramActions BetaProgramActions::defaults() {
  // Writes the switch as "1" or "0" and then has the config model notify its listeners. Without a
  // model in the provider scope the value is still written, but nobody is told.
  const auto store = [](bool on) {
    VNRpcclientMgr::share().setConfig(u"base"_s, u"beta_push_enabled"_s, on ? u"1"_s : u"0"_s);
    if (VNRcConfigModel* model = ProviderScope::maybeRead<VNRcConfigModel>()) model->notifyListeners();
  };
  return {.joinBetaProgram =
              [store](QWidget* context) {
                // The switch is stored before the check starts, so the check runs with the new
                // setting in place. Without a view model the switch is stored and no check
                // follows.
                store(true);
                if (UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance()) {
                  vm->reset();
                  vm->checkAppUpgrade(context, false, false);
                }
              },
          .leaveBetaProgram =
              [store](QWidget* context) {
                // Leaving stores and checks like joining, but does not reset the view model.
                store(false);
                if (UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance()) vm->checkAppUpgrade(context, false, false);
              }};
}

// One shared, changeable set for the process, filled with the defaults on first use. tapBeta()
// asks for it at the moment of each action, so a replacement made later takes effect without
// rebuilding the widget.
BetaProgramActions& BetaProgramActions::get() {
  static BetaProgramActions actions = defaults();
  return actions;
}

// --- SoftwareUpdateWidget

SoftwareUpdateWidget::SoftwareUpdateWidget(VNRcConfigModel& config, UpgradeSetupViewModel& vm, QWidget* parent)
    : QWidget(parent), _config(config), _vm(vm) {
  setObjectName(u"softwareUpdateWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  // Created without a parent because it is handed to the popup menu as its child.
  auto* field = new MethodField(nullptr);
  _field = field;
  _fieldText = field->text;
  PexaPopupMenu::Options menu;
  menu.child = field;
  // The menu is built on demand, so the entry marked as selected is taken from the configuration
  // at that moment.
  menu.menuBuilder = [this] { return buildMenu(); };
  menu.offset = QPointF(0, 4);
  menu.width = kFieldWidth;
  menu.height = 300;
  _menu = new PexaPopupMenu(std::move(menu));
  _menu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  auto* child = new QWidget;
  auto* column = new QVBoxLayout(child);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(_menu, 0, Qt::AlignLeft);
  // The international personal edition has no beta channel.
  if (!Global::isInternational()) {
    // Only this branch sets _beta. In the international edition it stays null, which refresh() and
    // users of betaCell() have to allow for.
    SetpCheckboxItemWidget::Options beta;
    beta.value = _config.betaPushEnabled();
    beta.title = texts.betaPushEnabled();
    beta.description = texts.betaPushEnabledDesc();
    // The value the box reports is ignored; tapBeta() decides from the stored setting whether this
    // is a join or a leave.
    beta.onChanged = [this](bool) { tapBeta(); };
    _beta = new SetpCheckboxItemWidget(std::move(beta), child);
    _beta->setObjectName(u"betaPushCell"_s);
    column->addWidget(_beta);
  }
  SetupSectionWidget::Options section;
  section.title = texts.softwareUpdate();
  section.child = child;
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->addWidget(new SetupSectionWidget(std::move(section), this));
  connect(&_config, &VNRcConfigModel::changed, this, [this] { refresh(); });
  // Fills the method text, which is still empty, without waiting for the first change signal.
  refresh();
}

// Runs before the base destructor takes the children apart, so a focus change caused here still
// meets a complete widget.
SoftwareUpdateWidget::~SoftwareUpdateWidget() { clearFocus(); }

QString SoftwareUpdateWidget::fieldText() const { return _fieldText->text(); }

void SoftwareUpdateWidget::refresh() {
  const AppUpdateMethod current = _config.updateMode();
  const AppLocalizations& texts = getLocalizations(this);
  for (const AppUpdateMethodModel& entry : GeneralSetupViewModel::getSoftwareUpdateList()) {
    // A stored method no entry matches ("no") leaves the text as it is.
    if (entry.method == current) _fieldText->setText(entry.title(texts));
  }
  // The cell is replaced only when its value differs from the stored one; other configuration
  // changes leave it alone.
  if (_beta != nullptr && _beta->options().value != _config.betaPushEnabled()) {
    // The box follows the configuration only: rebuild it with the stored value.
    SetpCheckboxItemWidget::Options beta = _beta->options();
    beta.value = _config.betaPushEnabled();
    // The new cell starts from a copy of the old options, so title, description and callback carry
    // over, and replaceWidget() puts it in the same place in the column.
    auto* replacement = new SetpCheckboxItemWidget(std::move(beta), _beta->parentWidget());
    replacement->setObjectName(u"betaPushCell"_s);
    _beta->parentWidget()->layout()->replaceWidget(_beta, replacement);
    // refresh() can be running inside this very cell's callback, by way of tapBeta(). Deleting it
    // at once would destroy an object whose code is still on the call stack.
    _beta->deleteLater();
    _beta = replacement;
  }
}

QWidget* SoftwareUpdateWidget::buildMenu() {
  const AppLocalizations& texts = getLocalizations(this);
  const AppUpdateMethod current = _config.updateMode();
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 4, 0, 4);
  layout->setSpacing(0);
  const QList<AppUpdateMethodModel> entries = GeneralSetupViewModel::getSoftwareUpdateList();
  for (const AppUpdateMethodModel& entry : entries) {
    // A copy for the lambda: the entry belongs to a local list that is gone by the time the user
    // taps.
    const AppUpdateMethod method = entry.method;
    PexaPopupMenuItem::Options item;
    item.child = label(entry.title(texts), 14, false, nullptr);
    item.selected = method == current;
    item.width = kFieldWidth;
    item.height = kItemHeight;
    item.onTap = [this, method] { choose(method); };
    layout->addWidget(new PexaPopupMenuItem(std::move(item), column));
  }
  // Adds the two margins of 4 to the rows: two entries give 2 * 40 + 8 = 88. Seven entries need
  // 288 and still fit, while eight would need 328 and are held at 300, the height given to the
  // popup.
  column->setFixedSize(kFieldWidth, std::min(static_cast<int>(entries.size()) * kItemHeight + 8, 300));
  return column;
}

void SoftwareUpdateWidget::choose(AppUpdateMethod method) {
  // Any method other than the reminder is tracked as automatic updating, so a third method would
  // need its own text here.
  track(u"设置_常规"_s, u"软件更新"_s, method == AppUpdateMethod::remind ? u"更新提醒"_s : u"自动更新"_s);
  // Stored before the check below, so the check already finds the new method in the configuration.
  _config.setUpdateMode(method);
  if (_menu != nullptr) _menu->hideOverlay();
  // Only switching to automatic updates starts a check; choosing the reminder just stores the
  // setting.
  if (method == AppUpdateMethod::auto_) _vm.checkAppUpgrade(this, false, true);
}

// The two directions differ: joining takes effect on the tap, while leaving waits for a
// confirmation.
void SoftwareUpdateWidget::tapBeta() {
  if (!_config.betaPushEnabled()) {
    BetaProgramActions::get().joinBetaProgram(this);
    refresh();
    return;
  }
  // The box stays as the configuration says until the user confirms.
  refresh();
  // The dialog does not block, so this widget may be gone when the user confirms. The guarded
  // pointer is then null and the beta program is not left.
  QPointer<SoftwareUpdateWidget> self(this);
  confirmLeaveBeta(this, [self] {
    if (!self) return;
    BetaProgramActions::get().leaveBetaProgram(self);
    self->refresh();
  });
}

// --- UpgradeInfoWodget

UpgradeInfoWodget::UpgradeInfoWodget(UpgradeSetupViewModel& vm, QWidget* parent) : QWidget(parent), _vm(vm) {
  setObjectName(u"upgradeInfoWodget"_s);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(16);
  // Each change signal rebuilds the whole panel, so pointers got from updateButton(),
  // latestLabel() or notesBox() are good only until the next one.
  connect(&_vm, &UpgradeSetupViewModel::changed, this, [this] { rebuild(); });
  rebuild();
}

void UpgradeInfoWodget::rebuild() {
  // Taking an item out of a layout does not delete its widget, so both are released. The widget
  // goes through deleteLater() because the rebuild may have been set off by a tap on the button
  // that is being removed.
  while (QLayoutItem* item = _layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  // Cleared first because each of these is set again only if its part is shown; otherwise an
  // accessor would return a widget about to be deleted. _version needs no reset, as it is created
  // on every pass.
  _button = nullptr;
  _latest = nullptr;
  _notes = nullptr;
  const AppLocalizations& texts = getLocalizations(this);
  _layout->addWidget(label(texts.checkUpdate(), 16, true, this));

  auto* row = new QWidget(this);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(12);
  auto* logo = new QLabel(row);
  logo->setFixedSize(60, 60);
  logo->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/upgrade_logo.png"_s))
                      .scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  rowLayout->addWidget(logo);
  auto* names = new QVBoxLayout;
  names->setSpacing(4);
  names->addWidget(label(VnClientUtils::getVornicAppName(), 15, true, row));
  _version = label(texts.currentVersion() + u" "_s + UserAgentUtils::cachedAppVersion(), 13, false, row);
  _version->setObjectName(u"currentVersionText"_s);
  names->addWidget(_version);
  // The stretch gives the names the spare width and pushes the button or the "latest" text to the
  // right edge.
  rowLayout->addLayout(names, 1);
  // Exactly one of _button and _latest is set after a rebuild: the button when a version is
  // published, the text when not.
  if (_vm.hasPublish()) {
    PexaButton::Options button;
    const QString caption = _vm.isUpgrading() ? texts.updating() : texts.updateNow();
    button.text = caption;
    button.width = 112;
    button.height = 32;
    button.fontSize = 13;
    button.size = BtnSize::small;
    button.padding = QMargins(8, 0, 8, 0);
    button.disabled = _vm.isEntryLocked();
    button.onTap = [this] {
      // Asked again at the tap, because the disabled state was fixed when the button was built and
      // the lock may have been taken since.
      if (_vm.isEntryLocked()) return;
      track(u"设置_检测最新版本"_s, u"检测最新版本_立即更新"_s);
      // The update runs on as a coroutine and is not awaited; this panel follows it through the
      // view model's changed signal.
      QCoro::Task<> updating = _vm.upgradePublishApp(this);
      Q_UNUSED(updating)
    };
    _button = new PexaButton(std::move(button), row);
    _button->setObjectName(u"updateNowButton"_s);
    // The kit's button paints its caption; screen readers (and the window's test seam) read it here.
    _button->setAccessibleName(caption);
    rowLayout->addWidget(_button, 0, Qt::AlignVCenter);
  } else {
    _latest = label(texts.isNewVersion(), 12, false, row);
    _latest->setObjectName(u"latestVersionText"_s);
    rowLayout->addWidget(_latest, 0, Qt::AlignVCenter);
  }
  _layout->addWidget(row);

  // The notes depend only on the published version having any, not on hasPublish(), so the box can
  // appear beside the "latest version" text.
  const VNAppVersion& published = VNUpgradeMgr::share().appVersion();
  const QStringList notes = published.appLogs();
  if (!notes.isEmpty()) {
    auto* box = new QFrame(this);
    box->setObjectName(u"upgradeNotesBox"_s);
    // The rule names the box itself. QLabel derives from QFrame, so a plain QFrame rule would draw
    // a border around each note as well.
    box->setStyleSheet(u"QFrame#upgradeNotesBox { border: 1px solid %1; border-radius: 6px; }"_s.arg(
        vn::kit::theme(this).border1.name()));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(16, 12, 16, 12);
    boxLayout->setSpacing(6);
    boxLayout->addWidget(label(VnClientUtils::getVornicAppName() + u" "_s + published.versionno + u" "_s +
                                   texts.newVersionDesc(), 14, true, box));
    for (const QString& note : notes) boxLayout->addWidget(label(note, 13, false, box));
    _notes = box;
    _layout->addWidget(box);
  }
}

// --- CheckNewVersionWidget

CheckNewVersionWidget::CheckNewVersionWidget(UpgradeSetupViewModel& vm, QWidget* parent) : QWidget(parent), _vm(vm) {
  setObjectName(u"checkNewVersionWidget"_s);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(48);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 0, 16, 0);
  // The stretch keeps the title on the left and pushes the value and the arrow to the right edge.
  layout->addWidget(label(getLocalizations(parent != nullptr ? parent : this).versionUpdate(), 14, false, this), 1);
  _value = label(QString(), 13, false, this);
  _value->setObjectName(u"versionCellValue"_s);
  layout->addWidget(_value);
  layout->addWidget(label(u"›"_s, 16, false, this));
  connect(&_vm, &UpgradeSetupViewModel::changed, this, [this] { refresh(); });
  refresh();
}

QString CheckNewVersionWidget::valueText() const { return _value->text(); }

void CheckNewVersionWidget::refresh() {
  const AppLocalizations& texts = getLocalizations(this);
  // A running check takes precedence over a version already found. With neither, the value is
  // empty.
  _value->setText(_vm.isChecking() ? texts.checking() : _vm.hasPublish() ? texts.newVersion() : QString());
}

void CheckNewVersionWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void CheckNewVersionWidget::tap() {
  // While the entry is locked a tap is ignored, so it is not tracked and starts no second check.
  if (_vm.isEntryLocked()) return;
  track(u"我的_关于迩晴"_s, u"关于_发现新版本"_s);
  // The check may answer after the page is closed. The cell is therefore guarded, while the view
  // model is held by plain pointer and has to outlive the check.
  QPointer<CheckNewVersionWidget> self(this);
  UpgradeSetupViewModel* vm = &_vm;
  vm->checkAppUpgrade(this, true, false, [self, vm](bool found) {
    // Only an empty result is announced, on the window rather than on the small cell. If the cell
    // is gone, the toast is skipped.
    if (!found && self) PexaToast::showToast(self->window(), getLocalizations(self).isNewVersion());
    // Done even when the cell no longer exists, because the checking flag belongs to the shared
    // view model and would otherwise keep showing a check in progress.
    if (vm->isChecking()) vm->setIsChecking(false);
  });
  refresh();
}

// Call this before the settings pages ask for these sections. The dialogs are installed first, so
// the widgets built later find them in place.
void installUpgradeSetupSections() {
  installUpgradeDialogs();
  SetupSections::setBuilder(u"SoftwareUpdateWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    auto* config = ProviderScope::maybeRead<VNRcConfigModel>();
    UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance();
    // A builder returns null when a model it needs does not exist. The widgets hold references to
    // their models, so they cannot be created without them.
    return config != nullptr && vm != nullptr ? new SoftwareUpdateWidget(*config, *vm, parent) : nullptr;
  });
  SetupSections::setBuilder(u"UpgradeInfoWodget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance();
    return vm != nullptr ? new UpgradeInfoWodget(*vm, parent) : nullptr;
  });
}
