/*
 * Lays out the security page's blacklist line, its global part and the join-or-leave part of the
 * unattended section. The global part is assembled once, mostly from sections built by name, so
 * their builders have to be installed before it is created. The unattended part is a small state
 * machine: a click marks it busy, a coroutine binds or unbinds through SafePiecesServices, and
 * finish() redraws the box, tells VNRcConfigModel and then emits finished(). Full reloads of the
 * configuration reach it through a listener that lives as long as the section.
 */
#include "safe_pieces_widgets.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app_localizations.h"
#include "general_option_widgets.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "lock_app_widget.h"
#include "provider_scope.h"
#include "safe_pieces_services.h"
#include "setup_cells.h"
#include "setup_info_cells.h"
#include "setup_section_widget.h"
#include "setup_sections.h"
#include "text/pexa_link.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGlobalGlyph = 59234;
constexpr int kUnattendedGlyph = 59015;

// Installs the layout on owner, so it is meant for a widget that has none yet: Qt refuses a second
// layout on the same widget.
QVBoxLayout* column(QWidget* owner, int spacing = 0) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

// The rounded card the global section's blocks sit on.
class SafeCard final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The theme is read on each paint, so a changed background colour appears with the next repaint.
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::theme(this).bg1);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

// Tells the full reloads of the settings model to the unattended section.
class ReloadRelay final : public IVNRcConfigListener {
 public:
  explicit ReloadRelay(std::function<void()> onReload) : _onReload(std::move(onReload)) {}
  // Passes on only the change of everything; changes of single keys are ignored here.
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    if (key == VNRcConfigKeys::all && _onReload) _onReload();
  }

 private:
  std::function<void()> _onReload;
};

}  // namespace

// --- BlackListWidget

BlackListWidget::BlackListWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"blackListWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  auto* title = new QLabel(texts.remoteBlackList(), this);
  QFont font = title->font();
  font.setPixelSize(14);
  title->setFont(font);
  line->addWidget(title);
  PexaLink::Options link;
  link.title = texts.view();
  const QPointer<BlackListWidget> self(this);
  link.onTap = [self] {
    if (self) self->onView();
  };
  _link = new PexaLink(std::move(link), this);
  _link->setObjectName(u"blacklistViewLink"_s);
  line->addWidget(_link);
  line->addStretch(1);
}

// Signed out, the click only asks for sign-in: nothing is tracked, and the dialog does not open by
// itself afterwards.
void BlackListWidget::onView() {
  SafePiecesServices& services = SafePiecesServices::current();
  if (!services.signedIn()) {
    services.requestLogin(this);
    return;
  }
  services.track(u"设置_安全"_s, u"本机访问限制_查看远控黑名单"_s, QString());
  services.showBlacklist(this, QString());
}

// --- GlobalSafeWidget

