/*
 * Builds the account panel and the column that slides out beside it, and keeps both in step with a
 * small set of state fields. Taps on cells end in selectCell and setSubPageWidget, which change
 * `_selected`, `_subPageOpen` and `_subPageName`; rebuildSubPage then makes the matching page, the
 * slide animation moves towards 0 or 1, and place() turns that value into geometry. refreshCells
 * rewrites the cells from the account, the models, the language and the selection, so a change of
 * state is followed by a call to it. Links, analytics and window dragging go out through
 * InfoPanelServices.
 */
#include "info_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <functional>

#include "about_vornic.h"
#include "app_config_provider.h"
#include "app_localizations.h"
#include "cell/pexa_cell.h"
#include "contact_us.h"
#include "extension_service_on_vn_account.h"
#include "icon/glyph_icon.h"
#include "info_account.h"
#include "info_account_mgr.h"
#include "info_panel_services.h"
#include "info_service.h"
#include "info_view_model.h"
#include "kit/kit_animation.h"
#include "l10n.h"
#include "login_account_mgr.h"
#include "pexa_router.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "social_media_widget.h"
#include "text/pexa_link.h"
#include "time_source.h"
#include "upgrade_setup_view_model.h"
#include "uri_utils.h"
#include "user_agent_utils.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The cells' glyphs in the app's icon font.
constexpr int kTeamGlyph = 0xF01C;
constexpr int kCouponGlyph = 0xF01D;
constexpr int kOrdersGlyph = 0xF01E;
constexpr int kRedemptionGlyph = 0xF01F;
constexpr int kHardwareGlyph = 0xF020;
constexpr int kBenefitsGlyph = 0xF021;
constexpr int kTeamDot = 6;
const QString kClientPage = u"导航_我的"_s;

// The newest panel of the engine: the "/info" page's push refreshes it.
QPointer<InfoWidget>& livePanel() {
  // Guarded, so it turns null when the newest panel is destroyed, even if an older one still
  // lives. The constructor overwrites it.
  static QPointer<InfoWidget> panel;
  return panel;
}

// Runs its body once per process, however many panels are made. The callback looks up livePanel()
// when the push happens, so a later panel is served without registering again, and a push with no
// panel alive does nothing.
void registerInfoPageCallback() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  PexaRouter::registerPageTypeCallback(
      [](const PexaBasePage&, const PexaBasePage*) {
        if (InfoWidget* panel = livePanel()) panel->getInfoData();
      },
      u"/info"_s);
}

// Null unless the login state is success, so an account still held during another state does not
// open the account-dependent cells.
std::shared_ptr<VNAccount> signedInAccount() {
  ILoginAccountMgr& accounts = ILoginAccountMgr::current();
  return accounts.state() == LoginState::success ? accounts.currentAccount() : nullptr;
}




// Null both when the service has no provider function and when the provider returns nothing;
// callers check the result before use.
UpgradeSetupViewModel* upgradeModel() {
  const auto& model = InfoPanelServices::instance().upgradeViewModel;
  return model ? model() : nullptr;
}

// The team cell's unread mark.
class TeamDot final : public QWidget {
 public:
  explicit TeamDot(QWidget* parent) : QWidget(parent) { setFixedSize(kTeamDot, kTeamDot); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Without a pen the fill alone makes the circle, so it spans the 6 by 6 rectangle with no
    // outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::theme(this).danger);
    painter.drawEllipse(rect());
  }
};

// A cell's value (a count, the version) as the kit paints values; a label, so screen readers and
// the window's test seam read it.
class CellValue final : public QLabel {
 public:
  explicit CellValue(const QString& text) : QLabel(text) {
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    setAccessibleName(text);
  }

 protected:
  // refreshCells makes the value without a parent, so the theme colour is looked up when the label
  // is shown, not in the constructor.
  void showEvent(QShowEvent* event) override {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, PexaThemeFunction::theme(this).danger);
    setPalette(palette);
    QLabel::showEvent(event);
  }
};

// The panel and the sub-page column paint their own background; the column has a left border.
class PaintedBox final : public QWidget {
 public:
  PaintedBox(QWidget* parent, bool leftBorder) : QWidget(parent), _leftBorder(leftBorder) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
    painter.fillRect(rect(), colors.bg1);
    // Drawn after the background, which would otherwise cover it. The column's layout leaves this
    // first pixel free.
    if (_leftBorder) painter.fillRect(QRect(0, 0, 1, height()), colors.border1);
  }

 private:
  bool _leftBorder = false;
};

