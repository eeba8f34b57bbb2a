/*
 * Shows a device's voltage, current and power protection in tabs and saves what the user changes.
 * The page holds one voltage and one current record, and refreshPanels copies them into the panels
 * after each change. A switch is saved at once and rolled back on failure, while a limit goes
 * through an editor and save(), which reads the records again. Editors open in a sliding stack
 * inside the page, or as a route when isPushed is set. Saving and loading are coroutines that may
 * outlive the page, so they check a QPointer before touching members after a wait.
 */
#include "electric_protection_widget.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "electric_cards.h"
#include "electric_protection_services.h"
#include "hardware_checks.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "kit/kit_animation_controller.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "p_http_error.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "power_protection_widget.h"
#include "stack_page/pexa_multi_stack_page.h"
#include "switch/pexa_switch.h"
#include "threshold_edit_pages.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using namespace electric_protection;

namespace {

constexpr int kBackGlyph = 59006;
// Length of the overlay slide both ways, since opening and closing run the same controller.
constexpr qint64 kStackPageMs = 300;

// The ground under a tab's cards: the cards are white in the light theme, so the ground is grey
// there; the dark theme's cards are lighter than the page already.
class CardGround final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
    // Lightness runs from 0 to 255, so 128 splits dark from light: a white bg1 gives 255 and the
    // ground is painted, while a dark grey of 32 leaves the page showing through.
    if (colors.bg1.lightness() < 128) return;
    QPainter painter(this);
    painter.fillRect(rect(), colors.bg3);
  }
};

}  // namespace

// ---- header tab ----

ElectricProtectionHeaderTab::ElectricProtectionHeaderTab(const QString& title, bool selected,
                                                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _title(title), _selected(selected), _barOpacity(selected ? 1 : 0), _onTap(std::move(onTap)) {
  // The bar opacity starts at 1 for a tab created selected, so the first tab shows its bar without
  // a fade.
  setObjectName(u"electricProtectionHeaderTab"_s);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(52);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  _fade = new QVariantAnimation(this);
  _fade->setDuration(200);
  connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    _barOpacity = value.toDouble();
    update();
  });
}

ElectricProtectionHeaderTab::~ElectricProtectionHeaderTab() = default;

void ElectricProtectionHeaderTab::setSelected(bool selected) {
  // refreshBody calls this on every tab at each refresh; without this return, a repeated call
  // would restart the fade of the selected tab.
  if (_selected == selected) return;
  _selected = selected;
  // A fade still running would go on writing _barOpacity and bring the bar back on a tab that was
  // just deselected. The bar fades in but goes out at once.
  _fade->stop();
  if (selected) {
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    _fade->start();
  } else {
    _barOpacity = 0;
  }
  update();
}

void ElectricProtectionHeaderTab::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = this->font();
  // The size depends on the selection, so the width test below measures the title as it will be
  // drawn; a title can fit on one line while unselected and wrap once selected.
  font.setPixelSize(_selected ? 16 : 14);
  font.setWeight(_selected ? QFont::DemiBold : QFont::Normal);
  painter.setFont(font);
  painter.setPen(_selected ? colors.text1 : colors.text2);
  // A title wider than its share of the row breaks onto a second line rather than being cut.
  const QRect text(2, 0, width() - 4, height() - 8);
  if (painter.fontMetrics().horizontalAdvance(_title) <= text.width()) {
    painter.drawText(text, Qt::AlignCenter, _title);
  } else {
    // On a tab 120 wide the text has 116 pixels, so a title measuring 130 drops by two pixel sizes
    // and may wrap between words.
    font.setPixelSize(_selected ? 14 : 12);
    painter.setFont(font);
    painter.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, _title);
  }
  if (_barOpacity > 0) {
    painter.setOpacity(_barOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.primary);
    // The bar is 20 wide and centred: on a tab 120 wide it runs from x 50 to 70. At the fixed
    // height of 52 it starts at y 45, just under the text area, which ends at 44.
    painter.drawRoundedRect(QRectF(width() / 2.0 - 10, height() - 7, 20, 3), 1.5, 1.5);
  }
}