GlobalSafeWidget::GlobalSafeWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"globalSafeWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  // Read once. The blocks that depend on it are chosen here, so a later sign-in or sign-out needs
  // a new widget to show.
  const bool signedIn = SafePiecesServices::current().signedIn();
  auto* layout = column(this, 16);
  layout->addWidget(new SetupSectionTilWidget(kGlobalGlyph, texts.global(), texts.globalDesc(), this));
  auto* card = new SafeCard(this);
  card->setObjectName(u"globalSafeCard"_s);
  auto* blocks = column(card);
  blocks->setContentsMargins(20, 20, 20, 0);
  const SetupSectionContext context{nullptr, signedIn};
  // Builds the named blocks into one titled frame and logs them in _placed, names first and title
  // last. The first call below logs BlackListWidget, IpLimitWidget, NoDisturbWidget, then
  // "section:" with the access-limit title.
  auto section = [&](const QString& title, const QStringList& names) {
    auto* child = new QWidget;
    auto* inner = column(child, 12);
    for (const QString& name : names) {
      _placed << name;
      // Only the blacklist line is made directly; every other name is looked up in SetupSections.
      inner->addWidget(name == u"BlackListWidget"_s ? new BlackListWidget(child) : SetupSections::build(name, context, child));
    }
    SetupSectionWidget::Options frame;
    frame.title = title;
    frame.child = child;
    _placed << u"section:"_s + title;
    blocks->addWidget(new SetupSectionWidget(std::move(frame), card));
  };
  section(texts.accessLimit(), {u"BlackListWidget"_s, u"IpLimitWidget"_s, u"NoDisturbWidget"_s});
  section(texts.sensitiveProcessDetect(), {u"SensitiveProcessWidget"_s});
  section(texts.safeCertificate(), {u"SafeCertificateWidget"_s});
  // Placed without section(), so it gets no "section:" entry in _placed, and the gap below it is
  // added by hand.
  _placed << u"HistoryRulesWidget"_s;
  auto* history = new HistoryRulesWidget(card);
  blocks->addWidget(history);
  blocks->addSpacing(24);
  section(texts.remotedMouse(), {u"RemotedMouseWidget"_s});
  if (signedIn) section(texts.privacyProtect(), {u"LockAppWidget"_s});
  section(texts.rdMenuDeviceRemoteEndAutoLock(), {u"AutoLockScreenWidget"_s});
  // RemoteGrantWidget brings its own SetupSectionWidget with a title; passing it through section()
  // would frame it twice.
  if (signedIn) {
    _placed << u"RemoteGrantWidget"_s;
    blocks->addWidget(SetupSections::build(u"RemoteGrantWidget"_s, context, card));
    blocks->addSpacing(24);
  }
  layout->addWidget(card);
}

// --- UnattendeSafedWidget

UnattendeSafedWidget::UnattendeSafedWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  setObjectName(u"unattendeSafedWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  _joined = _model.bindDevicelist();
  auto* layout = column(this, 16);
  layout->addWidget(new SetupSectionTilWidget(kUnattendedGlyph, texts.unattendedAccess(), texts.unattendedAccessDesc(), this));
  // The box is replaced on each rebuild(). This holder keeps its place above the content, so the
  // outer column stays untouched.
  _boxHolder = new QWidget(this);
  column(_boxHolder);
  layout->addWidget(_boxHolder);
  // Has to exist before the first rebuild(), which sets its visibility.
  _content = SetupSections::build(u"UnattendeSafedContent"_s, SetupSectionContext{nullptr, true}, this);
  layout->addWidget(_content);
  // Height the column does not need goes below the panel, not between the row and the panel.
  layout->addStretch(1);
  rebuild();
  // An ordinary change redraws from the kept _joined and takes only the content's visibility from
  // the model. _joined itself is read again in reload().
  connect(&_model, &VNRcConfigModel::changed, this, [this] { rebuild(); });
  auto relay = std::make_shared<ReloadRelay>([self = QPointer<UnattendeSafedWidget>(this)] {
    if (self) self->reload();
  });
  // The lambda on destroyed holds both shared pointers: it keeps the relay alive while the section
  // exists, and the configuration alive until the relay has been removed from it.
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) {
    config->addListener(relay);
    // The settings model holds the relay weakly: it goes with this section.
    connect(this, &QObject::destroyed, [config, relay] { config->removeListener(relay.get()); });
  }
}

// After a full reload the model's value replaces the local one, and the busy state is dropped, so
// the box can be clicked again.
void UnattendeSafedWidget::reload() {
  _joined = _model.bindDevicelist();
  _joining = false;
  rebuild();
}

// Makes a new check box from the present state, swaps it in and updates the content. Call it after
// each change of _joined or _joining, as neither redraws by itself.
void UnattendeSafedWidget::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  SetpCheckboxItemWidget::Options box;
  box.value = _joined;
  box.title = texts.addToRemotelistSubtil();
  box.description = texts.addToRemotelistDesc();
  box.disabled = _joining;
  box.stacked = true;
  const QPointer<UnattendeSafedWidget> self(this);
  box.onChanged = [self](bool current) {
    if (self) self->setAddtoRemoteList(current);
  };
  auto* made = new SetpCheckboxItemWidget(std::move(box), _boxHolder);
  made->setObjectName(u"addToRemoteListBox"_s);
  // deleteLater is needed: a click runs onChanged, setAddtoRemoteList() and then this method, so
  // the old box is still on the call stack and must not be deleted here.
  if (_box != nullptr) {
    _boxHolder->layout()->replaceWidget(_box, made);
    _box->hide();
    _box->deleteLater();
  } else {
    _boxHolder->layout()->addWidget(made);
  }
  _box = made;
  // Asks the model, not _joined: after a successful bind _joined is already true, but the content
  // stays hidden until the model agrees.
  _content->setVisible(_model.bindDevicelist() && !_joining);
}

