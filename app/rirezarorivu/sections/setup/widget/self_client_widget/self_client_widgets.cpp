/*
 * Provides the sections of the page about this computer: name, note and code, unattended access,
 * hardware detection and device details. Each section wraps its content in a SetupSectionWidget;
 * those showing model data redraw on a changed signal by clearing their layout and building new
 * rows. Edits run as coroutines behind a dialog and write to the view model. Tracking, toasts and
 * navigation go through SelfClientServices, whose entries can be replaced.
 * installSelfClientSetupSections registers the builders by name, and the sections that need a view
 * model share one per page.
 */
#include "self_client_widgets.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_auth_detail_tag.h"
#include "app_localizations.h"
#include "detect_bootstick_dialog.h"
#include "dialog/modify_value_dialog.h"
#include "global.h"
#include "hover/pexa_hover_icon_widget.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "provider_scope.h"
#include "self_client_view_model.h"
#include "setup_section_widget.h"
#include "setup_sections.h"
#include "shell_events.h"
#include "text/pexa_link.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "unattended_info_widget.h"
#include "vn_event_bus.h"
#include "vn_rpcclient_mgr.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPasswordGlyph = 58954;
constexpr int kAutoStartGlyph = 59059;
constexpr int kStickGlyph = 59029;
constexpr int kUnboundGlyph = 58974;
const QString kPage = u"设置_本机信息"_s;

// The task's result is dropped. The owner guards only the empty finishing callback: its
// destruction does not stop the coroutine, so a task must not count on its widget still existing
// after a co_await.
void runTask(QObject* owner, QCoro::Task<> task) { QCoro::connect(std::move(task), owner, [] {}); }

// "Edit" and the caption: run together where the language writes no spaces, a space between
// two words of a spaced script.
QString dialogTitle(const QString& verb, const QString& caption) {
  // Only the two characters that meet are examined: "Edit" and "note" give "Edit note", while "修改"
  // and "备注" give "修改备注". An empty part never leaves a stray space.
  const bool spaced = !verb.isEmpty() && !caption.isEmpty() && verb.back().script() == QChar::Script_Latin &&
                      caption.front().script() == QChar::Script_Latin;
  return spaced ? QString(verb + u' ' + caption) : QString(verb + caption);
}

QLabel* textLabel(const QString& text, int pixelSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Names and notes are typed by users; without this, QLabel would guess the format and could
  // render a value that looks like markup as rich text.
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  return label;
}

// Callers here pass a null parent, and the row that receives the link adopts it.
PexaLink* link(const QString& name, const QString& title, std::function<void()> onTap, QWidget* parent) {
  PexaLink::Options options;
  options.title = title;
  options.onTap = std::move(onTap);
  auto* widget = new PexaLink(std::move(options), parent);
  widget->setObjectName(name);
  return widget;
}

QWidget* glyph(int code, QWidget* parent) {
  PexaHoverIconWidget::Options icon;
  icon.icon = PexaIconData(code);
  icon.size = 16;
  icon.padding = 0;
  auto* widget = new PexaHoverIconWidget(std::move(icon), parent);
  // Mouse events pass through the icon to whatever lies beneath it, so it acts as a plain picture.
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  return widget;
}

// Installs a new layout on the owner, so the owner must not have one yet. Call it once, from the
// constructor.
QWidget* wrapInSection(QWidget* owner, SetupSectionWidget::Options options) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* section = new SetupSectionWidget(std::move(options), owner);
  layout->addWidget(section);
  return section;
}

// Empties the layout but keeps it for reuse. Items without a widget, such as stretches and
// spacings, are simply deleted.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // Out of the tree at once (a redraw may come from one of its own links), freed later.
      widget->hide();
      // Once the parent is cleared, a findChildren on the old container no longer sees this
      // widget. SelfClientDetailWidget::rowCount depends on that, since deletion happens later.
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    // A nested layout is its own item, so its contents have to be cleared before the delete below
    // destroys it.
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

// The card body: a box with a thin border, corners of 6.
class BorderBox final : public QWidget {
 public:
  explicit BorderBox(QWidget* parent) : QWidget(parent) { setObjectName(u"selfClientBox"_s); }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(vn::kit::theme(this).border1));
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen is centred on its path, so the path moves in by half a pixel to keep the
    // whole stroke inside the widget. In a box 100 wide it runs from 0.5 to 99.5, filling the
    // outermost pixel on each side.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }
};