// A horizontal rule, 1 thick in the middle of its height.
class PanelDivider final : public QWidget {
 public:
  PanelDivider(QWidget* parent, int height) : QWidget(parent) { setFixedHeight(height); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Integer division picks the row: a divider 2 high draws at y = 1, one 1 high at y = 0.
    QPainter(this).fillRect(QRect(0, height() / 2, width(), 1), PexaThemeFunction::theme(this).border1);
  }
};

// Gives a new widget without a parent on each call; refreshCells hands it over inside the cell's
// options.
QWidget* cellGlyph(int code) {
  return new GlyphIcon({.icon = PexaIconData(code), .size = 16, .color = {}, .themeColor = {}});
}

// Left and right only: sidePadding(8) gives 8, 0, 8, 0.
QMargins sidePadding(int side) { return {side, 0, side, 0}; }

}  // namespace

// Ties a cell to the fixed text key that tapCell and refreshCells branch on, so a translated title
// never decides behaviour. The pointer does not own the cell; its Qt parent does.
struct InfoWidget::CellSlot {
  QString key;
  PexaCell* cell = nullptr;
};

// The order matters: buildPanel fills `_cells` and the child pointers that refreshCells and
// place() use without null checks, so both run last. `_slide` is made after the widgets because
// its callback calls place().
InfoWidget::InfoWidget(bool open, bool showScanButton, QWidget* parent)
    : QWidget(parent), _open(open), _showScanButton(showScanButton), _appVersion(UserAgentUtils::appVersion()) {
  setObjectName(u"infoWidget"_s);
  _column = new PaintedBox(this, true);
  _column->setObjectName(u"infoSubPageColumn"_s);
  auto* columnLayout = new QVBoxLayout(_column);
  // The left margin of 1 keeps the sub-page off the border line that PaintedBox draws there.
  columnLayout->setContentsMargins(1, 0, 0, 0);
  columnLayout->setSpacing(0);
  buildPanel();
  // The animation's value is the share of the column that is out, from 0 to 1; place() reads it on
  // each step.
  _slide = std::make_unique<vn::kit::KitAnimation>(kSubPageSlideMs, QEasingCurve(QEasingCurve::Linear), [this] {
    place();
  });
  setFixedWidth(kPanelWidth);
  livePanel() = this;
  registerInfoPageCallback();
  // The signal is connected only if the model exists now. refreshCells looks the model up again on
  // every pass and copes with none.
  if (auto* model = ProviderScope::maybeRead<InfoViewModel>()) {
    connect(model, &InfoViewModelBase::changed, this, &InfoWidget::refreshCells);
  }
  if (UpgradeSetupViewModel* upgrade = upgradeModel()) {
    connect(upgrade, &UpgradeSetupViewModel::changed, this, &InfoWidget::refreshCells);
  }
  refreshCells();
  place();
}

// The flag is cleared first, so a switch callback that still runs during teardown sees it and
// leaves the panel alone.
InfoWidget::~InfoWidget() {
  *_alive = false;
  _switchTimer.reset();
}

