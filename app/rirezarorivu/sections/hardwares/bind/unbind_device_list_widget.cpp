/*
 * Builds the page of an outlet's bound host and runs its three actions: choosing the shutdown
 * delay, opening the power-on guide and unbinding. The constructor copies the delay from the
 * device record into _hours and _minutes, and the timing row is refilled from those two whenever
 * they change. The guide is either pushed as a route or placed in an empty layer that
 * _stackController slides over the base page. Unbinding goes through a confirmation dialog into a
 * coroutine, which reports to the detail view model and then leaves through onBack. Callbacks that
 * can outlive the page hold it by QPointer and test that first.
 */
#include "unbind_device_list_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "button/list_item_button.h"
#include "detail_frame_widgets.h"
#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "kit/kit_animation_controller.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "router_dialog.h"
#include "shutdown_guide_widget.h"
#include "stack_page/pexa_stack_page.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "toast/pexa_toast.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_host_view_model_extension.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kViewBlue = 0xFF3773F5;
constexpr int kArrowGlyph = 58969;

// A widget without a parent takes the global texts. That covers the constructor too, where the
// page may have been given no parent.
const AppLocalizations& unbindTextsFor(const QWidget* widget) {
  return widget && widget->parentWidget() ? getLocalizations(widget) : l10n();
}

vn::kit::KitText* pageText(const QString& text, double size, std::optional<double> height, QWidget* parent,
                           QFont::Weight weight = QFont::Normal) {
  vn::kit::KitText::Options options;
  options.text = text;
  options.style = vn::kit::KitTextLook{.size = size, .color = std::nullopt, .weight = weight, .height = height};
  return new vn::kit::KitText(std::move(options), parent);
}

// The tutorial row: a tap anywhere opens the guide.
class GuideEntryRow final : public QWidget {
 public:
  GuideEntryRow(const AppLocalizations& texts, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(u"guideEntryRow"_s);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(pageText(texts.computerHostSettingsTutorial(), 14, 22.0 / 14.0, this), 1);
    vn::kit::KitText::Options view;
    view.text = texts.view();
    view.style = vn::kit::KitTextLook{.size = 14, .color = QColor::fromRgba(kViewBlue), .weight = QFont::Normal,
                                      .height = std::nullopt};
    view.wrap = false;
    row->addWidget(new vn::kit::KitText(std::move(view), this));
    row->addWidget(new GlyphIcon({.icon = PexaIconData(kArrowGlyph), .size = 16, .color = QColor::fromRgba(kViewBlue),
                                  .themeColor = {}},
                                 this));
  }

 protected:
  // QWidget's own handler ignores the press, which would pass it on to the parent widgets around
  // the row.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Letting go outside the row cancels the tap, and buttons other than the left do nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

class Divider final : public QWidget {
 public:
  explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The colour is read at each paint rather than stored, so a repaint after a theme change picks
    // up the new one.
    painter.fillRect(rect(), PexaThemeFunction::theme(this).border2);
  }
};

// The host's system glyph and its address or remark.
QWidget* hostLineOf(const std::shared_ptr<VNHost>& host) {
  // Without a host there is no line, and the nav bar gets a null subtitle.
  if (!host) return nullptr;
  auto* line = new QWidget;
  line->setObjectName(u"boundHostLine"_s);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  // A host with fcStateInfo set gets no glyph, only its text.
  if (!host->fcStateInfo.has_value()) {
    // This very machine counts as green even when its record does not say online.
    const bool green = host->isOnline() || VNHostMgr::share().isLocalHost(host->remoteId());
    GlyphIcon::Options icon{.icon = PexaIconData(VNHostViewModelExtension::osIconData(*host)),
                            .size = 16,
                            .color = std::nullopt,
                            .themeColor = {}};
    if (green) {
      // Just one of the two colour sources is filled: the fixed green here, or the theme lookup
      // below for a host that is not online.
      icon.color = QColor::fromRgba(UnBindDeviceListWidget::kOnlineGreen);
    } else {
      icon.themeColor = [](const PexaThemeExtension& theme) { return theme.text5; };
    }
    auto* glyph = new GlyphIcon(std::move(icon), line);
    glyph->setObjectName(u"boundHostGlyph"_s);
    row->addWidget(glyph);
  }
  // A W7 box is known by its network address (the wake-up state's; its IP until that lands).
  const QString text =
      VNHostViewModelExtension::isSystemType(*host, SystemType::pexaw7) ? host->ip() : host->description();
  PexaSmartTooltipText::Options label;
  label.text = text;
  label.maxLines = 1;
  auto* labelText = new PexaSmartTooltipText(std::move(label), line);
  labelText->setObjectName(u"boundHostText"_s);
  row->addWidget(labelText, 1);
  return line;
}

}  // namespace

