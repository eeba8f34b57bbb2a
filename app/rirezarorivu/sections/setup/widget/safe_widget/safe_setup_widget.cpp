/*
 * Builds the security page out of blocks of check-box rows and keeps the rows in step with the
 * settings they show. A click hands the value shown before it to the row's handler, which stores
 * the opposite in the settings model or a page service and sends a tracking event; the row is then
 * made again from its setting. Changes made elsewhere arrive through the model's changed signal,
 * listenConfig or the watch hooks. An unset service hook is skipped or replaced by a default
 * value. Widgets and handlers keep references to the model, so it must outlive them.
 */
#include "safe_setup_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "allow_visit_folder_widget.h"
#include "app_localizations.h"
#include "checkbox/radio_group.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "provider_scope.h"
#include "safe_global_blocks.h"
#include "safe_pieces_services.h"
#include "safe_setup_page_services.h"
#include "safe_setup_support.h"
#include "safe_setup_view_model.h"
#include "setup_cells.h"
#include "setup_info_cells.h"
#include "setup_section_widget.h"
#include "setup_sections.h"
#include "unattended_content_widgets.h"
#include "vn_rc_config.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

namespace {

constexpr int kRemoteDeviceGlyph = 59040;

// Adapts the listener interface to a plain function: the config argument is dropped and the key
// passed on, so receivers read the new value from their own model.
class ConfigRelay final : public IVNRcConfigListener {
 public:
  explicit ConfigRelay(std::function<void(VNRcConfigKeys)> onChange) : _onChange(std::move(onChange)) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    if (_onChange) _onChange(key);
  }

 private:
  std::function<void(VNRcConfigKeys)> _onChange;
};

// The rounded panel under a switch.
class SafePanel final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The colour is looked up on each paint, so a new theme shows with the next repaint without
    // any stored brush to renew.
    painter.setBrush(vn::kit::theme(this).bg1);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

// The children may come without a parent: adding them to the inner layout gives them to `child`,
// which travels to the section in its options.
QWidget* titledSection(const QString& title, const QList<QWidget*>& children, QWidget* parent, int spacing = 8) {
  auto* child = new QWidget;
  auto* inner = vn::safe::column(child, spacing);
  for (QWidget* widget : children) inner->addWidget(widget);
  SetupSectionWidget::Options frame;
  frame.title = title;
  frame.child = child;
  return new SetupSectionWidget(std::move(frame), parent);
}

// Names a stored rule for tracking. Whatever is neither "0" nor "1", an empty string included,
// counts as "after each control".
QString codeRefreshValueName(const QString& value) {
  if (value == u"0"_s) return u"永不"_s;
  if (value == u"1"_s) return u"每日"_s;
  return u"每次远控后"_s;
}

}  // namespace

namespace vn::safe {

// The handle owns the relay and removes it from the config when the last copy goes. It holds the
// config weakly, so a forgotten handle can't keep the config alive, and a config that went first
// is skipped.
std::shared_ptr<void> listenConfig(std::function<void(VNRcConfigKeys key)> onChange) {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  if (!config) return {};
  auto relay = std::make_shared<ConfigRelay>(std::move(onChange));
  config->addListener(relay);
  const std::weak_ptr<VNRcConfig> weakConfig = config;
  // The pointer inside is null and just the deleter matters: shared_ptr runs it for null as well.
  // A live handle therefore tests false, the same as the empty one returned without a config, so
  // don't use it as a condition.
  return std::shared_ptr<void>(nullptr, [relay, weakConfig](void*) {
    if (const std::shared_ptr<VNRcConfig> alive = weakConfig.lock()) alive->removeListener(relay.get());
  });
}

void trackSafe(const QString& action, const QString& value) {
  SafePiecesServices& services = SafePiecesServices::current();
  if (services.track) services.track(u"设置_安全"_s, action, value);
}

// Installs the layout on `owner`, which must not have one yet, since Qt refuses a second layout on
// the same widget.
QVBoxLayout* column(QWidget* owner, int spacing) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

}  // namespace vn::safe

// --- SafeCheckRow

SafeCheckRow::SafeCheckRow(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(_options.name);
  // The layout has to exist before refresh(), which puts the row into layout().
  vn::safe::column(this);
  refresh();
}