void ElectricProtectionHeaderTab::mouseReleaseEvent(QMouseEvent* event) {
  // Acts on release, and only inside the tab, so a press can be called off by dragging away. The
  // owner changes the selection; the tab doesn't mark itself.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

// ---- two toggle panel ----

ElectricProtectionTwoTogglePanel::ElectricProtectionTwoTogglePanel(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"electricProtectionTwoTogglePanel"_s);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the width of the viewport, and the stretch at the end of the column keeps
  // the cards at the top when there is height to spare.
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new CardGround;
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  // Finds the text that shows the value by position: the row's second direct KitText child. This
  // rests on the row creating its label first; with fewer than two texts it gives null, and
  // setState then leaves that text alone.
  const auto valueText = [](QWidget* row) -> vn::kit::KitText* {
    const auto texts = row->findChildren<vn::kit::KitText*>(Qt::FindDirectChildrenOnly);
    return texts.size() > 1 ? texts.at(1) : nullptr;
  };
  // Builds one card from a switch row and a value row, and hands the three widgets back through
  // the pointers, so that setState can update them later without rebuilding the panel.
  const auto group = [&](const QString& title, const QString& label, const QString& value, bool on,
                         const std::function<void(bool)>& toggle, const std::function<void()>& edit,
                         ElectricProtectionToggleRow** toggleRow, QWidget** valueRow, vn::kit::KitText** text) {
    *toggleRow = new ElectricProtectionToggleRow(title, on, toggle);
    (*toggleRow)->setAccessibleName(title);
    auto* row = new ElectricProtectionValueRow(label, value, edit);
    row->setAccessibleName(label);
    *valueRow = row;
    *text = valueText(row);
    column->addWidget(new ElectricProtectionGroupCard({*toggleRow, row}, content));
  };
  group(_options.lowerTitle, _options.lowerLabel, _options.lowerValue, _options.lowerOn, _options.onToggleLower,
        _options.onEditLower, &_lowerToggle, &_lowerValueRow, &_lowerValueText);
  group(_options.upperTitle, _options.upperLabel, _options.upperValue, _options.upperOn, _options.onToggleUpper,
        _options.onEditUpper, &_upperToggle, &_upperValueRow, &_upperValueText);
  column->addStretch(1);
  // The layout is set and filled before the scroll area takes the content, as QScrollArea
  // requires. The scroll area owns the content from here on.
  scroll->setWidget(content);
  outer->addWidget(scroll);
}

void ElectricProtectionTwoTogglePanel::setState(const QString& lowerValue, const QString& upperValue, bool lowerOn,
                                                bool upperOn) {
  // The options are kept in step with the widgets, so _options describes what the panel shows now
  // and not only what it was built with.
  _options.lowerValue = lowerValue;
  _options.upperValue = upperValue;
  _options.lowerOn = lowerOn;
  _options.upperOn = upperOn;
  if (_lowerValueText) _lowerValueText->setText(lowerValue);
  if (_upperValueText) _upperValueText->setText(upperValue);
  for (auto [row, on] : {std::pair{_lowerToggle, lowerOn}, std::pair{_upperToggle, upperOn}}) {
    // A switch that already shows the wanted flag is skipped. Each refresh passes through here for
    // both rows, so turning the lower switch doesn't disturb the upper one.
    if (!row || !row->toggle() || row->toggle()->options().enabled == on) continue;
    PexaSwitch::Options options = row->toggle()->options();
    options.enabled = on;
    row->toggle()->setOptions(std::move(options));
  }
}

// ---- the page ----

