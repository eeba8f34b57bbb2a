/*
 * Builds the panel with the unattended-access safety settings: a summary of the active
 * verification methods, a privacy screen checkbox and, outside the international edition, a
 * section built by name. The state lives in the shared VNRcConfigModel, which the widgets hold by
 * reference, so the model has to outlive them. Its changed signal leads back to rebuild or
 * refresh, while user actions travel out through callbacks. A tap on the edit link passes from the
 * summary to HostlistRemoteVerifyWidget::onModify, which consults the page services before opening
 * the settings.
 */
#include "unattended_content_widgets.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "safe_setup_page_services.h"
#include "safe_setup_support.h"
#include "safe_setup_widget.h"
#include "setup_section_widget.h"
#include "setup_sections.h"
#include "text/pexa_link.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

namespace {

constexpr int kTagHeight = 20;
constexpr int kTagMaxWidth = 148;

// One verification method's rounded tag.
class MethodTag final : public QLabel {
 public:
  // The font is set before the text is measured, so the elision uses the same 12 pixel metrics
  // that the label draws with. The text can end up cut, so the full wording goes into the tooltip.
  MethodTag(const QString& text, QWidget* parent) : QLabel(parent) {
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    setFixedHeight(kTagHeight);
    setContentsMargins(8, 0, 8, 0);
    setAlignment(Qt::AlignCenter);
    setMaximumWidth(kTagMaxWidth);
    // Shrunk to fit: an elided label on one line.
    const int room = kTagMaxWidth - 16;
    // The room is the maximum width less the 8 pixel margins on both sides: 148 - 16 = 132.
    setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, room));
    setToolTip(text);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::theme(this).primaryLight);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    // The background painter has to end here, because QLabel::paintEvent opens its own painter on
    // this widget and Qt allows one at a time. The base call comes last so that the text lies on
    // top of the fill.
    painter.end();
    QLabel::paintEvent(event);
  }
};

}  // namespace

// --- summary

PersonalCreditVerifySummaryWidget::PersonalCreditVerifySummaryWidget(VNRcConfigModel& model, std::function<void()> onModify,
                                                                     QWidget* parent)
    : QWidget(parent), _model(model), _onModify(std::move(onModify)) {
  setObjectName(u"personalCreditVerifySummaryWidget"_s);
  auto* layout = vn::safe::column(this, 6);
  auto* row = new QWidget(this);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  _summary = new QLabel(row);
  QFont font = _summary->font();
  font.setPixelSize(14);
  _summary->setFont(font);
  _summary->setWordWrap(true);
  // Caps the wrapped text at two lines with 2 pixels to spare; a line spacing of 19 gives 19 * 2 +
  // 2 = 40.
  _summary->setMaximumHeight(QFontMetrics(font).lineSpacing() * 2 + 2);
  line->addWidget(_summary, 1);
  PexaLink::Options link;
  link.title = getLocalizations(parent != nullptr ? parent : this).modify();
  // The link's callback holds a guarded pointer, so a tap that arrives after this widget is gone
  // does nothing.
  const QPointer<PersonalCreditVerifySummaryWidget> self(this);
  link.onTap = [self] {
    if (self && self->_onModify) self->_onModify();
  };
  _modify = new PexaLink(std::move(link), row);
  _modify->setObjectName(u"credit-verify-summary-modify"_s);
  line->addWidget(_modify, 0, Qt::AlignTop);
  layout->addWidget(row);
  _tags = new QWidget(this);
  _tags->setObjectName(u"credit-verify-tags"_s);
  auto* tagLine = new QHBoxLayout(_tags);
  tagLine->setContentsMargins(0, 0, 0, 0);
  tagLine->setSpacing(4);
  layout->addWidget(_tags);
  // The first fill needs both _summary and the layout of _tags, so it comes after they are built.
  rebuild();
  connect(&_model, &VNRcConfigModel::changed, this, &PersonalCreditVerifySummaryWidget::rebuild);
}

// The system user counts only while the current user also has a password. With app authorisation
// and system user on but no password set, the list is just "app-auth" and the summary counts 1.
QStringList PersonalCreditVerifySummaryWidget::methodIds() const {
  QStringList ids;
  if (_model.useAppAuth()) ids << u"app-auth"_s;
  if (_model.useCustomPassword()) ids << u"access-password"_s;
  if (_model.useSystemUser() && _model.curUserHavePwd()) ids << u"system-user"_s;
  return ids;
}