// Stacks the drag strip, the scrolling list, a divider and the social row. Only the list may grow,
// so the other parts keep their places at the top and bottom whatever the height.
void InfoWidget::buildPanel() {
  _panel = new PaintedBox(this, false);
  _panel->setObjectName(u"infoPanel"_s);
  auto* column = new QVBoxLayout(_panel);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(0);

  _dragStrip = new QWidget(_panel);
  _dragStrip->setObjectName(u"infoDragStrip"_s);
  _dragStrip->setFixedSize(kPanelWidth, kDragStripHeight);
  // The strip is a plain widget with no handlers of its own; eventFilter turns its left press into
  // a window drag.
  _dragStrip->installEventFilter(this);
  column->addWidget(_dragStrip);

  _scroll = new QScrollArea(_panel);
  _scroll->setObjectName(u"infoScroll"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The thumb shows only while the pointer is over the list.
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport paints nothing, so the panel's own background shows behind the list.
  _scroll->viewport()->setAutoFillBackground(false);
  // Enter and Leave on the scroll area reach eventFilter, which switches the scroll bar policy.
  _scroll->installEventFilter(this);
  // Parented at once: the parts read the theme while they are made.
  auto* list = new QWidget(_scroll->viewport());
  list->setAutoFillBackground(false);
  auto* items = new QVBoxLayout(list);
  items->setContentsMargins(0, 0, 0, 0);
  items->setSpacing(0);

  auto* accountBox = new QWidget(list);
  auto* accountRow = new QVBoxLayout(accountBox);
  accountRow->setContentsMargins(sidePadding(8));
  _account = new InfoAccount(accountBox);
  accountRow->addWidget(_account);
  items->addWidget(accountBox);
  items->addSpacing(8);

  auto* serviceBox = new QWidget(list);
  auto* serviceRow = new QVBoxLayout(serviceBox);
  serviceRow->setContentsMargins(sidePadding(16));
  _service = new InfoService(serviceBox);
  serviceRow->addWidget(_service);
  items->addWidget(serviceBox);
  items->addSpacing(20);

  auto* cellsBox = new QWidget(list);
  auto* cells = new QVBoxLayout(cellsBox);
  cells->setContentsMargins(sidePadding(8));
  cells->setSpacing(0);
  buildCells(cells);
  items->addWidget(cellsBox);
  // Takes up the spare height when the list is shorter than the viewport, so the cells stay
  // together at the top.
  items->addStretch(1);
  _scroll->setWidget(list);
  column->addWidget(_scroll, 1);

  auto* dividerBox = new QWidget(_panel);
  auto* dividerRow = new QVBoxLayout(dividerBox);
  dividerRow->setContentsMargins(sidePadding(8));
  dividerRow->addWidget(new PanelDivider(dividerBox, 2));
  column->addWidget(dividerBox);
  column->addSpacing(4);
  _social = new SocialMediaWidget(_panel);
  column->addWidget(_social, 0, Qt::AlignHCenter);
}

void InfoWidget::buildCells(QVBoxLayout* column) {
  // The key stands in as title only until the constructor's refreshCells call sets the translated
  // one. The slots are stored in display order.
  const auto add = [this, column](const QString& key) {
    auto slot = std::make_unique<CellSlot>();
    slot->key = key;
    slot->cell = new PexaCell({.title = key}, column->parentWidget());
    slot->cell->setObjectName(u"infoCell_"_s + key);
    column->addWidget(slot->cell);
    _cells.push_back(std::move(slot));
  };
  // All the cells are created once, even those that may not apply to this account; refreshCells
  // hides and shows them later without touching the layout order.
  for (const QString& key : {u"myTeam"_s, u"myBenefits"_s, u"myCoupon"_s, u"myOrders"_s, u"useRedemptionCode"_s,
                             u"hardwareMall"_s}) {
    add(key);
  }
  column->addSpacing(20);
  column->addWidget(new PanelDivider(column->parentWidget(), 1));
  column->addSpacing(20);
  for (const QString& key : {u"usingHelp"_s, u"contactUs"_s, u"aboutVornic"_s}) add(key);
  column->addSpacing(4);
}

PexaCell* InfoWidget::cell(const QString& key) const {
  for (const auto& slot : _cells) {
    // Visibility is asked relative to the panel, so a cell hidden by refreshCells gives null,
    // while a shown one is found even before the window itself is on screen.
    if (slot->key == key) return slot->cell->isVisibleTo(_panel) ? slot->cell : nullptr;
  }
  return nullptr;
}

// Rebuilds the options of every cell from nothing, so no flag, dot or value survives from an
// earlier state. It runs on model changes, language changes, selection changes and closing, and
// tolerates a missing account or model.
void InfoWidget::refreshCells() {
  const AppLocalizations& texts = l10n();
  const std::shared_ptr<VNAccount> account = signedInAccount();
  const bool team = account && account->serviceGradeName() == u"team"_s;
  const bool creator = account && account->isTeamCreator();
  const bool abroad = InfoPanelServices::international();
  const auto* model = ProviderScope::maybeRead<InfoViewModel>();
  const UpgradeSetupViewModel* upgrade = upgradeModel();
  for (const auto& slot : _cells) {
    const QString& key = slot->key;
    PexaCell::Options options;
    // The key is copied into the handler, which therefore does not depend on the slot.
    options.onTap = [this, key] { tapCell(key); };
    bool shown = true;
    if (key == u"myTeam"_s) {
      shown = team;
      options.title = texts.myTeam();
      options.icon = cellGlyph(kTeamGlyph);
      options.showArrow = true;
      if (model != nullptr && model->isShowTeamCircleTip()) options.valueWidget = new TeamDot(nullptr);
    } else if (key == u"myBenefits"_s) {
      // Team members who did not create the team never see this cell. With the setting on, a team
      // account that is not the creator gives !(true && true), hidden; a team creator gives !(true
      // && false), shown; with nobody signed in `team` is false, so the setting alone decides.
      shown = AppConfigProvider::isShowMyBenefits() && !(team && !creator);
      options.title = texts.myBenefits();
      options.icon = cellGlyph(kBenefitsGlyph);
      options.showArrow = true;
    } else if (key == u"myCoupon"_s) {
      options.title = texts.myCoupon();
      options.icon = cellGlyph(kCouponGlyph);
      // Without a model the count reads 0 instead of leaving the value empty.
      options.valueWidget = new CellValue(QString::number(model ? model->couponQuantity().quantity : 0));
      options.isWebLink = true;
    } else if (key == u"myOrders"_s) {
      options.title = texts.myOrders();
      options.icon = cellGlyph(kOrdersGlyph);
      options.valueWidget = new CellValue(QString::number(model ? model->orderQuantity().quantity : 0));
      options.isWebLink = true;
    } else if (key == u"useRedemptionCode"_s) {
      shown = abroad;
      options.title = texts.useRedemptionCode();
      options.icon = cellGlyph(kRedemptionGlyph);
      options.isWebLink = true;
    } else if (key == u"hardwareMall"_s) {
      options.title = texts.hardwareMall();
      options.icon = cellGlyph(kHardwareGlyph);
      options.isWebLink = true;
      // The link has its own tap handler and opens the shop directly, without the analytics event
      // that tapCell sends for the cell. The region is the one read at this refresh.
      auto* solution = new PexaLink({.title = texts.getSolution(),
                                     .onTap = [abroad] { InfoPanelServices::openLink(InfoPanelLinks::hardwareShop(abroad)); },
                                     .fontSize = 14,
                                     .overflow = KitTextOverflow::ellipsis,
                                     .maxLines = 2},
                                    nullptr);
      solution->setMaximumWidth(114);
      options.valueWidget = solution;
    } else if (key == u"usingHelp"_s) {
      options.title = texts.usingHelp();
      options.isWebLink = true;
    } else if (key == u"contactUs"_s) {
      options.title = texts.contactUs();
      options.showArrow = true;
      options.isSelected = _selected == InfoModule::contactUs;
      options.hoverOverridesSelected = true;
    } else if (key == u"aboutVornic"_s) {
      options.title = texts.aboutVornic();
      options.showArrow = true;
      options.valueWidget = new CellValue(_appVersion);
      options.isSelected = _selected == InfoModule::abountVornic;
      options.hoverOverridesSelected = true;
      // The badge needs both an upgrade model and a published upgrade; without the model it stays
      // off.
      options.showBadge = upgrade != nullptr && upgrade->hasPublish();
    }
    slot->cell->setOptions(std::move(options));
    // `options` has been moved from by now, so the title is read back from the cell.
    slot->cell->setAccessibleName(slot->cell->options().title);
    slot->cell->setVisible(shown);
  }
}

// The region is read again at the tap, so the links follow its present value, not the one from the
// last refresh.
void InfoWidget::tapCell(const QString& key) {
  InfoPanelServices& services = InfoPanelServices::instance();
  const bool abroad = InfoPanelServices::international();
  if (key == u"myTeam"_s) {
    InfoPanelServices::track(kClientPage, u"我的红包"_s);
    if (auto* model = ProviderScope::maybeRead<InfoViewModel>()) model->setShowTeamCircleTip();
    InfoPanelServices::openLink(InfoPanelLinks::team());
  } else if (key == u"myBenefits"_s) {
    InfoPanelServices::track(kClientPage, u"我的福利"_s);
    // The cell works as a toggle: if the benefits are showing, the tap closes the panel, otherwise
    // it opens them. Each service function may be unset, and is then skipped.
    if (services.isBenefitsShown && services.isBenefitsShown()) {
      if (services.closePanel) services.closePanel();
    } else if (services.showBenefits) {
      services.showBenefits(this);
    }
  } else if (key == u"myCoupon"_s) {
    InfoPanelServices::track(kClientPage, u"我的红包"_s);
    InfoPanelServices::openLink(InfoPanelLinks::coupons(abroad));
  } else if (key == u"myOrders"_s) {
    InfoPanelServices::track(kClientPage, u"我的订单"_s);
    InfoPanelServices::openLink(InfoPanelLinks::orders());
  } else if (key == u"useRedemptionCode"_s) {
    InfoPanelServices::track(kClientPage, u"我的订单"_s);
    InfoPanelServices::openLink(InfoPanelLinks::redemption());
  } else if (key == u"hardwareMall"_s) {
    InfoPanelServices::track(kClientPage, u"硬件商城"_s);
    InfoPanelServices::openLink(InfoPanelLinks::hardwareShop(abroad));
  } else if (key == u"usingHelp"_s) {
    const QUrl help = UriUtils::getUsingHelpUrl();
    // A relative address such as "help/start" counts as valid but has no scheme, so the second
    // test keeps it from the browser.
    if (help.isValid() && !help.scheme().isEmpty() && services.openBrowser) services.openBrowser(help);
  } else if (key == u"contactUs"_s) {
    // Both calls toggle, so a second tap on the same cell clears the selection and closes the
    // page. The selection changes at once; the page follows after the wait if one is already open.
    selectCell(InfoModule::contactUs);
    setSubPageWidget(u"contactUs"_s);
    InfoPanelServices::track(kClientPage, u"联系我们"_s);
  } else if (key == u"aboutVornic"_s) {
    InfoPanelServices::track(kClientPage, u"关于迩晴"_s);
    selectCell(InfoModule::abountVornic);
    setSubPageWidget(u"about"_s);
  }
}

void InfoWidget::selectCell(std::optional<InfoModule> module) {
  // Choosing the selected module again clears it: contactUs over contactUs gives none, contactUs
  // over the other module gives contactUs. An empty argument always clears.
  _selected = module && _selected == module ? std::nullopt : module;
  refreshCells();
}

void InfoWidget::setSubPageWidget(const QString& name) {
  if (_subPageOpen) {
    // A further call during the wait replaces the held timer, since `_subPageOpen` stays true
    // until applySubPage runs.
    _switchTimer = vn::toolkit::singleShot(kSubPageSwitchMs, [this, alive = std::weak_ptr<bool>(_alive), name] {
      // The token is checked in two ways: the lock fails once the panel's copy is gone, and the
      // flag is already false while the destructor is still running.
      const std::shared_ptr<bool> living = alive.lock();
      if (!living || !*living) return;
      _switchTimer.reset();
      applySubPage(name);
    });
    return;
  }
  applySubPage(name);
}

void InfoWidget::applySubPage(const QString& name) {
  // A new name while a page is open only swaps the content. In every other case the open state
  // flips: closed with "about" opens it, and open on "about" with "about" closes it. The name is
  // kept on closing, so the page stays in place during the slide.
  if (name != _subPageName && _subPageOpen) {
    _subPageName = name;
  } else {
    _subPageOpen = !_subPageOpen;
    _subPageName = name;
  }
  rebuildSubPage();
  // Must follow the state change, since the target is 1 only when both the panel and the sub-page
  // are open. The place() call after it widens the widget before the column starts to move.
  _slide->animateTo(_subPageOpen && _open ? 1.0 : 0.0);
  place();
}

void InfoWidget::handleBackTap() {
  selectCell(std::nullopt);
  // Passing the current name takes the closing branch of applySubPage, at once and without the
  // switch wait.
  if (_subPageOpen) applySubPage(_subPageName);
}

void InfoWidget::setOpen(bool open) {
  _open = open;
  // Closing drops a pending switch too, which could otherwise open a page on a closed panel.
  // Opening clears nothing, so a sub-page asked for while the panel was closed appears now.
  if (!open) {
    _switchTimer.reset();
    _subPageOpen = false;
    _subPageName.clear();
    _selected.reset();
    refreshCells();
  }
  rebuildSubPage();
  _slide->animateTo(_subPageOpen && _open ? 1.0 : 0.0);
  place();
}

void InfoWidget::rebuildSubPage() {
  // The content follows the name while the panel is open; it stays while the column slides away.
  const QString wanted = _open ? _subPageName : QString();
  // Nothing to do if the wanted page is already there. The second test rebuilds a page that has
  // been destroyed meanwhile, since `_subPage` is guarded and then reads null.
  if (wanted == _shownName && (_subPage || wanted.isEmpty())) return;
  if (_subPage) {
    _subPage->hide();
    // Deletion is deferred because this can run from the page's own back control, which must
    // return first. Hiding it takes it off the screen right away.
    _subPage->deleteLater();
    _subPage = nullptr;
  }
  _shownName = wanted;
  // The page keeps this handler, and the guarded pointer makes it harmless once the panel is gone.
  auto back = [self = QPointer<InfoWidget>(this)] {
    if (self) self->handleBackTap();
  };
  QWidget* page = nullptr;
  if (wanted == u"accountMgr"_s) {
    page = new AccountMgrWidget(false, back, _column);
  } else if (wanted == u"about"_s) {
    page = new AboutVornic(back, _column);
  } else if (wanted == u"contactUs"_s) {
    page = new ContactUs(back, _column);
  }
  if (page != nullptr) {
    page->setObjectName(u"infoSubPage_"_s + wanted);
    _column->layout()->addWidget(page);
    page->show();
  }
  _subPage = page;
}

void InfoWidget::getInfoData() {
  if (const std::shared_ptr<VNAccount> account = ILoginAccountMgr::current().currentAccount()) {
    // The account is a parameter, not a capture: a coroutine copies its parameters into its own
    // frame, while captures would die with this temporary lambda. Failures derived from
    // std::exception end here, as the caller waits for no result.
    [](std::shared_ptr<VNAccount> current) -> QCoro::Task<> {
      try {
        QCoro::Task<bool> loading = ExtensionServiceOnVNAccount::loadExtensionServiceInfo(std::move(current));
        co_await std::move(loading);
      } catch (const std::exception&) {
      }
    }(account);
  }
  if (auto* model = ProviderScope::maybeRead<InfoViewModel>()) {
    // These refreshes are started one after another without waiting, so their results may arrive
    // in any order. Nothing is updated here; the cells follow the model's changed signal.
    QCoro::Task<> coupons = model->getCouponQuantityData();
    Q_UNUSED(coupons);
    QCoro::Task<> orders = model->getOrderQuantityData();
    Q_UNUSED(orders);
    QCoro::Task<> messenger = model->checkWxHasBindByApptype();
    Q_UNUSED(messenger);
  }
}

// The one place that sets the geometry, called on resize, on each animation step and after each
// state change. It checks `_slide` because a call may come before the animation exists.
void InfoWidget::place() {
  const double t = _slide ? _slide->value() : 0.0;
  // The width doubles as soon as opening is decided, to give the column room, and on closing stays
  // double until t is back at 0.
  const bool wide = t > 0.0 || (_subPageOpen && _open);
  const int width = wide ? 2 * kPanelWidth : kPanelWidth;
  if (minimumWidth() != width || maximumWidth() != width) setFixedWidth(width);
  _panel->setGeometry(0, 0, kPanelWidth, height());
  // At t = 0 the offset is -320 and the column lies at x = 0, right behind the panel; at t = 0.5
  // it is -160 and x = 160; at t = 1 it is 0 and x = 320.
  const int offset = int(std::lround(-kPanelWidth * (1.0 - t)));
  _column->setGeometry(kPanelWidth + offset, 0, kPanelWidth, height());
  // Fully in, the column is hidden as well as covered, so its controls cannot take keyboard focus.
  _column->setVisible(t > 0.0);
  // Keeps the panel on top, so the column comes out from beneath it.
  _panel->raise();
}

void InfoWidget::resizeEvent(QResizeEvent*) { place(); }

// Left empty because the panel and the column paint their own backgrounds; the part of the doubled
// width that the column has not reached gets no paint from here.
void InfoWidget::paintEvent(QPaintEvent*) {}

void InfoWidget::changeEvent(QEvent* event) {
  // The texts are copied into the cells' options, so a new language shows only after they are set
  // again.
  if (event->type() == QEvent::LanguageChange) refreshCells();
  QWidget::changeEvent(event);
}

// Watches the drag strip and the scroll area without consuming anything: both branches fall
// through to the base class.
bool InfoWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _dragStrip && event->type() == QEvent::MouseButtonPress) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      const auto& drag = InfoPanelServices::instance().startDragging;
      if (drag) drag(this);
    }
  } else if (watched == _scroll && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    const bool inside = event->type() == QEvent::Enter;
    // After the current frame, and only when it changes.
    QTimer::singleShot(0, _scroll, [scroll = QPointer<QScrollArea>(_scroll), inside] {
      if (!scroll) return;
      const Qt::ScrollBarPolicy wanted = inside ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
      if (scroll->verticalScrollBarPolicy() != wanted) scroll->setVerticalScrollBarPolicy(wanted);
    });
  }
  return QWidget::eventFilter(watched, event);
}