UnBindDeviceListWidget::UnBindDeviceListWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"unBindDeviceListWidget"_s);
  const AppLocalizations& texts = unbindTextsFor(this);
  const QPointer<UnBindDeviceListWidget> self(this);
  // Has to run before the timing row gets its value further down; otherwise the row would be
  // formatted from 0 and 0.
  _syncTimingOffFromHardware();
  _stackController = new vn::kit::KitAnimationController(kGuideSlideMs, this);

  auto* base = new QWidget;
  base->setObjectName(u"unbindBasePage"_s);
  auto* column = new QVBoxLayout(base);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Looked up once for the title and the host line. Neither is rebuilt later, so both keep showing
  // the host found at construction.
  const std::shared_ptr<VNHost> bound = host();
  _hostLine = hostLineOf(bound);
  column->addWidget(new DetailNavWidget({.title = texts.hwBound() + (bound ? bound->name() : QString()),
                                         .onBack = _options.onBack,
                                         .rightView = nullptr,
                                         .subtitle = _hostLine},
                                        base));

  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(16, 12, 16, 12);
  bodyColumn->setSpacing(0);
  bodyColumn->addSpacing(12);
  bodyColumn->addWidget(pageText(texts.remoteGentlePowerOff(), 16, 1.5, body, QFont::Medium));
  bodyColumn->addSpacing(12);
  bodyColumn->addWidget(new UnbindStepItemWidget(
      {.step = 1,
       .title = texts.deviceOnlineClickPowerButton(),
       .titleView = nullptr,
       .content = new GuideStepImage(u"assets/images/hardware_poweroff.png"_s)},
      body));
  bodyColumn->addSpacing(12);
  _timingOff = new TimingOffRow(texts.powerOffAfterHostShutdown(), &PexaThemeExtension::text3, [self] {
    if (self) self->_pickTimingOffDuration();
  });
  _timingOff->setValue(_formatTimingOffDuration());
  bodyColumn->addWidget(
      new UnbindStepItemWidget({.step = 2, .title = std::nullopt, .titleView = _timingOff, .content = nullptr}, body));
  bodyColumn->addSpacing(12);
  bodyColumn->addWidget(new Divider(body));
  bodyColumn->addSpacing(12);
  _guideRow = new GuideEntryRow(
      texts,
      [self] {
        if (self) self->_openShutdownGuide();
      },
      body);
  bodyColumn->addWidget(_guideRow);
  bodyColumn->addStretch(1);
  auto* scroll = new QScrollArea(base);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);

  auto* footer = new QWidget(base);
  auto* footerColumn = new QVBoxLayout(footer);
  footerColumn->setContentsMargins(16, 16, 16, 16);
  // The danger colours are taken from the current theme once, when the button is built.
  _unbind = new ListItemButton({.text = texts.unbindDevice(),
                                .lineHeight = std::nullopt,
                                .textColor = Qt::white,
                                .color = PexaThemeFunction::currentTheme().danger,
                                .hoverColor = PexaThemeFunction::currentTheme().dangerHover,
                                .activeColor = std::nullopt,
                                .disabledColor = std::nullopt,
                                .onTap =
                                    [self] {
                                      if (self) self->_unbindDevice();
                                    },
                                .disabled = false},
                               footer);
  _unbind->setObjectName(u"unbindDeviceButton"_s);
  footerColumn->addWidget(_unbind);
  column->addWidget(footer);

  // Stays empty until the in-page guide is opened; _guideLayout is kept so that _openShutdownGuide
  // can add the guide to it.
  auto* guideLayer = new QWidget;
  guideLayer->setObjectName(u"unbindGuideLayer"_s);
  _guideLayout = new QVBoxLayout(guideLayer);
  _guideLayout->setContentsMargins(0, 0, 0, 0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new PexaStackPage({.child = base, .stackChild = guideLayer, .controller = _stackController}, this));

  // The zero timer fires from the event loop, when the constructor has returned and the caller can
  // have placed the page. Having `this` as its context drops the call if the page is deleted
  // first.
  if (_options.guideFirst) {
    // After the first frame, once.
    QTimer::singleShot(0, this, [self] {
      // The flag is set only on this path, so guideOpened() stays false when the guide is opened
      // by tapping its row.
      if (!self || self->_guideOpened) return;
      self->_guideOpened = true;
      self->_openShutdownGuide();
    });
  }
}

UnBindDeviceListWidget::~UnBindDeviceListWidget() = default;

