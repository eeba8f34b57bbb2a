/*
 * Lists a device's whole-device power rules as tappable cards and edits one rule on a page of its
 * own. The list starts loading in its constructor, keeps the rules it may show and rebuilds its
 * single content widget for each state: spinner, empty picture or cards. A tapped card hands its
 * rule to the edit callback. The editor works on copies of the rule's wattage and trigger type,
 * mirrors each change into the notice and the trigger row, and sends both values when saved.
 * Coroutines resume after the widget may be gone, so they test a QPointer first.
 */
#include "power_protection_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "cell/pexa_cell.h"
#include "detail_frame_widgets.h"
#include "electric_protection_services.h"
#include "hardware_checks.h"
#include "hardware_setting_parts.h"
#include "icon/glyph_icon.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "notice/pexa_notice.h"
#include "p_http_error.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "protection_dialogs.h"
#include "protection_tables.h"
#include "text/pexa_link.h"
#include "time_picker/pexa_wheel_scroll_picker.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using namespace electric_protection;

namespace {

// The mark at a cell's right edge.
constexpr int kChevronGlyph = 58969;
// The empty state's picture.
constexpr int kEmptyGlyph = 59193;

}  // namespace

// ---- the cell ----

PowerProtectCell::PowerProtectCell(const PduPowerProtect& rule, const QString& title, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent), _rule(rule), _title(title), _onTap(std::move(onTap)) {
  // Wattage and subtitle are painted, not held in child labels, so the accessible name has to
  // carry them: a rule of 800 reads "800W " followed by the subtitle line. It is built once here,
  // from the rule and title already stored by the initialisers.
  setObjectName(u"powerProtectCell"_s);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFixedHeight(76);
  setAccessibleName(QString::number(_rule.power) + u"W "_s + subtitleLine());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 16, 0);
  row->addStretch(1);
  GlyphIcon::Options glyph;
  glyph.icon = PexaIconData(kChevronGlyph);
  glyph.size = 16;
  glyph.themeColor = [](const PexaThemeExtension& colors) { return colors.text3; };
  auto* chevron = new GlyphIcon(glyph, this);
  // The chevron is a child widget lying over the card; letting the mouse through keeps press and
  // release on the card itself.
  chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(chevron, 0, Qt::AlignVCenter);
}

// Only type 2 is told apart; 1 and unknown values share the warning text, the same split the
// trigger dialog uses to mark its options.
QString PowerProtectCell::_subtitleEmbedded() const {
  const AppLocalizations& texts = getLocalizations(this);
  return _rule.triggerType == 2 ? texts.hwPowerProtectAutoPowerOff() : texts.hwTriggerWarning();
}

// An empty title drops the separator too, so the line never starts with a lone dot.
QString PowerProtectCell::subtitleLine() const {
  return _title.isEmpty() ? _subtitleEmbedded() : _title + u" · "_s + _subtitleEmbedded();
}