// Makes a whole new row from the options and the setting's present value, then puts it where the
// old one was. Pointers got from row() earlier are stale after this.
void SafeCheckRow::refresh() {
  SetpCheckboxItemWidget::Options box;
  box.value = _options.value ? _options.value() : false;
  box.title = _options.title;
  box.description = _options.description;
  box.stacked = _options.stacked;
  const QPointer<SafeCheckRow> self(this);
  box.onChanged = [self](bool current) {
    // The inner row calls this, and its owner may be gone by then. The handler may also delete the
    // owner, hence the second test of `self` before the refresh.
    if (!self || !self->_options.onChanged) return;
    self->_options.onChanged(current);
    if (self) self->refresh();
  };
  auto* made = new SetpCheckboxItemWidget(std::move(box), this);
  if (_row != nullptr) {
    layout()->replaceWidget(_row, made);
    // A refresh can start in the old row's own click handler, so the row must survive until
    // control is back in the event loop. Hiding it at once keeps two rows from showing together.
    _row->hide();
    _row->deleteLater();
  } else {
    layout()->addWidget(made);
  }
  _row = made;
}

// --- DoubleVerifyWidget

DoubleVerifyWidget::DoubleVerifyWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"doubleVerifyWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  SafeCheckRow::Options box;
  box.name = u"doubleVerifyBox"_s;
  box.title = texts.dualVerifyTil();
  box.description = texts.dualVerifyDesc();
  // Capturing the reference parameter binds the model object itself, so the lambda stays valid
  // after the constructor returns, as long as the model lives.
  box.value = [&model] { return model.useDoubleVerification(); };
  box.onChanged = [&model](bool current) {
    // `current` is the value before the click, so its opposite is stored and tracked: a checked
    // row gives true, stores false and reports "关闭".
    model.setUseDoubleVerification(!current);
    vn::safe::trackSafe(u"安全验证方式_识别码远控双重验证"_s, vn::safe::onOff(!current));
  };
  _box = new SafeCheckRow(std::move(box), this);
  vn::safe::column(this)->addWidget(_box);
  // Redraws the row on any change of the model, so a setting switched elsewhere shows here too.
  connect(&model, &VNRcConfigModel::changed, _box, &SafeCheckRow::refresh);
}

// --- VerifyCodeUpdateWidget

VerifyCodeUpdateWidget::VerifyCodeUpdateWidget(VNRcConfigModel& model, QWidget* parent)
    : QWidget(parent), _model(model) {
  setObjectName(u"verifyCodeUpdateWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = vn::safe::column(this, 8);
  auto* subtitle = new QLabel(texts.updateVerifycode(), this);
  QFont font = subtitle->font();
  font.setPixelSize(14);
  subtitle->setFont(font);
  layout->addWidget(subtitle);
  RadioGroup::Options group;
  for (const VerifycodeUpdateTypeModel& choice : SafeSetupViewModel::getVerifycodeUpdateTypeList(texts)) {
    group.options.append(RadioOption{choice.label, value(choice.type), std::nullopt, std::nullopt});
  }
  const QString stored = _model.vcodeRefreshRule();
  // Without a stored rule the group starts with no initial value instead of an empty one, which
  // would match none of the choices.
  if (!stored.isEmpty()) group.initialValue = stored;
  const QPointer<VerifyCodeUpdateWidget> self(this);
  group.onChanged = [self](const QString& value) {
    if (self) self->choose(value);
  };
  _group = new RadioGroup(std::move(group), this);
  _group->setObjectName(u"verifyCodeUpdateGroup"_s);
  layout->addWidget(_group);
  // Registered after the group exists, because onConfigChanged() reads it. Other keys are filtered
  // out here; the handle is a member, so listening ends with the widget.
  _listener = vn::safe::listenConfig([self](VNRcConfigKeys key) {
    if (self && (key == K::all || key == K::vcodeRefreshRule)) self->onConfigChanged();
  });
}

// Brings the group to a rule stored elsewhere. Comparing first matters because moving the group
// runs choose() again: a notice about the rule already shown stops here instead of storing it once
// more.
void VerifyCodeUpdateWidget::onConfigChanged() {
  const QString stored = _model.vcodeRefreshRule();
  // Nothing stored selects nothing: an empty choice would store an empty rule.
  if (stored.isEmpty() || _group->groupValue() == stored) return;
  _group->setValue(stored);
}

// Serves both a user's choice and a move from onConfigChanged(), so both are stored and tracked:
// "1" is stored as it is and reported as "每日".
void VerifyCodeUpdateWidget::choose(const QString& value) {
  _model.setVcodeRefreshRule(value);
  vn::safe::trackSafe(u"验证码更新"_s, codeRefreshValueName(value));
}

// --- permissions

AllowSyncClipbpardWidget::AllowSyncClipbpardWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"allowSyncClipbpardWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  SafeCheckRow::Options box;
  box.name = u"allowSyncClipboardBox"_s;
  box.title = texts.allowSyncClipbpard();
  box.value = [&model] { return model.syncClipboardByFastcode(); };
  box.onChanged = [&model](bool current) {
    model.setSyncClipboardByFastcode(!current);
    vn::safe::trackSafe(u"隐私设置_允许同步本机剪贴板"_s, vn::safe::onOff(!current));
  };
  _box = new SafeCheckRow(std::move(box), this);
  vn::safe::column(this)->addWidget(_box);
  connect(&model, &VNRcConfigModel::changed, _box, &SafeCheckRow::refresh);
}