// A row of a card: glyph, title, then the control at the end.
QWidget* cardRow(int code, const QString& title, QWidget* trailing, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(u"selfClientCardRow"_s);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 10, 16, 10);
  layout->setSpacing(8);
  layout->addWidget(glyph(code, row));
  QLabel* label = textLabel(title, 14, row);
  label->setObjectName(u"cardTitle"_s);
  layout->addWidget(label, 1);
  if (trailing != nullptr) {
    trailing->setParent(row);
    layout->addWidget(trailing);
  }
  return row;
}

QLabel* openedLabel(const AppLocalizations& texts, QWidget* parent) {
  QLabel* label = textLabel(texts.opened(), 14, parent);
  label->setObjectName(u"openedText"_s);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(parent).text2);
  label->setPalette(palette);
  return label;
}

}  // namespace

// The one shared set of overrides. It is returned by reference, so an entry assigned here is
// picked up by the next call to current().
SelfClientServices& SelfClientServices::installed() {
  static SelfClientServices services;
  return services;
}

// Works on a copy and fills the empty entries with defaults, leaving the installed set untouched.
// Callers can therefore invoke the entries without a null check, but should fetch them at the time
// of use rather than keep them, or later overrides are missed.
SelfClientServices SelfClientServices::current() {
  SelfClientServices services = installed();
  if (!services.track) {
    services.track = [](const QString& page, const QString& action) {
      TrackLog::Event event;
      event.clientPage = page;
      event.action = action;
      TrackLog::sendDataAnalysisEvent(event);
    };
  }
  if (!services.showToast) {
    services.showToast = [](QWidget* context, const QString& message) {
      PexaToastOptions options;
      options.position = ToastPosition::center;
      PexaToast::showToast(context, message, options);
    };
  }
  if (!services.isServiceConnected) services.isServiceConnected = [] { return VNRpcclientMgr::share().isConnect(); };
  if (!services.rediscoveryWakeup) services.rediscoveryWakeup = [] { return VNRpcclientMgr::share().rediscoveryWakeup(); };
  if (!services.showDetectBootStickDialog) {
    services.showDetectBootStickDialog = [](QWidget* context) { DetectBootStickWidget::showDetectBootStickDialog(context); };
  }
  if (!services.location) services.location = [](SetupAnchor anchor) { VNEventBus::publish(SetupLocationEvent(anchor)); };
  return services;
}

// Takes over the trailing control if there is one. The full value is kept in _value, because the
// label itself may hold a shortened text.
ClientBaseinfoItemWidget::ClientBaseinfoItemWidget(const QString& caption, const QString& value, QWidget* trailing,
                                                   QWidget* parent)
    : QWidget(parent), _trailing(trailing), _value(value) {
  setObjectName(u"clientBaseinfoItem"_s);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 6, 0, 6);
  layout->setSpacing(8);
  _caption = textLabel(caption, 14, this);
  _caption->setObjectName(u"caption"_s);
  _caption->setFixedWidth(kCaptionWidth);
  QPalette palette = _caption->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(parent != nullptr ? parent : this).text2);
  _caption->setPalette(palette);
  _valueLabel = textLabel(value, 14, this);
  _valueLabel->setObjectName(u"value"_s);
  // With its size hint ignored, a long value cannot widen the row; the label takes the space left
  // over and elide() cuts the text to it.
  _valueLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(_caption);
  layout->addWidget(_valueLabel, 1);
  if (_trailing != nullptr) {
    _trailing->setParent(this);
    layout->addWidget(_trailing);
  }
  elide();
}

QString ClientBaseinfoItemWidget::caption() const { return _caption->text(); }
// Returns the text as displayed, which can end in an ellipsis, not the full value.
QString ClientBaseinfoItemWidget::shownValue() const { return _valueLabel->text(); }

// Qt lets the layout handle a resize before this handler runs, so the label already has its new
// width when elide() measures it.
void ClientBaseinfoItemWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  elide();
}