ElectricProtectionWidget::ElectricProtectionWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"electricProtection"_s);
  setProperty("pageName", u"ElectricProtectionWidget"_s);
  setAutoFillBackground(true);
  // Without a device the current tab is shown. This flag must be settled first: it decides the tab
  // list, the number of tabs in the controller and whether _load reads the current record.
  _enableCurrentProtectionTab = !_options.device || enableCurrentProtectionTab(*_options.device);
  _tabTypes = electric_protection::tabTypes(_enableCurrentProtectionTab);
  _stackPageController = new vn::kit::KitAnimationController(kStackPageMs, this);
  _tabController = new DetailTabController(int(_tabTypes.size()), this);
  // Set before the first change of tab, so that _onTabControllerTick has a real index to compare
  // with.
  _lastSettledTab = _tabController->index();
  connect(_tabController, &DetailTabController::indexChanged, this, [this](int) { _onTabControllerTick(); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  QWidget* base = buildBase();
  // A pushed page opens its editors as routes and needs no stack, so _stack stays null and
  // openOverlayPage does nothing.
  if (_options.isPushed) {
    column->addWidget(base);
  } else {
    PexaMultiStackPage::Options stack;
    stack.child = base;
    const QPointer<ElectricProtectionWidget> self(this);
    stack.stackPageBuilders = {[self]() -> QWidget* { return self ? self->buildOverlay() : nullptr; }};
    // Index -1 shows the base alone; index 0 is the single overlay page, made by buildOverlay.
    stack.currentPageIndex = -1;
    stack.controller = _stackPageController;
    _stack = new PexaMultiStackPage(std::move(stack), this);
    column->addWidget(_stack);
  }
  // Started last, because an answer that comes without waiting goes straight to refreshPanels,
  // which needs the panels built. The coroutine runs on after the task object is dropped.
  QCoro::Task<> loading = _load();
  Q_UNUSED(loading);
}

// Qt would drop this connection only in the QObject destructor, when the members the handler reads
// are already gone.
ElectricProtectionWidget::~ElectricProtectionWidget() { QObject::disconnect(_closeWatch); }

QWidget* ElectricProtectionWidget::buildBase() {
  const AppLocalizations& texts = getLocalizations(this);
  const QPointer<ElectricProtectionWidget> self(this);
  auto* base = new QWidget;
  auto* column = new QVBoxLayout(base);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QWidget(base);
  header->setObjectName(u"electricProtectionHeader"_s);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(8, 4, 16, 0);
  row->setSpacing(0);
  PexaIconButton::Options back;
  GlyphIcon::Options glyph;
  glyph.icon = PexaIconData(kBackGlyph);
  glyph.size = 22;
  glyph.themeColor = [](const PexaThemeExtension& colors) { return colors.text1; };
  back.icon = new GlyphIcon(glyph);
  back.size = 32;
  back.onTap = [self] {
    if (self && self->_options.onBack) self->_options.onBack();
  };
  auto* backButton = new PexaIconButton(back, header);
  backButton->setObjectName(u"electricProtectionBack"_s);
  backButton->setAccessibleName(u"Back"_s);
  _back = backButton;
  row->addWidget(backButton, 0, Qt::AlignVCenter);
  // Header tabs and tab bodies are both built in the order of _tabTypes, so one index from the
  // controller serves for both. A change to one loop's order needs the same change in the other.
  for (int i = 0; i < _tabTypes.size(); ++i) {
    auto* tab = new ElectricProtectionHeaderTab(ElectricProtectTabTitle::title(_tabTypes.at(i), texts),
                                                i == _tabController->index(), [self, i] {
                                                  if (self && self->_tabController->index() != i) {
                                                    self->_tabController->setIndex(i);
                                                  }
                                                });
    _headerTabs << tab;
    row->addWidget(tab, 1);
  }
  column->addWidget(header);

  _body = new QStackedWidget(base);
  auto* loading = new QWidget;
  auto* loadingColumn = new QVBoxLayout(loading);
  loadingColumn->addStretch(1);
  loadingColumn->addWidget(new DetailLoadingWidget(36, loading), 0, Qt::AlignHCenter);
  loadingColumn->addStretch(1);
  _tabBodies = new QStackedWidget;
  for (ElectricProtectTab tab : _tabTypes) {
    if (tab == ElectricProtectTab::power) {
      // The power tab is an empty holder that stays in place while rebuildPowerList swaps the list
      // inside it, so the tab keeps its index.
      _powerTab = new QWidget;
      auto* holder = new QVBoxLayout(_powerTab);
      holder->setContentsMargins(0, 0, 0, 0);
      _tabBodies->addWidget(_powerTab);
      rebuildPowerList();
      continue;
    }
    // Every tab type other than power and voltage is built as a current panel.
    const bool vdc = tab == ElectricProtectTab::voltage;
    ElectricProtectionTwoTogglePanel::Options panel;
    panel.lowerTitle = vdc ? texts.hwVoltageLowerProtectionTitle() : texts.hwCurrentLowerProtectionTitle();
    panel.upperTitle = vdc ? texts.hwVoltageHigherProtectionTitle() : texts.hwCurrentHigherProtectionTitle();
    panel.lowerLabel = vdc ? texts.hwVoltageLowerValueLabel() : texts.hwCurrentLowerValueLabel();
    panel.upperLabel = vdc ? texts.hwVoltageHigherValueLabel() : texts.hwCurrentHigherValueLabel();
    // The cast gives both branches the shared base type, so the reference binds to the member
    // itself and no copy is made.
    const PduThresholdProtect& record = vdc ? static_cast<const PduThresholdProtect&>(_vdc) : _cur;
    const QString unit = vdc ? u"V"_s : u"A"_s;
    // These are the values held before _load has answered. refreshPanels must use the same format:
    // a limit of 200 reads 200V on the voltage tab.
    panel.lowerValue = QString::number(record.lowerLimit) + unit;
    panel.upperValue = QString::number(record.upperLimit) + unit;
    panel.lowerOn = record.lowerOn;
    panel.upperOn = record.upperOn;
    panel.onEditLower = [self, vdc] {
      if (self) vdc ? self->_editVdc(true) : self->_editCur(true);
    };
    panel.onEditUpper = [self, vdc] {
      if (self) vdc ? self->_editVdc(false) : self->_editCur(false);
    };
    panel.onToggleLower = [self, vdc](bool on) {
      if (self) vdc ? self->_toggleVdc(true, on) : self->_toggleCur(true, on);
    };
    panel.onToggleUpper = [self, vdc](bool on) {
      if (self) vdc ? self->_toggleVdc(false, on) : self->_toggleCur(false, on);
    };
    auto* built = new ElectricProtectionTwoTogglePanel(std::move(panel));
    built->setObjectName(vdc ? u"voltagePanel"_s : u"currentPanel"_s);
    (vdc ? _voltagePanel : _currentPanel) = built;
    _tabBodies->addWidget(built);
  }
  // The order matters: refreshBody takes page 0 as the loading page and page 1 as the tabs.
  _body->addWidget(loading);
  _body->addWidget(_tabBodies);
  column->addWidget(_body, 1);
  refreshBody();
  return base;
}

void ElectricProtectionWidget::rebuildPowerList() {
  if (!_powerTab) return;
  if (_powerList) {
    // Deletion waits for the event loop, and until then the old list still sits in the layout
    // beside the new one. Hiding it keeps the two from showing together.
    _powerList->hide();
    _powerList->deleteLater();
  }
  const QPointer<ElectricProtectionWidget> self(this);
  _powerList = new PowerProtectionWidget(
      _options.device,
      [self](PduPowerProtect rule, QSet<int> outlets) -> QCoro::Task<> {
        if (!self) co_return;
        // Waiting here ties the list's callback to the edit: it ends when the pushed editor route
        // is closed, or at once when the editor opens in the stack.
        QCoro::Task<> editing = self->_onEmbeddedPowerItemEdit(std::move(rule), std::move(outlets));
        co_await std::move(editing);
      },
      _powerTab);
  // The counter goes up before each rebuild that follows a saved rule, so the property tells one
  // list from the next.
  _powerList->setProperty("reloadKey", _reloadCounter);
  _powerTab->layout()->addWidget(_powerList);
}

void ElectricProtectionWidget::refreshPanels() {
  if (_voltagePanel) {
    _voltagePanel->setState(QString::number(_vdc.lowerLimit) + u"V"_s, QString::number(_vdc.upperLimit) + u"V"_s,
                            _vdc.lowerOn, _vdc.upperOn);
  }
  if (_currentPanel) {
    _currentPanel->setState(QString::number(_cur.lowerLimit) + u"A"_s, QString::number(_cur.upperLimit) + u"A"_s,
                            _cur.lowerOn, _cur.upperOn);
  }
}

void ElectricProtectionWidget::refreshBody() {
  // Both stacks are made in buildBase, which calls this itself once they are filled to set the
  // first page.
  if (!_body) return;
  _body->setCurrentIndex(_loading ? 0 : 1);
  _tabBodies->setCurrentIndex(_tabController->index());
  for (int i = 0; i < _headerTabs.size(); ++i) _headerTabs.at(i)->setSelected(i == _tabController->index());
}

void ElectricProtectionWidget::_onTabControllerTick() {
  // The controller jumps to its index at once: every change is a settled one.
  const int index = _tabController->index();
  // An open editor belongs to the tab it was opened from, so it closes when the index really
  // changes.
  if ((_powerOverlay || _thresholdOverlay) && index != _lastSettledTab) _closeAnyOverlay();
  _lastSettledTab = index;
  refreshBody();
}

namespace {

// A switch turned while the records were on their way was saved as turned: the answer keeps it.
template <typename Record>
Record keepTurned(Record loaded, const Record& before, const Record& now) {
  // Compares the flags from before the read with those of now. If lowerOn was false before, is
  // true now and the answer says false, the result is true; limits and untouched flags come from
  // the answer. A switch turned on and back again counts as untouched.
  if (now.lowerOn != before.lowerOn) loaded = loaded.withOn(true, now.lowerOn);
  if (now.upperOn != before.upperOn) loaded = loaded.withOn(false, now.upperOn);
  return loaded;
}

}  // namespace

QCoro::Task<> ElectricProtectionWidget::_load() {
  const QString sn = _options.device ? _options.device->sn : QString();
  // With no serial number there is nothing to ask for, and the panels keep their starting values.
  if (sn.isEmpty()) co_return;
  const QPointer<ElectricProtectionWidget> self(this);
  const bool withCurrent = _enableCurrentProtectionTab;
  // Copied before the first wait, as keepTurned can only notice a switch turned meanwhile by
  // comparing with the state at the start.
  const PduVdcProtect vdcBefore = _vdc;
  const PduCurrentProtect curBefore = _cur;
  try {
    QCoro::Task<PduVdcProtect> readingVdc = ElectricProtectionServices::current().getVdcProtection(sn);
    const PduVdcProtect vdc = co_await std::move(readingVdc);
    // The defaults stand in when the current tab is off, so _cur is written in either case.
    PduCurrentProtect cur = PduCurrentProtect::defaults();
    if (withCurrent) {
      QCoro::Task<PduCurrentProtect> readingCur = ElectricProtectionServices::current().getCurrentProtection(sn);
      cur = co_await std::move(readingCur);
    }
    // Between the two reads only locals are used, so one check here is enough. Both records are
    // stored together: if the second read fails, the voltage answer isn't applied either.
    if (!self) co_return;
    _vdc = keepTurned(vdc, vdcBefore, _vdc);
    _cur = keepTurned(cur, curBefore, _cur);
    refreshPanels();
  } catch (const std::exception&) {
    // The page keeps what it showed.
  }
}

void ElectricProtectionWidget::_toggleVdc(bool lower, bool on) {
  // The save runs on by itself, and toggle handles its failures.
  QCoro::Task<> running = toggle(true, lower, on);
  Q_UNUSED(running);
}

void ElectricProtectionWidget::_toggleCur(bool lower, bool on) {
  QCoro::Task<> running = toggle(false, lower, on);
  Q_UNUSED(running);
}

QCoro::Task<> ElectricProtectionWidget::toggle(bool vdc, bool lower, bool on) {
  const QPointer<ElectricProtectionWidget> self(this);
  const PduThresholdProtect& before = vdc ? static_cast<const PduThresholdProtect&>(_vdc) : _cur;
  // Copied before the record is replaced below, since the reference follows the member and would
  // then show the new flag.
  const bool old = lower ? before.lowerOn : before.upperOn;
  if (vdc) {
    _vdc = _vdc.withOn(lower, on);
  } else {
    _cur = _cur.withOn(lower, on);
  }
  // The panel shows the new state before the save is answered, so the switch reacts at once.
  refreshPanels();
  const PduThresholdProtect& record = vdc ? static_cast<const PduThresholdProtect&>(_vdc) : _cur;
  // The call carries the whole side of the record and not just the flag. Turning on the lower
  // voltage side with a limit of 200 sends action 1, on, the stored hysteresis and trigger type,
  // and the value 200.
  const qint64 hysteresis = lower ? record.lowerHysteresis : record.upperHysteresis;
  const qint64 trigger = lower ? record.lowerTriggerType : record.upperTriggerType;
  const qint64 value = lower ? record.lowerLimit : record.upperLimit;
  const QString sn = _options.device ? _options.device->sn : QString();
  try {
    const ElectricProtectionServices& services = ElectricProtectionServices::current();
    QCoro::Task<void> saving = vdc ? services.saveVdcProtection(lower ? 1 : 2, hysteresis, on, sn, trigger, value)
                                   : services.saveCurrentProtection(lower ? 1 : 2, hysteresis, on, sn, trigger, value);
    co_await std::move(saving);
  } catch (const std::exception&) {
    // Only the flag this change replaced goes back; nothing is said.
    if (!self) co_return;
    if (vdc) {
      _vdc = _vdc.withOn(lower, old);
    } else {
      _cur = _cur.withOn(lower, old);
    }
    refreshPanels();
  }
}

void ElectricProtectionWidget::_editVdc(bool lower) {
  if (_options.isPushed) {
    QCoro::Task<> pushing = pushThresholdEditor(true, lower);
    Q_UNUSED(pushing);
    return;
  }
  // At most one of the two overlays may be set. buildOverlay looks at the power one first, so a
  // rule left here would open in place of the threshold editor.
  _powerOverlay.reset();
  _thresholdOverlay = ElectricProtectThresholdOverlay::vdc(lower);
  openOverlayPage();
}

void ElectricProtectionWidget::_editCur(bool lower) {
  if (_options.isPushed) {
    QCoro::Task<> pushing = pushThresholdEditor(false, lower);
    Q_UNUSED(pushing);
    return;
  }
  _powerOverlay.reset();
  _thresholdOverlay = ElectricProtectThresholdOverlay::cur(lower);
  openOverlayPage();
}

QCoro::Task<> ElectricProtectionWidget::pushThresholdEditor(bool vdc, bool lower) {
  const QPointer<ElectricProtectionWidget> self(this);
  // This editor gets no onSave or onBack; its result comes back as the answer of the route.
  QWidget* editor = vdc ? static_cast<QWidget*>(new EditVdcThresholdPage(_vdc, {.lower = lower}))
                        : new EditCurrentThresholdPage(_cur, {.lower = lower});
  auto page = std::make_shared<PexaMaterialPage>(editor, vdc ? u"editVdcThreshold"_s : u"editCurrentThreshold"_s);
  QCoro::Task<QVariant> pushing = PexaRouter::push(this, page);
  const QVariant answer = co_await std::move(pushing);
  // An answer of any other type, such as an empty one, ends the edit without saving.
  if (!self || !answer.canConvert<ElectricProtectThresholdEditResult>()) co_return;
  QCoro::Task<> saving = save(vdc, answer.value<ElectricProtectThresholdEditResult>());
  co_await std::move(saving);
}

void ElectricProtectionWidget::openOverlayPage() {
  if (!_stack) return;
  // A close still sliding out would otherwise reach its end later and clear the overlay that was
  // just set.
  QObject::disconnect(_closeWatch);
  // A fresh editor for what was asked, sliding in from the start.
  _stack->setCurrentPageIndex(-1);
  _stack->setCurrentPageIndex(0);
  // The controller may stand anywhere between 0 and 1 if the last slide was cut short, so it is
  // put back to the start before it runs forward.
  _stackPageController->setValue(0.0);
  _stackPageController->forward();
}

PowerProtectionWidget* ElectricProtectionWidget::powerList() const { return _powerList.data(); }

QWidget* ElectricProtectionWidget::openOverlay() const { return _stack ? _stack->currentStacked() : nullptr; }

// Makes the editor for whichever overlay is set, from the records as they stand at this moment,
// and returns null when neither is. Its callbacks hold a QPointer, as they may run after the page
// is gone.
QWidget* ElectricProtectionWidget::buildOverlay() {
  const QPointer<ElectricProtectionWidget> self(this);
  const auto close = [self] {
    if (self) self->_closeAnyOverlay();
  };
  if (_powerOverlay) {
    auto* editor = new PowerProtectEditWidget(_options.device, *_powerOverlay, close, [self] {
      if (!self) return;
      // A saved rule makes the list new, so that it reads the rules again, and only then does the
      // editor slide away.
      ++self->_reloadCounter;
      self->rebuildPowerList();
      self->_closeAnyOverlay();
    });
    editor->setProperty("ruleKey", _powerOverlay->id);
    return editor;
  }
  if (!_thresholdOverlay) return nullptr;
  const bool vdc = _thresholdOverlay->type == ElectricProtectThresholdOverlayType::vdc;
  const bool lower = _thresholdOverlay->isLower;
  ElectricProtectThresholdEditPage::Options options;
  options.lower = lower;
  options.onBack = close;
  options.onSave = [self, vdc](const ElectricProtectThresholdEditResult& result) {
    if (!self) return;
    // The editor isn't closed here: save() closes it after success, so a failed save leaves it
    // open with what the user entered.
    QCoro::Task<> saving = self->save(vdc, result);
    Q_UNUSED(saving);
  };
  if (vdc) return new EditVdcThresholdPage(_vdc, std::move(options));
  return new EditCurrentThresholdPage(_cur, std::move(options));
}

// The result is taken by value because the coroutine runs on after the callback that passed it has
// returned.
QCoro::Task<> ElectricProtectionWidget::save(bool vdc, ElectricProtectThresholdEditResult result) {
  const QPointer<ElectricProtectionWidget> self(this);
  const AppLocalizations& texts = getLocalizations(this);
  QWidget* root = window();
  // The toast belongs to the window and not to the page, and the window can go away during the
  // wait too, so it has its own pointer.
  const QPointer<QWidget> toastContext(root);
  _loading = true;
  refreshBody();
  const QString sn = _options.device ? _options.device->sn : QString();
  // The message is only noted in the handlers, so that success and failure share the lines below
  // that take the loading page away.
  std::optional<QString> failure;
  try {
    const ElectricProtectionServices& services = ElectricProtectionServices::current();
    QCoro::Task<void> saving =
        vdc ? services.saveVdcProtection(result.actionType, 0, result.on, sn, result.triggerType, result.value)
            : services.saveCurrentProtection(result.actionType, 0, result.on, sn, result.triggerType, result.value);
    co_await std::move(saving);
    if (!self) co_return;
    if (toastContext) PexaToast::showToast(toastContext.data(), texts.hwSaveSuccess());
    // The page reads back what the device now holds. _load handles its own read errors, so a
    // failed reload isn't reported as a failed save; the older values then stay on show.
    QCoro::Task<> reloading = _load();
    co_await std::move(reloading);
    if (!self) co_return;
    if (!_options.isPushed) _closeAnyOverlay();
  } catch (const PHttpError& error) {
    // The server's answer may give a message of its own; when it gives none, the general text is
    // used.
    failure = plugResultErrorMessage(ResponseError::of(error), texts).value_or(texts.hwSaveFailed());
  } catch (const std::exception&) {
    failure = texts.hwSaveFailed();
  }
  if (!self) co_return;
  if (failure && toastContext) PexaToast::showToast(toastContext.data(), *failure);
  _loading = false;
  refreshBody();
}

QCoro::Task<> ElectricProtectionWidget::_onEmbeddedPowerItemEdit(PduPowerProtect rule, QSet<int> outlets) {
  Q_UNUSED(outlets);
  if (!_options.isPushed) {
    // Cleared for the same reason as in _editVdc: only one overlay may be set when the stack page
    // is built.
    _thresholdOverlay.reset();
    _powerOverlay = rule;
    openOverlayPage();
    co_return;
  }
  const QPointer<ElectricProtectionWidget> self(this);
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  // The holder exists before the editor, so the editor's callbacks can name the page to pop. The
  // pointer turns null if the route has already been taken down.
  const QPointer<QWidget> page(holder);
  column->addWidget(new PowerProtectEditWidget(
      _options.device, rule,
      [page] {
        if (page) PexaRouter::pop(page);
      },
      [self, page] {
        // The two checks are separate: the list is renewed even if the editor route is gone, and
        // the route is popped even if this page is.
        if (self) {
          ++self->_reloadCounter;
          self->rebuildPowerList();
        }
        if (page) PexaRouter::pop(page);
      }));
  auto route = std::make_shared<PexaMaterialPage>(holder, u"powerProtectEdit"_s);
  QCoro::Task<QVariant> pushing = PexaRouter::push(this, route);
  // The answer isn't used, because the saved callback has already renewed the list.
  co_await std::move(pushing);
}

void ElectricProtectionWidget::_closeAnyOverlay() {
  // Saving, going back and changing tabs can all end here, so a call with nothing open must do
  // nothing.
  if (!_powerOverlay && !_thresholdOverlay) return;
  // A second close during the slide replaces the earlier watcher, so that finish isn't connected
  // twice.
  QObject::disconnect(_closeWatch);
  const QPointer<ElectricProtectionWidget> self(this);
  // Clears the overlay state and the stack page only once the slide is over; doing it at once
  // would take the editor away before it has slid out.
  const auto finish = [self] {
    if (!self) return;
    QObject::disconnect(self->_closeWatch);
    self->_powerOverlay.reset();
    self->_thresholdOverlay.reset();
    if (self->_stack) self->_stack->setCurrentPageIndex(-1);
  };
  _stackPageController->reverse();
  // If the controller is already at its start, reverse() has nothing to run and no tick would come
  // to call finish.
  if (!_stackPageController->isRunning()) {
    finish();
    return;
  }
  _closeWatch = connect(_stackPageController, &vn::kit::KitAnimationController::ticked, this, [this, finish] {
    // Waits for a stopped controller that is also at 0. A tick during the slide, or a stop part of
    // the way, leaves the editor in place.
    if (_stackPageController->isRunning() || _stackPageController->value() > 0.0) return;
    finish();
  });
}
