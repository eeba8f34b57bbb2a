/*
 * Runs one SIM activation and shows how it stands. The view model holds the phase and emits
 * changed(); the page answers that signal by throwing away its body and building the spinner, the
 * failure view or the guide for the current phase. An activation goes through activateSim(), whose
 * result decides between guide and failure. The single bottom button is kept across rebuilds and
 * gets a new label and action in each phase that shows it.
 */
#include "active_sim_activating_page.h"

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "activating_guide_carousel.h"
#include "app_localizations.h"
#include "button/list_item_button.h"
#include "detail_frame_widgets.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "smart_add_services.h"
#include "smart_add_widgets.h"
#include "smart_plug_assets_utils.h"
#include "text/multi_l10n_widget.h"

using namespace Qt::Literals::StringLiterals;

// Trimming here means that a value of nothing but spaces counts as empty in the checks of
// bootstrap() and retry().
ActiveSimActivatingVM::ActiveSimActivatingVM(const QString& sn, const QString& iccid, QObject* parent)
    : QObject(parent), _sn(sn.trimmed()), _iccid(iccid.trimmed()) {}

// The flag is set before the first suspension, so a second call made while the request runs
// returns at once. It stays set after a failure; from then on retry() is the way to send again.
// With an empty value no signal goes out and the phase keeps its initial `activating`.
QCoro::Task<> ActiveSimActivatingVM::bootstrap() {
  if (_started || _sn.isEmpty() || _iccid.isEmpty()) co_return;
  _started = true;
  QCoro::Task<> activating = _activate();
  co_await std::move(activating);
}

QCoro::Task<> ActiveSimActivatingVM::retry() {
  // The phase starts as `activating`, so this does nothing until a first attempt has ended.
  if (_sn.isEmpty() || _iccid.isEmpty() || _phase == ActiveSimActivatingPhase::activating) co_return;
  QCoro::Task<> activating = _activate();
  co_await std::move(activating);
}

QCoro::Task<> ActiveSimActivatingVM::_activate() {
  // The page owns this object and may be deleted while the request is under way. The pointer then
  // turns null, and no member may be touched after the co_await before it has been checked.
  const QPointer<ActiveSimActivatingVM> alive(this);
  // Set before the signal, since the page reads phase() inside its slot and retry() uses the same
  // value to refuse a parallel request.
  _phase = ActiveSimActivatingPhase::activating;
  Q_EMIT changed();
  const QString sn = _sn;
  const QString iccid = _iccid;
  QCoro::Task<SimActivateResult> activating = activateSim(sn, iccid, u"active_sim_activating_vm"_s);
  const SimActivateResult result = co_await std::move(activating);
  if (alive.isNull()) co_return;
  // A card that was active already leads to the guide as well, not just one activated by this
  // request.
  if (isSimActivated(result)) {
    _phase = ActiveSimActivatingPhase::guiding;
  } else {
    _phase = ActiveSimActivatingPhase::failed;
    // The toast tells a mismatched pair from a general failure; the failure view has the same
    // heading for both.
    toastSimActivateResult(result);
  }
  Q_EMIT changed();
}

// Both branches share the first and third line; the model decides the wording of the second. The
// duration travels beside that line instead of being put into it, so the page can give it a colour
// of its own.
ActiveSimActivatingGuideSteps ActiveSimActivatingGuideSteps::forModel(const QString& model,
                                                                      const AppLocalizations& texts) {
  const QString duration = texts.activeSimActivatingStep2Duration();
  if (SmartPlugAssetsUtils::resolveModelPrefix(model) == u"J7"_s) {
    return {texts.activeSimActivatingStep1(),
            ActiveSimActivatingStepLine::highlight(duration, texts.activeSimActivatingJ7Step2()),
            texts.activeSimActivatingStep3()};
  }
  return {texts.activeSimActivatingStep1(), ActiveSimActivatingStepLine::highlight(duration, texts.activeSimActivatingStep2()),
          texts.activeSimActivatingStep3()};
}

// Order matters here: the body, its layout and the button must exist before rebuild() runs, and
// the signal must be connected before bootstrap() starts.
ActiveSimActivatingPage::ActiveSimActivatingPage(const QString& sn, const QString& iccid, const QString& model,
                                                 QWidget* parent)
    : QWidget(parent), _sn(sn.trimmed()), _model(model) {
  setObjectName(u"activeSimActivatingPage"_s);
  setAutoFillBackground(true);
  _vm = new ActiveSimActivatingVM(sn, iccid, this);
  const AppLocalizations& texts = getLocalizations(parent);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new SmartAddAppBar(texts.activeSimActivatingTitle(),
                                       [this] { SmartAddServices::instance().pop(this); }, nullptr, this));
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  _body = new QWidget(scroll);
  scroll->setWidget(_body);
  // Left empty on purpose: rebuild() fetches this layout from the body and fills it, and relies on
  // it being a QVBoxLayout.
  new QVBoxLayout(_body);
  column->addWidget(scroll, 1);
  // It sits outside the scroll area, so it stays at the bottom while the guide scrolls. Its
  // options are empty until rebuild() sets them.
  _button = new ListItemButton({}, this);
  _button->setObjectName(u"activeSimActivatingButton"_s);
  auto* bottom = new QHBoxLayout();
  bottom->setContentsMargins(16, 12, 16, 16);
  bottom->addWidget(_button);
  column->addLayout(bottom);
  connect(_vm, &ActiveSimActivatingVM::changed, this, &ActiveSimActivatingPage::rebuild);
  // Draws the spinner even when bootstrap() returns early for want of a serial number or ICCID and
  // emits nothing.
  rebuild();
  // A QCoro task starts running when called, so the first changed() arrives before this call
  // returns. Dropping the task object afterwards does not stop the coroutine.
  QCoro::Task<> starting = _vm->bootstrap();
  Q_UNUSED(starting);
}