// May return null when no model was passed and the scope has none; the caller checks for it.
HardwareDetailViewModel* UnBindDeviceListWidget::detail() const {
  return _options.detail ? _options.detail : ProviderScope::maybeRead<HardwareDetailViewModel>();
}

// The first entry whose number equals the index decides, and later ones are not looked at. With
// index 2 and entries (1, "a"), (2, ""), (2, "b"), the empty id ends the loop at the second entry
// and the first bound host is returned. The result is null when the device has no bound hosts to
// fall back on.
std::shared_ptr<VNHost> UnBindDeviceListWidget::boundHost(const WakeupDeviceItem& device, qint64 index) {
  const auto first = [&device]() -> std::shared_ptr<VNHost> {
    const QList<std::shared_ptr<VNHost>> hosts = HardwareRecordUpdates::bindedHosts(device);
    return hosts.isEmpty() ? nullptr : hosts.first();
  };
  for (const WakeupDeviceItemRemote& remote : device.remotes) {
    if (remote.number != index) continue;
    if (remote.remoteId.isEmpty()) break;
    for (const std::shared_ptr<VNHost>& host : VNHostMgr::share().remoteHosts()) {
      if (host && host->remoteId() == remote.remoteId) return host;
    }
    return first();
  }
  return first();
}

std::shared_ptr<VNHost> UnBindDeviceListWidget::host() const {
  return _options.device ? boundHost(*_options.device, _options.index) : nullptr;
}

// Splits the seconds into whole hours and minutes and drops the rest: 3725 gives 3725 / 3600 = 1
// hour and 125 / 60 = 2 minutes, with 5 seconds lost. Without a device both are 0.
void UnBindDeviceListWidget::_syncTimingOffFromHardware() {
  const qint64 seconds =
      _options.device ? HardwareRecordUpdates::shutdownDelaySecondsForOutlet(*_options.device, _options.index) : 0;
  _hours = int(seconds / 3600);
  _minutes = int((seconds % 3600) / 60);
}

QString UnBindDeviceListWidget::_formatTimingOffDuration() const {
  return ShutdownDelay::format(unbindTextsFor(this), _hours, _minutes);
}

// The current delay goes in as the starting choice. The chosen one comes back through storeDelay,
// possibly after the page is gone, hence the guard.
void UnBindDeviceListWidget::_pickTimingOffDuration() {
  const QPointer<UnBindDeviceListWidget> self(this);
  ShutdownDelay::pick(this, _options.device, _options.index, _hours, _minutes, [self](int h, int m) {
    if (self) self->storeDelay(h, m);
  });
}

// Replaces whatever storeDelay set, so the row falls back to the record's value if the two differ.
void UnBindDeviceListWidget::refreshDelay() {
  _syncTimingOffFromHardware();
  _timingOff->setValue(_formatTimingOffDuration());
}

// Updates only the page's copy and the row; nothing is written to the device record here.
void UnBindDeviceListWidget::storeDelay(int hours, int minutes) {
  _hours = hours;
  _minutes = minutes;
  _timingOff->setValue(_formatTimingOffDuration());
}

void UnBindDeviceListWidget::_openShutdownGuide() {
  const QPointer<UnBindDeviceListWidget> self(this);
  if (_options.guideAsRoute) {
    // The back callback must pop the guide, yet it is created before the guide exists. The shared
    // holder is filled right after construction, and its QPointer neither owns the guide nor
    // dangles once it is deleted.
    auto holder = std::make_shared<QPointer<QWidget>>();
    const bool guideFirst = _options.guideFirst;
    auto* guide = new ShutdownGuideWidget({.device = _options.device,
                                           .index = _options.index,
                                           .onBack =
                                               [self, holder, guideFirst] {
                                                 // Popping comes before the page check, so the guide
                                                 // can still be closed when the page beneath it is
                                                 // gone.
                                                 if (*holder) PexaRouter::pop(holder->data());
                                                 if (!self) return;
                                                 self->refreshDelay();
                                                 if (guideFirst && self->_options.onBack) self->_options.onBack();
                                               },
                                           .animatedClose = true},
                                          nullptr);
    *holder = guide;
    _guide = guide;
    PexaPagePtr page = std::make_shared<PexaMaterialPage>(guide, u"shutdownGuide"_s);
    // A QCoro task starts at once and keeps running after its Task object is dropped, so the push
    // needs no waiting here.
    QCoro::Task<QVariant> pushing = PexaRouter::push(this, page);
    Q_UNUSED(pushing);
    return;
  }
  // _guide is cleared only when the slide back has ended, so a tap during either slide does not
  // add a second guide to the layer.
  if (_guide) return;
  auto* guide = new ShutdownGuideWidget({.device = _options.device,
                                         .index = _options.index,
                                         .onBack =
                                             [self] {
                                               if (!self) return;
                                               // Straight after a bind there is no slide back: the
                                               // whole page is left through onBack, with the guide
                                               // still in place.
                                               if (self->_options.guideFirst) {
                                                 if (self->_options.onBack) self->_options.onBack();
                                                 return;
                                               }
                                               self->closeInStackGuide();
                                             },
                                         .animatedClose = false},
                                        nullptr);
  _guide = guide;
  _guideLayout->addWidget(guide);
  _guideShown = true;
  _stackController->forward();
}