AllowTransferFileWidget::AllowTransferFileWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"allowTransferFileWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  SafeCheckRow::Options box;
  box.name = u"allowTransferFileBox"_s;
  box.title = texts.allowTransferFile();
  box.value = [&model] { return model.transferFileByFastcode(); };
  box.onChanged = [&model](bool current) {
    model.setTransferFileByFastcode(!current);
    vn::safe::trackSafe(u"隐私设置_允许剪贴板/拖拽传输文件"_s, vn::safe::onOff(!current));
  };
  _box = new SafeCheckRow(std::move(box), this);
  vn::safe::column(this)->addWidget(_box);
  connect(&model, &VNRcConfigModel::changed, _box, &SafeCheckRow::refresh);
}

// --- FastCodeSafeWidget

FastCodeSafeWidget::FastCodeSafeWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"fastCodeSafeWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  SafeSetupPageServices& services = SafeSetupPageServices::current();
  auto* layout = vn::safe::column(this, 16);
  layout->addWidget(new SetupSectionTilWidget(kRemoteDeviceGlyph, texts.homeControlThisDevice(),
                                              texts.homeControlThisDeviceDesc(), this));
  SafeCheckRow::Options assistance;
  assistance.name = u"allowRemoteThisHostBox"_s;
  assistance.title = texts.allowRemoteThisHost();
  assistance.value = [] {
    SafeSetupPageServices& current = SafeSetupPageServices::current();
    // Without a hook assistance counts as allowed; refreshAssistance() uses the same default, so
    // the check mark and the panel agree.
    return current.enableAssistance ? current.enableAssistance() : true;
  };
  const QPointer<FastCodeSafeWidget> self(this);
  assistance.onChanged = [self](bool current) {
    // Services are fetched again at click time rather than captured, so a replacement made after
    // construction is used.
    SafeSetupPageServices& now = SafeSetupPageServices::current();
    if (now.setEnableAssistance) now.setEnableAssistance(!current);
    vn::safe::trackSafe(u"本机访问限制_允许远程协助本机"_s, vn::safe::onOff(!current));
    if (self) self->refreshAssistance();
  };
  _assistance = new SafeCheckRow(std::move(assistance), this);
  layout->addWidget(_assistance);

  _panel = new SafePanel(this);
  _panel->setObjectName(u"fastCodeSafePanel"_s);
  auto* panel = vn::safe::column(_panel);
  panel->setContentsMargins(20, 20, 20, 0);
  // Made without a parent, so these widgets take their texts through themselves; titledSection()
  // gives them a parent.
  _double = new DoubleVerifyWidget(model);
  _codeUpdate = new VerifyCodeUpdateWidget(model);
  panel->addWidget(titledSection(texts.safeVerifyType(), {_double, _codeUpdate}, _panel, 12));
  _clipboard = new AllowSyncClipbpardWidget(model);
  _transfer = new AllowTransferFileWidget(model);
  QList<QWidget*> permissions{_clipboard, _transfer};
  _folder = new AllowVisitFolderWidget(model);
  permissions << _folder;
  panel->addWidget(titledSection(texts.privacySettings(), permissions, _panel));
  layout->addWidget(_panel);

  SafeCheckRow::Options hidden;
  hidden.name = u"allowRemoteShowHiddenFileBox"_s;
  hidden.title = texts.allowRemoteShowHiddenFile();
  hidden.value = [&model] { return model.needHideHiddenFile(); };
  hidden.onChanged = [&model](bool current) {
    // The store is a coroutine whose result nobody awaits here, so tracking doesn't wait for it.
    // The row's own refresh may still read the old value; the connection to the changed signal
    // redraws it on the model's next notice.
    QCoro::Task<> storing = model.setNeedHideHiddenFile(!current);
    Q_UNUSED(storing);
    vn::safe::trackSafe(u"安全_非本机账号远程文件不显示隐藏的文件"_s, vn::safe::onOff(!current));
  };
  _hiddenFile = new SafeCheckRow(std::move(hidden), this);
  layout->addWidget(_hiddenFile);
  connect(&model, &VNRcConfigModel::changed, _hiddenFile, &SafeCheckRow::refresh);
  if (services.watchAssistance) services.watchAssistance(this, [self] {
    if (self) self->refreshAssistance();
  });
  // Needs both the assistance row and the panel, so it comes after they are built; it sets the
  // panel's first visibility.
  refreshAssistance();
}

