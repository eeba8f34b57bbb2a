/*
 * Supplies the small dialogs and cell helpers used when editing protection rules. Each dialog is a
 * coroutine that opens a modal box and waits; a button or option closes the box through the router
 * with a value, which the coroutine checks before turning it into its result. A box closed without
 * a usable value counts as no choice or as a refusal. The two cell helpers form a pair: one makes
 * the value text, the other finds it again by its right alignment.
 */
#include "protection_dialogs.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "cell/pexa_cell.h"
#include "hardware_setting_parts.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "protection_tables.h"
#include "router_dialog.h"

using namespace Qt::Literals::StringLiterals;

// One tappable line of the trigger dialog, with a fixed height and the full width offered to it.
// The accessible name repeats the title because the text is painted by hand.
ElectricProtectTriggerOption::ElectricProtectTriggerOption(const QString& title, bool selected,
                                                           std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _title(title), _selected(selected), _onTap(std::move(onTap)) {
  setObjectName(u"triggerOption"_s);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(44);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElectricProtectTriggerOption::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Selection shows only in the filled background; the title has the same colour either way.
  if (_selected) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.primaryLight);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
  }
  QFont font = this->font();
  font.setPixelSize(14);
  painter.setFont(font);
  painter.setPen(colors.primary);
  painter.drawText(rect(), Qt::AlignCenter, _title);
}

// A release outside the line cancels the tap.
void ElectricProtectTriggerOption::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

namespace electric_protection {

// The text is returned without a parent, so the caller has to place it in a cell that takes it
// over. Keep the right alignment: setCellValue recognises the text by it.
QWidget* triggerValueText(const QString& title) {
  vn::kit::KitText::Options value;
  value.text = title;
  value.style = vn::kit::KitTextLook{.size = 14, .color = std::nullopt, .weight = QFont::Normal, .height = 1.4};
  value.colorRole = &PexaThemeExtension::text2;
  value.alignment = Qt::AlignRight | Qt::AlignVCenter;
  value.maxLines = 1;
  value.wrap = false;
  auto* text = new vn::kit::KitText(value);
  text->setObjectName(u"triggerValue"_s);
  text->setAccessibleName(title);
  return text;
}

void setCellValue(HardwareSettingCell* row, const QString& value) {
  if (!row) return;
  // The value is the row's one right-aligned text.
  for (vn::kit::KitText* text : row->findChildren<vn::kit::KitText*>()) {
    // Tests the single flag, as the alignment also holds the vertical centring and would not equal
    // AlignRight. The cell's other texts are skipped.
    if (!(text->options().alignment & Qt::AlignRight)) continue;
    text->setText(value);
    text->setAccessibleName(value);
  }
}

// Offers types 1 and 2 and returns the one tapped, or nothing when the dialog ends any other way.
QCoro::Task<std::optional<qint64>> showTriggerTypeDialog(QWidget* context, qint64 chosen) {
  const AppLocalizations& texts = getLocalizations(context);
  auto* body = new QWidget;
  body->setObjectName(u"triggerModeBody"_s);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  // The options' callbacks outlive this setup, so they hold the body through a guarded pointer and
  // do nothing once it is gone.
  const QPointer<QWidget> box(body);
  const auto option = [&](qint64 type) {
    // Compares both sides with 2, so exactly one option is marked for every input: chosen 2 marks
    // the second, while 1, 0 or an unknown 5 marks the first.
    return new ElectricProtectTriggerOption(triggerTitle(type, texts), (chosen == 2) == (type == 2), [box, type] {
      if (box) PexaRouter::pop(box, false, QVariant(type));
    });
  };
  column->addWidget(option(1));
  column->addWidget(option(2));
  RouterDialog::ModalDialogOptions dialog;
  dialog.title = texts.hwTriggerModeTitle();
  dialog.bodyWidget = body;
  // No buttons are needed, as tapping an option is itself the answer and closes the dialog.
  dialog.showCancelBtn = false;
  dialog.showSureBtn = false;
  dialog.width = 320;
  QCoro::Task<QVariant> asking = RouterDialog::showModalDialog(context, std::move(dialog));
  const QVariant answer = co_await std::move(asking);
  bool ok = false;
  const qint64 type = answer.toLongLong(&ok);
  // Closing without a choice leaves an invalid QVariant, which fails here; so does a number other
  // than 1 or 2.
  if (!answer.isValid() || !ok || (type != 1 && type != 2)) co_return std::nullopt;
  co_return type;
}

// Returns true only when the user pressed the continue button.
QCoro::Task<bool> askToContinue(QWidget* context, QString content) {
  const AppLocalizations& texts = getLocalizations(context);
  RouterDialog::ModalDialogOptions dialog;
  dialog.title = texts.tips();
  dialog.content = std::move(content);
  dialog.showCloseButton = false;
  dialog.cancelText = texts.cancel();
  dialog.sureText = texts.goOn();
  // The last argument of pop is the value the waiting coroutine receives: false here, true from
  // the other button.
  dialog.cancelCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, false);
  };
  dialog.sureCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, true);
  };
  QCoro::Task<QVariant> asking = RouterDialog::showModalDialog(context, std::move(dialog));
  const QVariant answer = co_await std::move(asking);
  // The type is checked first because toBool would also turn a number such as 1 into true; only a
  // real bool counts as consent.
  co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

// A message with one button. The caller resumes when the box closes, and the answer is dropped
// because there is nothing to decide.
QCoro::Task<void> showAcknowledge(QWidget* context, QString title, QString content) {
  const AppLocalizations& texts = getLocalizations(context);
  RouterDialog::ModalDialogOptions dialog;
  dialog.title = std::move(title);
  dialog.content = std::move(content);
  dialog.showCloseButton = false;
  dialog.showCancelBtn = false;
  dialog.sureText = texts.haveKnown();
  dialog.sureCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, true);
  };
  QCoro::Task<QVariant> asking = RouterDialog::showModalDialog(context, std::move(dialog));
  co_await std::move(asking);
}

}  // namespace electric_protection