// Can be called repeatedly: it derives everything from methodIds and replaces the old tags. The
// summary label's object name changes with its state, so a lookup by name must expect either the
// empty or the count variant.
void PersonalCreditVerifySummaryWidget::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  const QStringList ids = methodIds();
  if (ids.isEmpty()) {
    _summary->setObjectName(u"credit-verify-summary-empty"_s);
    _summary->setText(texts.settingCreditVerifyMethodEmpty());
  } else {
    _summary->setObjectName(u"credit-verify-summary-count"_s);
    _summary->setText(texts.settingCreditVerifyMethodSummary(static_cast<int>(ids.size())));
  }
  QLayout* tagLine = _tags->layout();
  while (QLayoutItem* item = tagLine->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // takeAt gives up the layout item but not its widget. The widget is hidden at once because
      // deleteLater frees it only when control returns to the event loop, and until then it would
      // still be drawn beside the new tags.
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  for (const QString& id : ids) {
    // The last branch takes whatever is not matched before it, which today is "system-user". A new
    // id in methodIds needs its own case here, or it gets the system password label.
    const QString label = id == u"app-auth"_s          ? texts.creditSetupPasswordFreeTitle()
                          : id == u"access-password"_s ? texts.visitPwd()
                                                       : texts.settingCreditSystemPassword();
    auto* tag = new MethodTag(label, _tags);
    tag->setObjectName(u"credit-verify-tag-"_s + id);
    tagLine->addWidget(tag);
  }
  // The loop above removed the previous stretch as well, so it is added anew to keep the tags to
  // the left. The cast relies on the constructor having given _tags a QHBoxLayout.
  static_cast<QHBoxLayout*>(tagLine)->addStretch(1);
  _tags->setVisible(!ids.isEmpty());
}

// --- verification summary block

HostlistRemoteVerifyWidget::HostlistRemoteVerifyWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"hostlistRemoteVerifyWidget"_s);
  const QPointer<HostlistRemoteVerifyWidget> self(this);
  _summary = new PersonalCreditVerifySummaryWidget(
      model,
      [self] {
        if (self) self->onModify();
      },
      this);
  vn::safe::column(this)->addWidget(_summary);
  // The handle is kept in a member, so it lives as long as this widget. Other keys are ignored
  // here; the summary also rebuilds itself on the model's changed signal.
  _listener = vn::safe::listenConfig([self](VNRcConfigKeys key) {
    if (self && (key == K::all || key == K::useCustomPassword || key == K::useAppAuth)) self->_summary->rebuild();
  });
}

// The tap is tracked before the account check, so refused attempts are recorded too.
void HostlistRemoteVerifyWidget::onModify() {
  SafeSetupPageServices& services = SafeSetupPageServices::current();
  if (services.trackCredit) services.trackCredit(u"修改验证方式"_s, QString());
  // Only the account this PC is bound to may change how it is reached.
  if (!services.isMainAccountMatched || !services.isMainAccountMatched()) return;
  if (services.openCreditSettings) services.openCreditSettings();
}

// --- privacy screen

PrivacyScreenWidget::PrivacyScreenWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"privacyScreenWidget"_s);
  // The panel creates this widget without a parent, in which case the texts are looked up from the
  // widget itself.
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  SafeCheckRow::Options box;
  box.name = u"privacyScreenBox"_s;
  box.title = texts.privacyScreenTil();
  box.value = [&model] { return model.enablePrivacyScreen(); };
  // The callback takes the present state, not the wanted one, and stores its opposite: a tap while
  // off passes false, enables the privacy screen and is tracked as on.
  box.onChanged = [&model](bool current) {
    model.setEnablePrivacyScreen(!current);
    vn::safe::trackSafe(u"隐私设置_隐私屏"_s, vn::safe::onOff(!current));
  };
  _box = new SafeCheckRow(std::move(box), this);
  vn::safe::column(this)->addWidget(_box);
  connect(&model, &VNRcConfigModel::changed, _box, &SafeCheckRow::refresh);
}

// --- the panel

UnattendeSafedContent::UnattendeSafedContent(VNRcConfigModel& model, bool signedIn, QWidget* parent) : QWidget(parent) {
  setObjectName(u"unattendeSafedContent"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = vn::safe::column(this);
  layout->setContentsMargins(20, 20, 20, 0);
  // Without a sign-in no verification block is made and verify() returns null, so callers have to
  // check it.
  if (signedIn) {
    _verify = new HostlistRemoteVerifyWidget(model);
    SetupSectionWidget::Options frame;
    frame.title = texts.safeVerifyType();
    frame.subtitle = texts.settingCreditDeviceControl();
    frame.child = _verify;
    layout->addWidget(new SetupSectionWidget(std::move(frame), this));
  }
  _privacy = new PrivacyScreenWidget(model);
  SetupSectionWidget::Options privacy;
  privacy.title = texts.privacySetting();
  privacy.child = _privacy;
  layout->addWidget(new SetupSectionWidget(std::move(privacy), this));
  SafeSetupPageServices& services = SafeSetupPageServices::current();
  // If the edition callback is not installed, the edition counts as domestic and the section is
  // shown.
  if (!(services.isInternational && services.isInternational())) {
    layout->addWidget(SetupSections::build(u"DomainVisitWidget"_s, SetupSectionContext{nullptr, signedIn}, this));
  }
}

void UnattendeSafedContent::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(vn::kit::theme(this).bg1);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
