/*
 * Builds the certificate, auto-lock, mouse-priority and host-authorisation blocks of the security
 * page and registers each by name with SetupSections. The certificate and mouse blocks share one
 * pattern: a small view model listens to the configuration and emits changed(), which refreshes
 * the check row, while a tap goes through the view model to VNRcConfigRpc. The auto-lock block
 * works on VNRcConfigModel directly and swaps its radio group when the stored value moves away
 * from the one shown. Dialogs and navigation go through SafeSetupPageServices, whose entries are
 * tested before use. installSafeGlobalBlocks() has to run before a page asks for these sections by
 * name.
 */
#include "safe_global_blocks.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "checkbox/radio_group.h"
#include "l10n.h"
#include "provider_scope.h"
#include "safe_setup_page_services.h"
#include "safe_setup_support.h"
#include "safe_setup_widget.h"
#include "setup_section_widget.h"
#include "setup_sections.h"
#include "text/pexa_link.h"
#include "vn_rc_config.h"
#include "vnrc_config_model.h"
#include "config_rpc/vn_rc_config_rpc.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

namespace {

// Analytics name of an auto-lock choice. Only "0" and "1" are matched, so "2" and any unknown
// value both report the keep-the-state name.
QString autoLockValueName(const QString& value) {
  if (value == u"0"_s) return u"自动锁屏"_s;
  if (value == u"1"_s) return u"不锁屏"_s;
  return u"保持被控前的屏幕状态"_s;
}

}  // namespace

// --- certificate

CertificateVerifyViewModel::CertificateVerifyViewModel(QObject* parent) : QObject(parent) {
  // The callback holds a QPointer, so a configuration change that arrives after this object is
  // gone does nothing. K::all has to be accepted beside the own key, or a full reload would leave
  // the row showing the old value.
  const QPointer<CertificateVerifyViewModel> self(this);
  _listener = vn::safe::listenConfig([self](VNRcConfigKeys key) {
    if (self && (key == K::all || key == K::certificateVerify)) Q_EMIT self->changed();
  });
}

// Without a configuration the answer is true, so the row shows the check as enforced.
bool CertificateVerifyViewModel::_certificateVerify() const {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config ? config->certificateVerify() : true;
}

// Only sends the flag. changed() is not emitted here; it comes from the configuration listener.
void CertificateVerifyViewModel::updateCertiVerification(bool flag) { VNRcConfigRpc::share().setCertiVerification(flag); }

SafeCertificateWidget::SafeCertificateWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"safeCertificateWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  // Made before the row, because the row's value callback dereferences _viewModel.
  _viewModel = new CertificateVerifyViewModel(this);
  SafeCheckRow::Options box;
  box.name = u"safeCertificateBox"_s;
  box.title = texts.safeCertificateTil();
  box.description = u"（"_s + texts.safeCertificateDesc() + u"）"_s;
  const QPointer<SafeCertificateWidget> self(this);
  box.value = [self] { return self ? self->_viewModel->_certificateVerify() : true; };
  box.onChanged = [self](bool current) {
    if (self) self->onTap(current);
  };
  _box = new SafeCheckRow(std::move(box), this);
  vn::safe::column(this)->addWidget(_box);
  connect(_viewModel, &CertificateVerifyViewModel::changed, _box, &SafeCheckRow::refresh);
}

// current is the state before the tap, so the new state is its opposite. With the box ticked,
// current is true: the prompt gets the close() wording, false is sent to the configuration, and
// the analytics value is built from true.
void SafeCertificateWidget::onTap(bool current) {
  const bool flag = !current;
  const AppLocalizations& texts = getLocalizations(this);
  SafeSetupPageServices& services = SafeSetupPageServices::current();
  // The prompt does not hold up the change: the flag is written below whatever the user answers,
  // and the answer only decides whether the re-login happens now.
  if (services.showReloginPrompt) {
    services.showReloginPrompt(this, texts.safeCertificate(),
                               texts.safeCertificateReloginTips(flag ? texts.switchOn() : texts.close()),
                               texts.notRelogin(), texts.reloginNow(), [] {
                                 // Looks the services up again when the button is pressed and
                                 // captures nothing, so it does not depend on this widget still
                                 // being there.
                                 SafeSetupPageServices& now = SafeSetupPageServices::current();
                                 if (now.reloginControled) now.reloginControled();
                               });
  }
  _viewModel->updateCertiVerification(flag);
  // The value names the state before the tap.
  vn::safe::trackSafe(u"强制校验证书"_s, vn::safe::onOff(current));
}

// --- auto lock

AutoLockScreenWidget::AutoLockScreenWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  // rebuild() adds the group to layout(), so the column has to be installed first.
  setObjectName(u"autoLockScreenWidget"_s);
  vn::safe::column(this);
  rebuild();
  // Rebuilds only when the stored value differs from the selected one. An empty stored value
  // counts as "2", so "" against a group showing "2" changes nothing, while "0" against "2" builds
  // a new group.
  connect(&_model, &VNRcConfigModel::changed, this, [this] {
    const QString stored = _model.autoLockScreen().isEmpty() ? u"2"_s : _model.autoLockScreen();
    if (_group->groupValue() != stored) rebuild();
  });
}