// Starts the slide back and removes the guide only once it has finished, so the guide stays
// visible while it moves out.
void UnBindDeviceListWidget::closeInStackGuide() {
  const QPointer<UnBindDeviceListWidget> self(this);
  _stackController->reverse();
  // The handler has to disconnect itself, but its connection is known only after connect()
  // returns. Sharing the handle lets the lambda read it later.
  auto watch = std::make_shared<QMetaObject::Connection>();
  *watch = connect(_stackController, &vn::kit::KitAnimationController::ticked, this, [self, watch] {
    if (!self || self->_stackController->isRunning()) return;
    disconnect(*watch);
    // A stop above 0 means the guide is not fully out, for instance because it was sent forward
    // again. It is kept then, and this watch is already disconnected.
    if (self->_stackController->value() > 0) return;
    self->_guideShown = false;
    // Deletion waits for the event loop because this runs inside a signal handler.
    if (self->_guide) self->_guide->deleteLater();
    self->_guide = nullptr;
    // The guide may have changed the delay.
    self->refreshDelay();
  });
}

// Cancel and close pop the dialog straight away. The confirm button does not: it passes the dialog
// to confirmUnbind, which decides by the outcome.
void UnBindDeviceListWidget::_unbindDevice() {
  const AppLocalizations& texts = unbindTextsFor(this);
  const QPointer<UnBindDeviceListWidget> self(this);
  RouterDialog::ModalDialogOptions dialog;
  dialog.title = texts.warmTips();
  dialog.content = texts.unbindDeviceConfirm();
  dialog.cancelText = texts.cancel();
  dialog.sureText = texts.shellOkBtn();
  const auto close = [](QWidget* box) {
    if (box) PexaRouter::pop(box);
  };
  dialog.cancelCallback = close;
  dialog.closeCallback = close;
  dialog.sureCallback = [self](QWidget* box) {
    // With the page gone nothing can be unbound from here, so the dialog is just closed.
    if (!self) {
      if (box) PexaRouter::pop(box);
      return;
    }
    QCoro::Task<> unbinding = self->confirmUnbind(QPointer<QWidget>(box));
    Q_UNUSED(unbinding);
  };
  QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(this, std::move(dialog));
  Q_UNUSED(showing);
}

QCoro::Task<> UnBindDeviceListWidget::confirmUnbind(QPointer<QWidget> dialog) {
  // A second confirm while the first still runs would send the unbind twice.
  if (_unbinding) co_return;
  _unbinding = true;
  const QPointer<UnBindDeviceListWidget> self(this);
  // Everything needed after the wait is copied into locals, since the page and its _options may be
  // destroyed meanwhile. The remote id is also taken before the request, while the host can still
  // be found as bound.
  const std::shared_ptr<WakeupDeviceItem> device = _options.device;
  const std::shared_ptr<VNHost> bound = host();
  QString remoteId = bound ? bound->remoteId() : QString();
  QString sn = device ? device->sn : QString();
  bool done = false;
  try {
    co_await ExtensionDetailBaseOnWakeupDeviceItem::unbindDevice(device, _options.index, remoteId, sn);
    done = true;
  } catch (const std::exception&) {
    done = false;
  }
  // No member may be touched before this check, not even the _unbinding flag.
  if (!self) co_return;
  // Cleared on failure as well, so the user can confirm again from the dialog that is still open.
  _unbinding = false;
  if (!done) {
    PexaToast::showToast(this, unbindTextsFor(this).unbindFailed());
    co_return;
  }
  // The model hears of it first, then the dialog closes, and leaving the page comes last because
  // that may destroy this widget.
  if (HardwareDetailViewModel* model = detail()) model->onUnbindDeviceSucceeded(device, remoteId);
  if (dialog) PexaRouter::pop(dialog.data());
  // Called through a copy: onBack may delete the page, and with it the std::function stored in
  // _options while it is still running.
  const std::function<void()> onBack = _options.onBack;
  if (onBack) onBack();
}