// Starts a join or a leave, one at a time; clicks while one runs are ignored. An unticked box
// gives current false, so run(true) binds; a ticked one gives run(false), which asks and then
// unbinds. The rebuild before the start shows the box disabled.
void UnattendeSafedWidget::setAddtoRemoteList(bool current) {
  if (_joining) return;
  _joining = true;
  rebuild();
  QCoro::connect(run(!current), this, [] {});
}

// The widget can be destroyed during any of the awaits, so self is tested after each one before a
// member is touched.
QCoro::Task<> UnattendeSafedWidget::run(bool target) {
  const QPointer<UnattendeSafedWidget> self(this);
  SafePiecesServices& services = SafePiecesServices::current();
  if (target) {
    auto binding = services.bind(this);
    const bool bound = co_await std::move(binding);
    if (!self) co_return;
    // A failed bind leaves _joined as it was: from false it stays false, and finish(true, false)
    // reports the failed join.
    if (bound) _joined = true;
    // The join's own outcome, not the bind's fixed answer, tells the model whether this PC is in
    // the device list.
    finish(true, _joined);
    co_return;
  }
  const AppLocalizations& texts = getLocalizations(this);
  auto asking = services.confirmUnbind(this, texts.cancelJoinDeviceListTips(), texts.cancelJoinDeviceList());
  const std::optional<bool> clear = co_await std::move(asking);
  if (!self) co_return;
  // Tests whether there is an answer, not what it is. An empty optional is a cancel: the box is
  // enabled again and the model is not told. An optional holding false goes on to unbind and keeps
  // the password data.
  if (!clear) {
    _joining = false;
    rebuild();
    Q_EMIT finished(false, false);
    co_return;
  }
  auto unbinding = unbind(*clear);
  const bool result = co_await std::move(unbinding);
  if (!self) co_return;
  finish(false, result);
}

// _joined is cleared only on success. On failure a toast appears and _joined stays, so the next
// rebuild shows the box ticked again. The attempt is tracked in both cases.
QCoro::Task<bool> UnattendeSafedWidget::unbind(bool clearPasswordData) {
  SafePiecesServices& services = SafePiecesServices::current();
  const bool result = services.unBindDeviceList(clearPasswordData);
  if (result) {
    _joined = false;
  } else {
    services.toast(getLocalizations(this).closeFailed());
  }
  services.track(u"设置_安全"_s, u"加入设备列表"_s, u"关闭"_s);
  co_return result;
}

// Ends a join or leave that was carried out. The busy state is cleared before the model is told,
// so a change signal from the model finds the section idle and can show the content.
void UnattendeSafedWidget::finish(bool target, bool result) {
  _joining = false;
  rebuild();
  const QPointer<UnattendeSafedWidget> self(this);
  // The outcome travels in a different argument each way: second for a join, fourth for a leave,
  // where the second is empty.
  auto telling = target ? _model.updateBindDeviceList(true, result)
                        : _model.updateBindDeviceList(false, std::nullopt, true, result);
  // finished() waits for the model's update but carries the outcome of the bind or unbind; the
  // update's own result is not used.
  QCoro::connect(std::move(telling), this, [self, target, result](const std::variant<int, bool>&) {
    if (self) Q_EMIT self->finished(target, result);
  });
}

void installSafePiecesSections() {
  SetupSections::setBuilder(u"GlobalSafeWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new GlobalSafeWidget(parent);
  });
  SetupSections::setBuilder(u"UnattendeSafedWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    // Without a settings model in scope there is no section: the widget holds the model by
    // reference.
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new UnattendeSafedWidget(*model, parent) : nullptr;
  });
  // The app lock's block of the privacy protection section.
  SetupSections::setBuilder(u"LockAppWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new LockAppWidget(parent);
  });
}