// Draws background, wattage and subtitle by hand; the chevron paints itself as a child.
void PowerProtectCell::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(_hovered ? colors.fill2 : HardwareSettingCard::cardColor(colors));
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
  QFont big = font();
  big.setPixelSize(22);
  big.setWeight(QFont::DemiBold);
  painter.setFont(big);
  painter.setPen(colors.text1);
  // The right inset of 44 is the layout's 16 margin, the 16 chevron and a 12 gap. Vertically the
  // 76 high card less 12 at both ends leaves 52, filled by a 30 high wattage line, a 2 gap and the
  // 20 high subtitle below.
  const QRect text = rect().adjusted(16, 12, -44, -12);
  painter.drawText(QRect(text.left(), text.top(), text.width(), 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(_rule.power) + u"W"_s);
  QFont small = font();
  small.setPixelSize(12);
  painter.setFont(small);
  painter.setPen(colors.text2);
  // The elided width comes from the painter's metrics, so the small font has to be set on the
  // painter before this call.
  painter.drawText(QRect(text.left(), text.top() + 32, text.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(subtitleLine(), Qt::ElideRight, text.width()));
}

void PowerProtectCell::enterEvent(QEnterEvent* event) {
  _hovered = true;
  update();
  QWidget::enterEvent(event);
}

void PowerProtectCell::leaveEvent(QEvent* event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

// Qt sends the release to the widget that was pressed even when the pointer has left it, so the
// position test lets a user cancel a tap by dragging off the card.
void PowerProtectCell::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

// ---- the list ----

PowerProtectionWidget::PowerProtectionWidget(std::shared_ptr<WakeupDeviceItem> device, EditCallback onEdit,
                                             QWidget* parent)
    : QWidget(parent), _device(std::move(device)), _onEdit(std::move(onEdit)) {
  // The first build runs with no rules and no loading flag, so it shows the empty state. _load
  // then swaps in the spinner before its first wait; for a device without a serial number it
  // returns early and the empty state stays.
  setObjectName(u"powerProtection"_s);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _buildEmbeddedPowerList();
  // A QCoro task starts at once and keeps running after its handle is dropped, so the constructor
  // does not wait for the rules.
  QCoro::Task<> loading = _load();
  Q_UNUSED(loading);
}

// Searches the whole child tree, since the cards sit inside the scroll area's list and not
// directly under this widget. The result is empty while loading or when there are no rules.
QList<PowerProtectCell*> PowerProtectionWidget::cells() const { return findChildren<PowerProtectCell*>(); }

// Shows the spinner, fetches the rules and rebuilds the content once more, whether the fetch
// succeeded or threw.
QCoro::Task<> PowerProtectionWidget::_load() {
  const QString sn = _device ? _device->sn : QString();
  if (sn.isEmpty()) co_return;
  const QPointer<PowerProtectionWidget> self(this);
  _loading = true;
  _buildEmbeddedPowerList();
  try {
    QCoro::Task<QList<PduPowerProtect>> loading = ElectricProtectionServices::current().getPowerProtects(sn);
    const QList<PduPowerProtect> rules = co_await std::move(loading);
    // The widget can be destroyed during the wait; its members may be touched only while self is
    // set.
    if (self) {
      _rules.clear();
      for (const PduPowerProtect& rule : rules) {
        if (rule.isTotal()) _rules.append(rule);
      }
    }
  } catch (const std::exception&) {
    // A failed load shows the empty state.
  }
  // Tested again outside the try, because a failed request also arrives here after the wait.
  if (!self) co_return;
  _loading = false;
  _buildEmbeddedPowerList();
}

// Replaces the content by the state's widget. The loading flag is tested before the rules, so
// clear it before calling this to show a result.
void PowerProtectionWidget::_buildEmbeddedPowerList() {
  if (_content) {
    // Deletion is left to the event loop, so the old content still exists for a moment; hiding it
    // makes the layout give it no room beside the new one.
    _content->hide();
    _content->deleteLater();
  }
  const AppLocalizations& texts = getLocalizations(this);
  if (_loading) {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(new DetailLoadingWidget(36, box), 0, Qt::AlignHCenter);
    column->addStretch(1);
    _content = box;
  } else if (_rules.isEmpty()) {
    auto* box = new QWidget(this);
    box->setObjectName(u"powerProtectEmpty"_s);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 96, 16, 16);
    column->setSpacing(12);
    GlyphIcon::Options glyph;
    glyph.icon = PexaIconData(kEmptyGlyph);
    glyph.size = 72;
    glyph.themeColor = [](const PexaThemeExtension& colors) { return colors.text4; };
    column->addWidget(new GlyphIcon(glyph, box), 0, Qt::AlignHCenter);
    vn::kit::KitText::Options text;
    text.text = texts.hwPowerProtectEmpty();
    text.style = vn::kit::KitTextLook{.size = 14, .color = std::nullopt, .weight = QFont::Normal, .height = 1.5};
    text.alignment = Qt::AlignCenter;
    text.colorRole = &PexaThemeExtension::text3;
    auto* label = new vn::kit::KitText(text, box);
    label->setAccessibleName(text.text);
    column->addWidget(label);
    column->addStretch(1);
    // Both pointers are QPointers: emptyState() turns null by itself once this box has been
    // deleted.
    _empty = box;
    _content = box;
  } else {
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget below hands it to the scroll area. Its layout is
    // filled before that call, as QScrollArea expects.
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    const QPointer<PowerProtectionWidget> self(this);
    for (const PduPowerProtect& rule : _rules) {
      // Each card's callback holds its own copy of the rule, so it does not depend on _rules
      // staying unchanged.
      column->addWidget(new PowerProtectCell(rule, texts.hwPowerProtectTotal(), [self, rule] {
        if (!self) return;
        QCoro::Task<> tapping = self->_onPowerItemTap(rule);
        Q_UNUSED(tapping);
      }));
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(list);
    _content = scroll;
  }
  _column->addWidget(_content);
}

// Passes the rule on with an empty outlet set, as a whole-device rule names no single outlets.
// Without a callback a tap does nothing.
QCoro::Task<> PowerProtectionWidget::_onPowerItemTap(PduPowerProtect rule) {
  if (!_onEdit) co_return;
  // The copy lives in the coroutine frame, so the callback and what it captured last until the
  // edit ends, even if this widget is destroyed meanwhile.
  const EditCallback edit = _onEdit;
  QCoro::Task<> editing = edit(std::move(rule), {});
  co_await std::move(editing);
}

// ---- the editor ----

PowerProtectEditWidget::PowerProtectEditWidget(std::shared_ptr<WakeupDeviceItem> device, PduPowerProtect rule,
                                               std::function<void()> onBack, std::function<void()> onSaved,
                                               QWidget* parent)
    : QWidget(parent),
      _device(std::move(device)),
      _rule(std::move(rule)),
      _onBack(std::move(onBack)),
      _onSaved(std::move(onSaved)),
      _power(_rule.power),
      _triggerType(_rule.triggerType) {
  // _power and _triggerType are the working values; _rule keeps what was passed in and supplies
  // the id for saving. Their initialisers read the member _rule, because the parameter has been
  // moved from by then, so _rule has to stay declared before them.
  setObjectName(u"powerProtectEdit"_s);
  setAutoFillBackground(true);
  const AppLocalizations& texts = getLocalizations(this);
  const QPointer<PowerProtectEditWidget> self(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  PexaLink::Options link;
  link.title = texts.save();
  link.onTap = [self] {
    // Refuses a second save while one is running; _save tests the flag again after its own
    // question.
    if (!self || self->_saving) return;
    QCoro::Task<> saving = self->_save();
    Q_UNUSED(saving);
  };
  auto* save = new PexaLink(link);
  save->setObjectName(u"powerProtectSave"_s);
  save->setAccessibleName(texts.save());
  _saveLink = save;
  _nav = new DetailNavWidget({.title = texts.hwPowerProtectEditTotalTitle(),
                              .onBack =
                                  [self] {
                                    if (self && !self->_saving && self->_onBack) self->_onBack();
                                  },
                              .rightView = save,
                              .subtitle = nullptr},
                             this);
  column->addWidget(_nav);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 8, 16, 16);
  body->setSpacing(16);
  _notice = new PexaNotice({.title = noticeText(), .content = std::nullopt, .type = NoticeType::info}, this);
  _notice->setObjectName(u"powerProtectNotice"_s);
  body->addWidget(_notice);
  // Labels, starting row and the row's wattage come from three helpers that have to agree on the
  // row order. _power keeps the rule's own value until the wheel reports a row.
  PexaWheelScrollPicker::Options wheel;
  wheel.items = powerProtectWattLabels();
  wheel.initialIndex = _powerPickerIndex();
  wheel.itemSuffix = u"W"_s;
  wheel.visibleCount = 5;
  wheel.textAlign = Qt::AlignCenter;
  wheel.textColor = PexaThemeFunction::currentTheme().text1;
  wheel.onChanged = [self](int row) {
    if (!self || self->_saving) return;
    self->_power = powerAtRow(row);
    self->refreshChoice();
  };
  _picker = new PexaWheelScrollPicker(wheel);
  _picker->setObjectName(u"power_"_s + QString::number(_rule.id));
  body->addWidget(new PexaWheelScrollPickerPanel(
      {.visibleCount = 5, .dividerColor = PexaThemeFunction::currentTheme().border2, .child = _picker}, this));
  _triggerCell = new HardwareSettingCell({.title = texts.hwTriggerLabel(),
                                          .subtitle = {},
                                          .value = {},
                                          .trailing = triggerValueText(_triggerTitle()),
                                          .enabled = true,
                                          .showArrow = true,
                                          .disableHover = false,
                                          .hoverColor = std::nullopt,
                                          .pressedColor = std::nullopt,
                                          .onTap =
                                              [self] {
                                                if (!self || self->_saving) return;
                                                QCoro::Task<> picking = self->_pickTrigger();
                                                Q_UNUSED(picking);
                                              }});
  _triggerCell->setObjectName(u"powerProtectTrigger"_s);
  body->addWidget(new HardwareSettingCard(_triggerCell, QMargins(0, 0, 0, 0), this));
  body->addStretch(1);
  column->addLayout(body, 1);
}

int PowerProtectEditWidget::_powerPickerIndex() const { return powerPickerIndex(_power); }

QString PowerProtectEditWidget::_triggerTitle() const { return triggerTitle(_triggerType, getLocalizations(this)); }

QString PowerProtectEditWidget::noticeText() const {
  return getLocalizations(this).hwPowerProtectNotice(static_cast<int>(_power), _triggerTitle());
}

// Updates the texts in place, so the wheel is not rebuilt while the user turns it. The trigger row
// is created after the wheel, and setCellValue accepts a null row.
void PowerProtectEditWidget::refreshChoice() {
  if (_notice && _notice->firstLine()) _notice->firstLine()->setText(noticeText());
  setCellValue(_triggerCell, _triggerTitle());
}

// Sets the flag and the controls together. Back, wheel and trigger handlers also test the flag, so
// each needs both ends of a save to come through here.
void PowerProtectEditWidget::setSaving(bool saving) {
  _saving = saving;
  if (_nav && _nav->backButton()) _nav->backButton()->setVisible(!saving);
  if (_saveLink) _saveLink->setEnabled(!saving);
  // While saving the wheel takes no input at all.
  if (_picker) _picker->setEnabled(!saving);
  // The trigger row's tap checks the flag itself: the row is not rebuilt for it.
}

QCoro::Task<> PowerProtectEditWidget::_pickTrigger() {
  const QPointer<PowerProtectEditWidget> self(this);
  QCoro::Task<std::optional<qint64>> asking = showTriggerTypeDialog(this, _triggerType);
  const std::optional<qint64> picked = co_await std::move(asking);
  // A closed dialog gives no value and leaves the type as it was. A choice that arrives once a
  // save has begun is dropped, so the screen keeps showing what is being sent.
  if (!self || !picked || _saving) co_return;
  _triggerType = *picked;
  refreshChoice();
}

// Asks for confirmation when the rule will cut the power, locks the editor, sends the values and
// reports the outcome in a toast. On failure the editor stays open with the choices kept.
QCoro::Task<> PowerProtectEditWidget::_save() {
  const QPointer<PowerProtectEditWidget> self(this);
  const AppLocalizations& texts = getLocalizations(this);
  // Taken before the first wait, so the wattage named in the question is the one that is sent.
  const qint64 power = _power;
  const qint64 trigger = _triggerType;
  // Type 1 goes straight to the request; type 2 needs a yes first, and a no leaves everything
  // unlocked and unchanged.
  if (trigger == 2) {
    QCoro::Task<bool> asking = askToContinue(this, texts.hwPowerProtectBreakConfirm(static_cast<int>(power)));
    const bool goOn = co_await std::move(asking);
    if (!self || !goOn) co_return;
  }
  // Tested after the question, since another save may have started while it was open.
  if (_saving) co_return;
  setSaving(true);
  QWidget* root = window();
  // The toast belongs to the window, which has a lifetime of its own and so gets its own guard.
  const QPointer<QWidget> toastContext(root);
  std::optional<QString> failure;
  try {
    const QString id = QString::number(_rule.id);
    const QString sn = _device ? _device->sn : QString();
    QCoro::Task<void> saving = ElectricProtectionServices::current().updatePowerProtect(id, power, sn, trigger);
    co_await std::move(saving);
    if (!self) co_return;
    if (toastContext) PexaToast::showToast(toastContext.data(), texts.hwSaveSuccess());
    setSaving(false);
    // The callback may close and destroy this editor. It is called last and from a local copy, so
    // nothing of the editor is used afterwards.
    const std::function<void()> saved = _onSaved;
    if (saved) saved();
    co_return;
  } catch (const PHttpError& error) {
    // Prefers the message known for the server's error and falls back to the general one when
    // there is none.
    failure = plugResultErrorMessage(ResponseError::of(error), texts).value_or(texts.hwSaveFailed());
  } catch (const std::exception&) {
    failure = texts.hwSaveFailed();
  }
  if (!self) co_return;
  // Success has already returned inside the try, so a handler has set the message by the time this
  // line is reached.
  if (toastContext) PexaToast::showToast(toastContext.data(), *failure);
  setSaving(false);
}