// Makes a fresh radio group from the model's value and puts it in the place of the previous one,
// if there is one.
void AutoLockScreenWidget::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  RadioGroup::Options group;
  group.options = {RadioOption{texts.rdMenuAutoLock(), u"0"_s, std::nullopt, std::nullopt},
                   RadioOption{texts.rdMenuNotAutoLock(), u"1"_s, std::nullopt, std::nullopt},
                   RadioOption{texts.rdMenusynchronizingLockStatus(), u"2"_s, std::nullopt, std::nullopt}};
  // Nothing stored selects "2", the same default the changed handler compares with. The two must
  // agree, or each change signal would rebuild the group.
  const QString stored = _model.autoLockScreen();
  group.initialValue = stored.isEmpty() ? u"2"_s : stored;
  const QPointer<AutoLockScreenWidget> self(this);
  group.onChanged = [self](const QString& value) {
    if (!self) return;
    // An empty value from the group is stored as "2", so this block does not write an empty
    // setting.
    const QString chosen = value.isEmpty() ? u"2"_s : value;
    self->_model.setAutoLockScreen(chosen);
    vn::safe::trackSafe(u"隐私设置_自动锁定屏幕"_s, autoLockValueName(chosen));
  };
  auto* made = new RadioGroup(std::move(group), this);
  made->setObjectName(u"autoLockScreenGroup"_s);
  // The old group is hidden at once but deleted later: its own onChanged writes the model, and if
  // the change signal comes back within that call, the group is still on the call stack.
  if (_group != nullptr) {
    layout()->replaceWidget(_group, made);
    _group->hide();
    _group->deleteLater();
  } else {
    layout()->addWidget(made);
  }
  _group = made;
}

// --- mouse priority

RemotedMouseViewModel::RemotedMouseViewModel(QObject* parent) : QObject(parent) {
  // Same listening rule as the certificate view model: its own key or a full reload, and nothing
  // once the object is gone.
  const QPointer<RemotedMouseViewModel> self(this);
  _listener = vn::safe::listenConfig([self](VNRcConfigKeys key) {
    if (self && (key == K::all || key == K::mousePriority)) Q_EMIT self->changed();
  });
}

// True in two cases: there is no configuration, or the field holds no value yet. Only a stored
// false turns the priority off.
bool RemotedMouseViewModel::mousePriority() const {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config ? config->boolField(K::mousePriority).value_or(true) : true;
}

void RemotedMouseViewModel::updateMousePriority(bool on) { VNRcConfigRpc::share().setMousePriority(on); }

RemotedMouseWidget::RemotedMouseWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"remotedMouseWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  // One view model for the life of the page's block.
  _viewModel = new RemotedMouseViewModel(this);
  SafeCheckRow::Options box;
  box.name = u"remotedMouseBox"_s;
  box.title = texts.remotedMouseFirst();
  // The callbacks watch the view model rather than the widget, since it is all they use. Once it
  // is gone the value reads true and a click neither writes nor tracks.
  const QPointer<RemotedMouseViewModel> model(_viewModel);
  box.value = [model] { return model ? model->mousePriority() : true; };
  box.onChanged = [model](bool current) {
    if (!model) return;
    model->updateMousePriority(!current);
    // The value names the state before the click.
    vn::safe::trackSafe(u"被控鼠标优先"_s, vn::safe::onOff(current));
  };
  _box = new SafeCheckRow(std::move(box), this);
  vn::safe::column(this)->addWidget(_box);
  connect(_viewModel, &RemotedMouseViewModel::changed, _box, &SafeCheckRow::refresh);
}

// --- host authorisation

RemoteGrantWidget::RemoteGrantWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"remoteGrantWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  // The row is made without a parent and handed to the section frame through frame.child below.
  auto* row = new QWidget;
  row->setMinimumHeight(30);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  auto* label = new QLabel(texts.remoteGrantCredit(), row);
  QFont font = label->font();
  font.setPixelSize(14);
  label->setFont(font);
  line->addWidget(label);
  PexaLink::Options link;
  link.title = texts.modifyGrant() + u">"_s;
  const QPointer<RemoteGrantWidget> self(this);
  // The link may outlive a direct pointer to this widget, hence the QPointer test before
  // onModify().
  link.onTap = [self] {
    if (self) self->onModify();
  };
  _link = new PexaLink(std::move(link), row);
  _link->setObjectName(u"remoteGrantLink"_s);
  line->addWidget(_link);
  line->addStretch(1);
  SetupSectionWidget::Options frame;
  frame.title = texts.remoteGrant();
  frame.child = row;
  vn::safe::column(this)->addWidget(new SetupSectionWidget(std::move(frame), this));
}

// Records the click first, then opens the grant page. With no openDeviceGrant service set, only
// the click is recorded.
void RemoteGrantWidget::onModify() {
  vn::safe::trackSafe(u"主控授权管理_修改授权指定主控发起免密远控"_s);
  SafeSetupPageServices& services = SafeSetupPageServices::current();
  if (services.openDeviceGrant) services.openDeviceGrant(this);
}

// The names given here are the keys the page builds by, so renaming one means changing the page's
// list as well.
void installSafeGlobalBlocks() {
  SetupSections::setBuilder(u"SafeCertificateWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new SafeCertificateWidget(parent);
  });
  SetupSections::setBuilder(u"AutoLockScreenWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    // The model is looked up when the section is built, not when the builder is installed. With no
    // model in scope the builder returns null, because the widget keeps a reference and cannot
    // exist without one.
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new AutoLockScreenWidget(*model, parent) : nullptr;
  });
  SetupSections::setBuilder(u"RemotedMouseWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new RemotedMouseWidget(parent);
  });
  SetupSections::setBuilder(u"RemoteGrantWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new RemoteGrantWidget(parent);
  });
}