// Starts from the full _value each time, so text that was cut comes back when the row grows. A
// label with no width yet gets the whole value.
void ClientBaseinfoItemWidget::elide() {
  const int width = _valueLabel->width();
  const QString shown =
      width > 0 ? _valueLabel->fontMetrics().elidedText(_value, Qt::ElideRight, width) : _value;
  _valueLabel->setText(shown);
  // The tooltip appears only when something was cut; otherwise the empty string removes one left
  // from a narrower size.
  _valueLabel->setToolTip(shown != _value ? _value : QString());
}

// The config may be null. The section then counts as unbound and offers no edit links.
SelfClientBaseInfoWidget::SelfClientBaseInfoWidget(SelfClientViewModel& model, VNRcConfigModel* config,
                                                   QWidget* parent)
    : QWidget(parent), _model(model), _config(config) {
  setObjectName(u"SelfClientBaseInfoWidget"_s);
  _body = new QWidget(this);
  auto* column = new QVBoxLayout(_body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  SetupSectionWidget::Options options;
  options.title = getLocalizations(parent).selfClientInfo();
  options.child = _body;
  wrapInSection(this, std::move(options));
  connect(&_model, &SelfClientViewModel::changed, this, &SelfClientBaseInfoWidget::refresh);
  if (_config) connect(_config, &VNRcConfigModel::changed, this, &SelfClientBaseInfoWidget::refresh);
  refresh();
}

bool SelfClientBaseInfoWidget::bound() const { return _config && _config->bindDevicelist(); }

// Builds the three rows from scratch, but only when a shown text or the bound state differs from
// the last run. Both models signal changes that may not concern this section, and skipping those
// keeps the present rows and links alive.
void SelfClientBaseInfoWidget::refresh() {
  const bool isBound = bound();
  // The bound state is part of the comparison because it decides whether the edit links exist,
  // even when the three texts stay the same. A new input to the rows has to be added here too, or
  // its changes will not be drawn.
  const QStringList shown{_model.showHostName(), _model.showHostDesc(), _model.showFastcode(),
                          isBound ? u"bound"_s : u"unbound"_s};
  if (shown == _shown) return;
  _shown = shown;
  const AppLocalizations& texts = getLocalizations(this);
  clearLayout(_body->layout());
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  _rows[0] = new ClientBaseinfoItemWidget(
      texts.deviceName(), shown[0],
      isBound ? link(u"modifyNameLink"_s, texts.modify(), [this] { modifyName(); }, nullptr) : nullptr, _body);
  _rows[1] = new ClientBaseinfoItemWidget(
      texts.note(), shown[1],
      isBound ? link(u"modifyNoteLink"_s, texts.modify(), [this] { modifyNote(); }, nullptr) : nullptr, _body);
  // Copying does not depend on the bound state, so this link is made in both cases.
  _rows[2] = new ClientBaseinfoItemWidget(texts.fastcode(), shown[2],
                                          link(u"copyFastcodeLink"_s, texts.copy(), [this] { copyFastcode(); }, nullptr),
                                          _body);
  for (ClientBaseinfoItemWidget* row : _rows) column->addWidget(row);
}

// Opens a dialog and hands it the save callback, which reports its outcome through done on each
// path. The failure message is prepared up front and captured by value, so it is still available
// if the widget goes away.
void SelfClientBaseInfoWidget::modifyName() {
  SelfClientServices::current().track(kPage, u"设备名_修改"_s);
  const AppLocalizations& texts = getLocalizations(this);
  QPointer<SelfClientBaseInfoWidget> self(this);
  const QString failed = texts.modifyFild(texts.deviceName());
  auto save = [self, failed](const QString& value, std::function<void(ModifyValueCompletion)> done) {
    // An empty or unchanged name ends without a write and without an error text. The pointer is
    // tested first, since the comparison reads the model through it.
    if (!self || value.isEmpty() || value == self->_model.hostName()) {
      done({QString(), false});
      return;
    }
    // The coroutine lambda captures nothing and takes its data as parameters. The lambda object is
    // gone after this statement, while by-value parameters are kept in the coroutine's frame until
    // it ends.
    runTask(self, [](QPointer<SelfClientBaseInfoWidget> widget, QString name, QString error,
                     std::function<void(ModifyValueCompletion)> finish) -> QCoro::Task<> {
      // The widget is used only here, before the first suspension. After the co_await only the
      // local error and finish are touched, so the widget may be destroyed while the save is
      // running.
      QCoro::Task<bool> saving = widget->_model.updateNameOrDesc(name, std::nullopt);
      const bool saved = co_await std::move(saving);
      finish(saved ? ModifyValueCompletion{} : ModifyValueCompletion{error, false});
    }(self, value, failed, std::move(done)));
  };
  ModifyValueDialogOptions options;
  options.limitCount = 30;
  runTask(this, showModifyValueDialog(std::move(save), this, _model.hostName(), dialogTitle(texts.modify(), texts.deviceName()),
                                      options));
}

// Works like modifyName, except that an empty value is accepted and saved, so a note can be
// erased. Only an unchanged note is skipped.
void SelfClientBaseInfoWidget::modifyNote() {
  SelfClientServices::current().track(kPage, u"备注_修改"_s);
  const AppLocalizations& texts = getLocalizations(this);
  QPointer<SelfClientBaseInfoWidget> self(this);
  const QString failed = texts.modifyFild(texts.note());
  auto save = [self, failed](const QString& value, std::function<void(ModifyValueCompletion)> done) {
    if (!self || value == self->_model.hostDesc()) {
      done({QString(), false});
      return;
    }
    runTask(self, [](QPointer<SelfClientBaseInfoWidget> widget, QString desc, QString error,
                     std::function<void(ModifyValueCompletion)> finish) -> QCoro::Task<> {
      QCoro::Task<bool> saving = widget->_model.updateNameOrDesc(std::nullopt, desc);
      const bool saved = co_await std::move(saving);
      finish(saved ? ModifyValueCompletion{} : ModifyValueCompletion{error, false});
    }(self, value, failed, std::move(done)));
  };
  ModifyValueDialogOptions options;
  options.allowEmpty = true;
  options.limitCount = 30;
  runTask(this, showModifyValueDialog(std::move(save), this, _model.hostDesc(), dialogTitle(texts.modify(), texts.note()), options));
}

// Puts three lines on the clipboard: the code in its sentence, a second text and a download text
// that depends on the edition. It uses fastcode(), whereas the row displays showFastcode().
void SelfClientBaseInfoWidget::copyFastcode() {
  const AppLocalizations& texts = getLocalizations(this);
  const QString download = Global::isInternational() ? texts.homeMyFastcodeCopy3Overseas() : texts.homeMyFastcodeCopy3();
  QGuiApplication::clipboard()->setText(
      QStringList{texts.homeMyFastcodeCopy(_model.fastcode()), texts.homeMyFastcodeCopy2(), download}.join(u'\n'));
  const SelfClientServices services = SelfClientServices::current();
  services.showToast(this, texts.copied());
  services.track(kPage, u"识别码_复制"_s);
}

// The config may be null here as well, which leaves the box in its unbound view.
SelfClientUnattended::SelfClientUnattended(VNRcConfigModel* config, QWidget* parent)
    : QWidget(parent), _config(config) {
  setObjectName(u"SelfClientUnattended"_s);
  _box = new BorderBox(this);
  auto* boxLayout = new QVBoxLayout(_box);
  boxLayout->setContentsMargins(0, 4, 0, 4);
  boxLayout->setSpacing(0);
  SetupSectionWidget::Options options;
  options.titleWidget = new UnattendedInfoWidget(this);
  options.child = _box;
  wrapInSection(this, std::move(options));
  if (_config) connect(_config, &VNRcConfigModel::changed, this, &SelfClientUnattended::refresh);
  refresh();
}

// Redraws the box from five config flags. Unbound shows just an icon and a hint; bound shows the
// rows, each with either an opened label or a link to the matching settings page.
void SelfClientUnattended::refresh() {
  const bool bound = _config && _config->bindDevicelist();
  const bool havePwd = _config && _config->curUserHavePwd();
  const bool systemUser = _config && _config->useSystemUser();
  const bool customPwd = _config && _config->useCustomPassword();
  const bool autoRun = _config && _config->autoRun();
  // Packs the flags into one digit each: bound with auto-run and nothing else gives "10001", and a
  // null config gives "00000". An equal key means nothing visible changed. A flag that affects the
  // rows must be included, or its change goes unnoticed.
  const QString key = u"%1%2%3%4%5"_s.arg(bound).arg(havePwd).arg(systemUser).arg(customPwd).arg(autoRun);
  if (key == _shownKey) return;
  _shownKey = key;
  _shownBound = bound;
  const AppLocalizations& texts = getLocalizations(this);
  clearLayout(_box->layout());
  auto* column = static_cast<QVBoxLayout*>(_box->layout());
  // Captures nothing, so each link can hold its own copy after this method returns. The services
  // are looked up at the tap, not when the row is built.
  const auto open = [](SetupNavigationHandlerType page, SetupAnchorNames anchor) {
    SelfClientServices::current().location(SetupAnchor{page, anchor});
  };
  if (!bound) {
    // The fixed height gives the two stretches room to centre the icon and the hint vertically.
    _box->setFixedHeight(kUnboundHeight);
    column->addStretch(1);
    QWidget* icon = glyph(kUnboundGlyph, _box);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* tip = textLabel(texts.bindSelfClientTips(), 14, _box);
    tip->setObjectName(u"bindSelfClientTips"_s);
    tip->setAlignment(Qt::AlignCenter);
    tip->setWordWrap(true);
    QPalette palette = tip->palette();
    palette.setColor(QPalette::WindowText, vn::kit::theme(this).text2);
    tip->setPalette(palette);
    column->addSpacing(8);
    column->addWidget(tip);
    column->addStretch(1);
    return;
  }
  // setFixedHeight in the unbound view sets both the minimum and the maximum. Both are reset here;
  // otherwise the box would stay at that height after binding and squeeze the rows.
  _box->setMinimumHeight(0);
  _box->setMaximumHeight(QWIDGETSIZE_MAX);
  // The system account row needs a password on the current user. With a password but the method
  // off it carries a link to the settings; with the method on, the opened label.
  if (havePwd) {
    // The two branches yield unrelated pointer types, so one is cast to QWidget* to give the
    // conditional a common type.
    QWidget* trailing = systemUser ? static_cast<QWidget*>(openedLabel(texts, _box))
                                   : link(u"systemVerifyLink"_s, texts.setting(), [open] {
                                       open(SetupNavigationHandlerType::safe, SetupAnchorNames::systemVerify);
                                     }, nullptr);
    column->addWidget(cardRow(kPasswordGlyph, texts.systemAccountVerification(), trailing, _box));
  }
  // This row is present whenever the device is bound. Its link stays even with a password set, and
  // only the wording changes from set to modify.
  column->addWidget(cardRow(kPasswordGlyph, texts.independentPassword(),
                            link(u"customPwdLink"_s, customPwd ? texts.modify() : texts.setting(), [open] {
                              SelfClientServices::current().track(kPage, u"访问密码验证_设置"_s);
                              open(SetupNavigationHandlerType::safe, SetupAnchorNames::customPwdVerify);
                            }, nullptr),
                            _box));
  // The tag is handed cardRow as its row builder, the same one the neighbouring rows use. _config
  // cannot be null at this point, because the unbound branch has already returned.
  auto* tag = new AppAuthDetailTag(
      [](int code, const QString& title, QWidget* trailing, QWidget* parent) { return cardRow(code, title, trailing, parent); },
      [] {}, [](SetupAnchor anchor) { SelfClientServices::current().location(anchor); }, _config.data(), {}, _box);
  tag->setObjectName(u"appAuthDetailTag"_s);
  column->addWidget(tag);
  QWidget* autoRunTrailing = autoRun ? static_cast<QWidget*>(openedLabel(texts, _box))
                                     : link(u"autoRunLink"_s, texts.setting(), [open] {
                                         open(SetupNavigationHandlerType::general, SetupAnchorNames::autoRun);
                                       }, nullptr);
  column->addWidget(cardRow(kAutoStartGlyph, texts.startClientWithSystem(), autoRunTrailing, _box));
}

// Builds a fixed card with no model behind it, so there is nothing to refresh.
SelfClientHardwareWidget::SelfClientHardwareWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"SelfClientHardwareWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent);
  auto* box = new BorderBox(this);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(0, 4, 0, 4);
  boxLayout->addWidget(cardRow(kStickGlyph, texts.withStick(),
                               link(u"detectLink"_s, texts.detection(), [this] { detect(); }, nullptr), box));
  boxLayout->addStretch(1);
  // The title is a label of its own rather than a plain string, so that it can be set in bold.
  QLabel* header = textLabel(texts.pairWithSmartDevices(), 14, nullptr);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  SetupSectionWidget::Options options;
  options.titleWidget = header;
  options.child = box;
  wrapInSection(this, std::move(options));
}