ActiveSimActivatingPage::~ActiveSimActivatingPage() = default;

// Empties the body's layout and fills it again for the current phase. The layout itself and the
// bottom button survive; everything else in the body is made anew.
void ActiveSimActivatingPage::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  QLayout* old = _body->layout();
  // takeAt() hands over the layout item but not its widget, so both need releasing. Spacers and
  // stretches have no widget, and deleting the item is enough for them.
  while (QLayoutItem* item = old->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  auto* column = static_cast<QVBoxLayout*>(old);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(0);
  switch (_vm->phase()) {
    case ActiveSimActivatingPhase::activating: {
      // Equal stretches above and below keep the spinner in the vertical middle.
      column->addStretch(1);
      column->addWidget(new DetailLoadingWidget(36, _body), 0, Qt::AlignCenter);
      column->addStretch(1);
      _button->hide();
      break;
    }
    case ActiveSimActivatingPhase::failed: {
      column->addSpacing(48);
      auto* picture = new SmartAddPicture(u"assets/images/sim_active_fail.png"_s, QSize(110, 73), _body);
      column->addWidget(picture, 0, Qt::AlignHCenter);
      column->addSpacing(16);
      column->addWidget(vn::smart_add::text(texts.activeSimActivatingFailHeading(), 16, _body, QFont::Medium,
                                            Qt::AlignCenter));
      column->addStretch(1);
      // Replaces the label and action of an earlier phase. A tap leads to _activate(), whose first
      // changed() brings the spinner back and hides this button.
      _button->setOptions({.text = texts.activeSimActivatingRetry(), .lineHeight = 1.5, .onTap = [this] {
                             QCoro::Task<> retrying = _vm->retry();
                             Q_UNUSED(retrying);
                           }});
      _button->setAccessibleName(texts.activeSimActivatingRetry());
      _button->show();
      break;
    }
    case ActiveSimActivatingPhase::guiding: {
      const PexaThemeExtension& colors = vn::kit::theme(this);
      column->addWidget(new ActivatingGuideCarousel(colors.fill1, SmartPlugAssetsUtils::activatingStepAssets(_model), _body),
                        0, Qt::AlignHCenter);
      column->addSpacing(20);
      column->addWidget(
          vn::smart_add::text(texts.activeSimActivatingHeading(), 18, _body, QFont::Medium, Qt::AlignCenter));
      column->addSpacing(16);
      const ActiveSimActivatingGuideSteps steps = ActiveSimActivatingGuideSteps::forModel(_model, texts);
      column->addWidget(vn::smart_add::text(u"1. "_s + steps.first, 14, _body, QFont::Normal,
                                            Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 1.57));
      column->addSpacing(8);
      // The text holds the placeholder and `params` supplies its value: with the key "duration",
      // "<?duration?>" is replaced by steps.second.value in the warning colour. Size and height
      // repeat those of steps 1 and 3, so the three lines look alike.
      auto* second = new MultiL10nWidget(
          {.text = u"2. "_s + steps.second.text,
           .params = {{steps.second.key, MultiL10nValue(steps.second.value)}},
           .style = KitSpanStyle{.color = colors.text1, .fontSize = 14, .height = 1.57},
           .paramStyle = KitSpanStyle{.color = colors.warning, .fontSize = 14, .height = 1.57}},
          _body);
      second->setObjectName(u"activeSimActivatingStep2"_s);
      column->addWidget(second);
      column->addSpacing(8);
      column->addWidget(vn::smart_add::text(u"3. "_s + steps.third, 14, _body, QFont::Normal,
                                            Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 1.57));
      column->addStretch(1);
      // The handler carries its own copy of the trimmed serial number.
      const QString sn = _sn;
      _button->setOptions({.text = texts.smartSocketScanAddGoHardwareDetailPage(), .lineHeight = 1.5, .onTap = [this, sn] {
                             QCoro::Task<> going = SmartAddServices::instance().navigateToHardwareDetailBySn(this, sn);
                             Q_UNUSED(going);
                           }});
      _button->setAccessibleName(texts.smartSocketScanAddGoHardwareDetailPage());
      _button->show();
      break;
    }
  }
}