void FastCodeSafeWidget::refreshAssistance() {
  _assistance->refresh();
  SafeSetupPageServices& services = SafeSetupPageServices::current();
  _panel->setVisible(services.enableAssistance ? services.enableAssistance() : true);
}

// --- SafeSetupWidget

SafeSetupWidget::SafeSetupWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  setObjectName(u"safeSetupWidget"_s);
  auto* outer = vn::safe::column(this);
  _column = new QWidget(this);
  outer->addWidget(_column);
  vn::safe::column(_column, 24);
  // Runs before the watcher is set, so `_signedIn` already holds the state that later notices are
  // compared with.
  rebuild();
  // Only a change of the signed-in state makes the page again.
  if (SafeSetupPageServices::current().watchLogin) {
    const QPointer<SafeSetupWidget> self(this);
    SafeSetupPageServices::current().watchLogin(this, [self] {
      if (!self) return;
      // A notice that leaves the state as it was, such as false to false, keeps the present blocks
      // and pointers to them.
      SafePiecesServices& pieces = SafePiecesServices::current();
      if ((pieces.signedIn ? pieces.signedIn() : false) != self->_signedIn) self->rebuild();
    });
  }
}

QStringList SafeSetupWidget::blocks() const {
  QStringList names;
  for (int i = 0; i < _column->layout()->count(); ++i) {
    if (QWidget* widget = _column->layout()->itemAt(i)->widget()) names << widget->objectName();
  }
  return names;
}

// Empties the column and fills it for the present sign-in state. The value is read once, so the
// choice of blocks and the context they get can't differ.
void SafeSetupWidget::rebuild() {
  SafePiecesServices& pieces = SafePiecesServices::current();
  _signedIn = pieces.signedIn ? pieces.signedIn() : false;
  QLayout* layout = _column->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // Deleting the layout item leaves its widget alive, so the widget is dropped separately, and
      // deferred in case one of its handlers is still running.
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  const SetupSectionContext context{nullptr, _signedIn};
  if (_signedIn) layout->addWidget(SetupSections::build(u"UnattendeSafedWidget"_s, context, _column));
  // Replaces the pointer behind fastCode(); a block fetched before a rebuild must not be used
  // afterwards.
  _fastCode = new FastCodeSafeWidget(_model, _column);
  layout->addWidget(_fastCode);
  layout->addWidget(SetupSections::build(u"GlobalSafeWidget"_s, context, _column));
}

void installSafeSetupSections() {
  installSafeGlobalBlocks();
  SetupSections::setBuilder(u"UnattendeSafedContent"_s, [](const SetupSectionContext& context, QWidget* parent) -> QWidget* {
    // The model is looked up when the section is built, not at installation; with none in scope
    // the builder gives null.
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new UnattendeSafedContent(*model, context.signedIn, parent) : nullptr;
  });
  SetupSections::setBuilder(u"SafeSetupWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new SafeSetupWidget(*model, parent) : nullptr;
  });
}