// The wakeup is sent only while the service is connected, but the dialog opens either way. The
// wakeup goes first, so it is already under way when the dialog appears.
void SelfClientHardwareWidget::detect() {
  const SelfClientServices services = SelfClientServices::current();
  if (services.isServiceConnected()) services.rediscoveryWakeup();
  services.showDetectBootStickDialog(this);
}

SelfClientDetailWidget::SelfClientDetailWidget(SelfClientViewModel& model, QWidget* parent)
    : QWidget(parent), _model(model) {
  setObjectName(u"SelfClientDetailWidget"_s);
  _body = new QWidget(this);
  auto* column = new QVBoxLayout(_body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  SetupSectionWidget::Options options;
  options.title = getLocalizations(parent).deviceDetail();
  options.child = _body;
  wrapInSection(this, std::move(options));
  connect(&_model, &SelfClientViewModel::changed, this, &SelfClientDetailWidget::refresh);
  refresh();
}

// Counts the live row widgets under the body. The number is right immediately after a refresh
// because clearLayout detaches the old rows before they are freed.
int SelfClientDetailWidget::rowCount() const { return _body->findChildren<ClientBaseinfoItemWidget*>().size(); }

// Rebuilds the rows on every changed signal, with no comparison against the previous content.
void SelfClientDetailWidget::refresh() {
  clearLayout(_body->layout());
  const AppLocalizations& texts = getLocalizations(this);
  for (const HostDetailItemViewModel& item : _model.detailList()) {
    // A value that is absent and one that is present but empty both show as "-", so the row never
    // looks blank.
    const QString value = item.value && !item.value->isEmpty() ? *item.value : u"-"_s;
    // The label is a function that picks its text from the localizations; an item without one gets
    // an empty caption.
    _body->layout()->addWidget(
        new ClientBaseinfoItemWidget(item.label ? item.label(texts) : QString(), value, nullptr, _body));
  }
}

namespace {

// The page's view model: one per this-host page, owned by the page, made by its first section.
SelfClientViewModel* pageModel(QWidget* parent) {
  // If no ancestor has that name, the immediate parent becomes the owner, and sections then share
  // a model only when they have the same parent.
  QObject* owner = parent;
  for (QObject* at = parent; at != nullptr; at = at->parent()) {
    if (at->objectName() == u"selfClientSetupWidget"_s) {
      owner = at;
      break;
    }
  }
  if (owner == nullptr) return nullptr;
  // Searches direct children only, which is where the line below puts the model, so one belonging
  // to a more deeply nested widget is not picked up.
  if (auto* found = owner->findChild<SelfClientViewModel*>(QString(), Qt::FindDirectChildrenOnly)) return found;
  return new SelfClientViewModel(nullptr, {}, owner);
}

}  // namespace

// Registers the four builders; the names must match those used when sections are built. Each
// lookup runs when a section is built, so the parent has to be in the page's widget tree by then
// for the shared model to be found.
void installSelfClientSetupSections() {
  SetupSections::setBuilder(u"SelfClientBaseInfoWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    SelfClientViewModel* model = pageModel(parent);
    // pageModel yields null only for a null parent. The section needs a model by reference, so the
    // builder returns no widget and its caller has to expect that.
    if (model == nullptr) return nullptr;
    return new SelfClientBaseInfoWidget(*model, ProviderScope::maybeRead<VNRcConfigModel>(), parent);
  });
  SetupSections::setBuilder(u"SelfClientUnattended"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    // The config may be absent from the provider scope; the section accepts null and shows its
    // unbound view.
    return new SelfClientUnattended(ProviderScope::maybeRead<VNRcConfigModel>(), parent);
  });
  SetupSections::setBuilder(u"SelfClientHardwareWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new SelfClientHardwareWidget(parent);
  });
  SetupSections::setBuilder(u"SelfClientDetailWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    SelfClientViewModel* model = pageModel(parent);
    if (model == nullptr) return nullptr;
    return new SelfClientDetailWidget(*model, parent);
  });
}
