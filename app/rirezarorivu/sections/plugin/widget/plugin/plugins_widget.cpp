/*
 * Builds the panel for the selected host and keeps it in step with the view model. Host changes,
 * loaded details, flash transfer events and extended screen updates go through scheduleRebuild(),
 * which merges them into one rebuild() that discards and recreates the page and its overlays.
 * Slide progress and the open stack page live outside the rebuilt widgets and so survive.
 * placeLayers() sizes and stacks the layers after a rebuild, on each animation step and on resize.
 * An embedded panel slides its details in, while a pushed page opens them as further pages.
 */
#include "plugins_widget.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "app_localizations.h"
#include "app_config_provider.h"
#include "device_app_list_widget.h"
#include "device_apps_sort_widget.h"
#include "device_cables_widget.h"
#include "device_detail_widget.h"
#include "device_last_image_plusw_widget.h"
#include "device_tag_widgets.h"
#include "device_wakeup_icon_widget.h"
#include "device_wakeup_widget.h"
#include "extend_screen_controlled.h"
#include "extend_screen_model.h"
#include "extension_detail_on_vn_host.h"
#include "extension_express_on_vn_host.h"
#include "extension_hardware_on_vn_host.h"
#include "home_fastcode_view_model.h"
#include "host_detail_widget.h"
#include "host_manager_vm.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "mixin_flash_transfer.h"
#include "pending.h"
#include "pexa_normal_page.h"
#include "pexa_router.h"
#include "plug_item_widget.h"
#include "plugin_view_model_extension.h"
#include "pop_menu/pexa_button_pop_menu_mgr.h"
#include "port_forward_dialog_utils.h"
#include "provider_scope.h"
#include "stack_page/pexa_empty_widget.h"
#include "text/kit_url_opener.h"
#include "time_source.h"
#include "toast/pexa_toast.h"
#include "tooltip/pexa_simple_tooltip.h"
#include "track_log.h"
#include "vn_account_mgr.h"
#include "vn_event_bus.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_host_view_model_extension.h"
#include "vn_logger.h"
#include "vn_plugin_connect_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Alpha comes first in a QRgb, so the leading FF makes the colour opaque when fromRgba() reads it.
constexpr QRgb kOnlineGreen = 0xFF00B42A;
constexpr QRgb kBrandBlue = 0xFF3773F5;
constexpr int kCloseGlyph = 58969;
constexpr int kBackGlyph = 59006;
// The toolkit's horizontal three dots, drawn turned (one above the other) by the button itself.
constexpr int kThreeDots = 0;
constexpr int kEmptyGlyph = 59193;

// A glyph button of the top bar: the glyph in the theme's text colour, the click cursor.
class NavButton final : public QWidget {
 public:
  NavButton(int glyph, int glyphSize, QSize size, std::function<void()> onTap, QWidget* parent, int rotation = 0)
      : QWidget(parent), _glyph(glyph), _glyphSize(glyphSize), _rotation(rotation) {
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
    // The button runs this callback unguarded, so callers that reach into the panel capture it
    // through a QPointer and check it first.
    _interaction->onTap = std::move(onTap);
    connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
  }
  int glyph() const { return _glyph; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& theme = vn::kit::theme(this);
    if (_interaction->hovered()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(theme.fill2);
      painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    const QRectF square(width() / 2.0 - _glyphSize / 2.0, height() / 2.0 - _glyphSize / 2.0, _glyphSize, _glyphSize);
    // Moving the origin to the square's centre and back makes the glyph turn in place instead of
    // around the widget's corner. The hover background is drawn before this and stays unrotated.
    painter.translate(square.center());
    painter.rotate(_rotation);
    painter.translate(-square.center());
    if (_glyph == kThreeDots) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(theme.text1);
      const double r = _glyphSize / 10.0;
      // At size 16 the dots have radius 1.6 and sit 5.33 left of, on and right of the centre; a
      // rotation of 90 stacks them vertically.
      for (int i = -1; i <= 1; ++i) painter.drawEllipse(QPointF(square.center().x() + i * _glyphSize / 3.0, square.center().y()), r, r);
      return;
    }
    PexaIconFonts::paint(painter, square, PexaIconData(_glyph), theme.text1);
  }

 private:
  int _glyph;
  int _glyphSize;
  int _rotation;
  vn::kit::KitInteraction* _interaction = nullptr;
};

// A tile of the extensions section: the glyph at 16 in the brand blue and the title on one line.
class ExtendFunctionTile final : public QWidget {
 public:
  ExtendFunctionTile(PluginItemModel item, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _item(std::move(item)) {
    setObjectName(u"extendFunctionItem"_s);
    setProperty("pluginItemType", static_cast<int>(_item.type));
    setCursor(_item.isDisabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    setAccessibleName(_item.title);
    _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
    // A disabled tile still reports its taps: the state changes its looks here, and the refusal
    // happens in PluginsWidget::tapExtendFunctionItem().
    _interaction->onTap = std::move(onTap);
    connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
  }
  const PluginItemModel& item() const { return _item; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& theme = vn::kit::theme(this);
    painter.setPen(QPen(theme.border1, 1));
    painter.setBrush(!_item.isDisabled && _interaction->hovered() ? theme.fill2 : theme.bg1);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor blue = QColor::fromRgba(kBrandBlue);
    if (_item.isDisabled) blue.setAlpha(100);
    PexaIconFonts::paint(painter, QRectF(10, height() / 2.0 - 8, 16, 16), PexaIconData(_item.iconData), blue);
    const QFont font = vn::kit::font(this, 13);
    painter.setFont(font);
    painter.setPen(_item.isDisabled ? theme.text5 : theme.text1);
    // The 38 is the 32 taken by the glyph column on the left plus 6 of free space on the right; a
    // longer title is elided to that width.
    const QRect textBox(32, 0, width() - 38, height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(_item.title, Qt::ElideRight, textBox.width()));
  }

 private:
  PluginItemModel _item;
  vn::kit::KitInteraction* _interaction = nullptr;
};

// A square of the panel that keeps the width-to-height ratio of its tiles in a two-column grid.
QWidget* twoColumnGrid(QWidget* parent, const QList<QWidget*>& tiles, double width, double ratio, const QString& name) {
  auto* grid = new QWidget(parent);
  grid->setObjectName(name);
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  // Rounding down keeps two tiles and the gap of 8 within the width. A width of 282 gives tiles
  // 137 wide; ratio 2.0 makes them 69 high (68.5 rounded up) and ratio 3.9 makes them 35.
  const int tileWidth = static_cast<int>(std::floor((width - 8) / 2));
  const int tileHeight = static_cast<int>(std::lround(tileWidth / ratio));
  for (int i = 0; i < tiles.size(); ++i) {
    // The grid becomes the tiles' parent, so deleting the grid deletes them, whatever parent they
    // were created with.
    tiles.at(i)->setParent(grid);
    tiles.at(i)->setFixedSize(tileWidth, tileHeight);
    // Fills row by row: index 3 lands in row 1, column 1, and an odd count leaves the last cell
    // empty.
    layout->addWidget(tiles.at(i), i / 2, i % 2);
  }
  return grid;
}

QLabel* textLabel(const QString& text, int pixelSize, QWidget* parent, const QString& name, bool secondary = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  // The colour is taken from the theme once, at creation; a label picks up another theme when the
  // panel is rebuilt.
  const PexaThemeExtension& theme = vn::kit::theme(parent);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, secondary ? theme.text3 : theme.text1);
  label->setPalette(palette);
  return label;
}

}  // namespace

PluginsWidgetServices& PluginsWidgetServices::hooks() {
  // One shared set of hooks for the whole process, so installing a hook affects each panel. An
  // empty hook mostly means that the real service is used; for productTiles and firmwarePage it
  // means that nothing is added or opened.
  static PluginsWidgetServices services;
  return services;
}

// Forwards host manager notices to the panel. It is a separate object because the manager is given
// a shared pointer, while the panel is a widget owned by its Qt parent; the QPointer turns a
// notice that arrives after the panel is gone into a no-op.
class PluginsWidget::HostListener final : public IHostMgrListener {
 public:
  explicit HostListener(PluginsWidget* panel) : _panel(panel) {}
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    if (_panel) _panel->hostMgrHostDetailDidChanged(host);
  }

 private:
  QPointer<PluginsWidget> _panel;
};

// Sets up listeners, then the two slide animations, then the first build. The animations must
// exist before rebuild(), because placeLayers() reads their direction to position the detail and
// app list layers.
PluginsWidget::PluginsWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"pluginsWidget"_s);
  const QPointer<PluginsWidget> self(this);
  _listener = std::make_shared<HostListener>(this);
  VNHostMgr::share().addWeakListener(_listener);
  _flashHostSubscription = VNEventBus::registerSubscription<FileFlashTransferHostChangedEvent>(
      u"plugins_widget"_s, [self](const FileFlashTransferHostChangedEvent&) {
        if (self) self->scheduleRebuild();
      });
  ExtendScreenModel::share().setStateForExtendScreen(ExtendScreenStateType::deviceList, [self](std::function<void()> action) {
    if (!self) return;
    // The model's change is applied before the rebuild is queued, so the new widgets read the new
    // state. The action may be empty, in which case the panel is simply rebuilt.
    if (action) action();
    self->scheduleRebuild();
  });
  // Makes one slide whose progress is written to the given member. Both slides run from 0 to 1,
  // and closing plays the same animation backwards.
  const auto makeSlide = [this](double* value, const QString& name) {
    // Linear progress: the panel's placement eases it, by the direction of the run.
    auto* animation = new QVariantAnimation(this);
    animation->setObjectName(name);
    animation->setDuration(kSlideMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, value](const QVariant& v) {
      *value = v.toDouble();
      placeLayers();
    });
    return animation;
  };
  _animation = makeSlide(&_detailValue, u"pluginsDetailSlide"_s);
  _appAnimation = makeSlide(&_appValue, u"pluginsAppSortSlide"_s);
  if (HostManagerVm* hosts = vm()) {
    // One change has two effects: the content is rebuilt, and hostManagerChanged() brings the
    // detail slide back in line with the view model's flag.
    connect(hosts, &HostManagerVm::changed, this, &PluginsWidget::scheduleRebuild);
    connect(hosts, &HostManagerVm::changed, this, &PluginsWidget::hostManagerChanged);
    VnLogger::debug(u"[plugins_widget] [didChangeDependencies] widget.host.name: "_s +
                    (_options.host ? _options.host->name() : QString()) + u", selectedHost.name: "_s +
                    (hosts->selectedHost() ? hosts->selectedHost()->name() : QString()));
  }
  rebuild();
  // Only a page pushed on its own starts a load here. The coroutine runs up to its first
  // suspension at once and checks for itself whether the panel still exists when it resumes.
  if (_options.isPushedPage) {
    QCoro::Task<> loading = loadHostDetail();
    Q_UNUSED(loading)
  }
}

PluginsWidget::~PluginsWidget() {
  VNHostMgr::share().removeListener(_listener);
  closeHostDetail(true);
  if (_flashHostSubscription) _flashHostSubscription->cancel();
  // The selection is cleared only while the drawer is still marked as hostPlugs. If the marker has
  // moved on to something else, the newer state is left alone.
  if (HostManagerVm* hosts = vm(); !_handedOver && hosts && hosts->drawerNames() == DrawerNames::hostPlugs) {
    // The panel's side drawer goes with it; nobody is told, the page is being rebuilt anyway. A
    // panel replaced by the next host's leaves that host chosen.
    hosts->setSelectedHostOnlyRead();
    hosts->setDrawerNamesOnlyRead(std::nullopt);
  }
}

// Looked up afresh on each call, the passed view model first and the surrounding scope second. The
// result can be null, which is why callers test it.
HostManagerVm* PluginsWidget::vm() const {
  if (_options.hostManagerVm) return _options.hostManagerVm.data();
  return ProviderScope::maybeRead<HostManagerVm>();
}

void PluginsWidget::track(const QString& page, const QString& action) {
  if (const auto& sink = PluginsWidgetServices::hooks().track) {
    // An installed sink replaces the real tracking instead of adding to it.
    sink(page, action);
    return;
  }
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  TrackLog::sendDataAnalysisEvent(event);
}

QCoro::Task<> PluginsWidget::loadHostDetail() {
  const QPointer<PluginsWidget> self(this);
  // Copied to a local so that the load keeps its host alive even if the panel, and _options with
  // it, is destroyed during the wait.
  const std::shared_ptr<VNHost> host = _options.host;
  VnLogger::debug(u"[plugins_widget] [loadHostDetail] widget.host.name: "_s + (host ? host->name() : QString()));
  if (host) {
    if (const auto& load = PluginsWidgetServices::hooks().loadDetail) {
      QCoro::Task<> loading = load(host);
      co_await std::move(loading);
    } else {
      QCoro::Task<QList<bool>> loading = ExtensionDetailOnVNHost::loadDetail(host);
      const QList<bool> results = co_await std::move(loading);
      Q_UNUSED(results)
    }
  }
  // The panel may have been deleted while the coroutine was suspended, so no member may be touched
  // before this check. With a null host nothing is loaded, but the rebuild still follows.
  if (!self) co_return;
  VnLogger::debug(u"[plugins_widget] [loadHostDetail] setState"_s);
  self->scheduleRebuild();
}

// The changed host is not compared with the shown one: a change to another host also costs a
// rebuild, merged with others that are pending.
void PluginsWidget::hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>&) { scheduleRebuild(); }

void PluginsWidget::scheduleRebuild() {
  // A tap's own callback may change the view model; the tile must outlive its callback.
  if (_rebuildQueued) return;
  // Requests made before the timer fires collapse into one: three view model changes in a row lead
  // to a single rebuild.
  _rebuildQueued = true;
  const QPointer<PluginsWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    // Cleared before rebuilding, so that a request raised during rebuild() queues another pass
    // instead of being lost.
    self->_rebuildQueued = false;
    self->rebuild();
  });
}

void PluginsWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Matters for the first show only; once the layout is ready, hiding and showing the panel again
  // triggers nothing here.
  if (_isLayoutReady) return;
  afterNextFrame();
}

void PluginsWidget::hostManagerChanged() {
  if (HostManagerVm* hosts = vm()) {
    VnLogger::debug(u"[plugins_widget] [didChangeDependencies] widget.host.name: "_s +
                    (_options.host ? _options.host->name() : QString()) + u", selectedHost.name: "_s +
                    (hosts->selectedHost() ? hosts->selectedHost()->name() : QString()));
  }
  afterNextFrame();
}

void PluginsWidget::afterNextFrame() {
  const QPointer<PluginsWidget> self(this);
  // A wide window shows the panel from its second frame; the detail slide-in comes back open
  // whenever the view model says it was open.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    HostManagerVm* hosts = self->vm();
    // Pushed pages are left out because rebuild() gives them no sliding detail layer. Starting the
    // slide before the rebuild below is fine: its progress is kept in _detailValue, not in the
    // detail widget that gets replaced.
    if (hosts && hosts->showHostDetailPopup2() && !self->_options.isPushedPage) self->runDetailForward();
    if (!self->_isLayoutReady) {
      self->_isLayoutReady = true;
      // In a wide window this is the build that first shows content, as the one in the constructor
      // left the page empty.
      self->rebuild();
    }
  });
  // The app list layer is slid away when the panel belongs to this device. This happens at once,
  // not in the timer above.
  if (_options.isSelfHost && _appValue > 0) {
    _appAnimation->setDirection(QAbstractAnimation::Backward);
    _appAnimation->start();
  }
}

void PluginsWidget::runDetailForward() {
  _animation->setDirection(QAbstractAnimation::Forward);
  // For a slide that is already running, changing the direction is enough, since it turns round
  // from its current position. One that is fully open needs nothing.
  if (_animation->state() == QAbstractAnimation::Running || _detailValue >= 1) return;
  // Goes on from where the slide stands: an open panel stays put, a half-closed one turns back.
  const double from = _detailValue;
  _animation->start();
  // start() on a stopped animation goes back to time zero and overwrites _detailValue, hence the
  // copy in from. With from at 0.25 the run is moved on to a quarter of its duration.
  if (from > 0) _animation->setCurrentTime(static_cast<int>(std::lround(from * _animation->duration())));
}

// Replaces the whole content instead of updating it. _stackPage is deliberately not among the
// discarded widgets, so an open firmware page stays up while the panel beneath it changes.
void PluginsWidget::rebuild() {
  HostManagerVm* hosts = vm();
  const std::shared_ptr<VNHost> selected = hosts ? hosts->selectedHost() : nullptr;
  const int scrollTop = _scroll ? _scroll->verticalScrollBar()->value() : 0;
  for (QWidget* old : {_page, _loading, _detail, _appSort}) {
    if (old) {
      // Hidden immediately so that old and new content do not show together, but deleted later,
      // because a callback of one of these widgets may still be on the call stack.
      old->hide();
      old->deleteLater();
    }
  }
  _page = _loading = _detail = _appSort = nullptr;
  // The scroll area was part of the old page. Resetting the pointer here keeps contentWidth() and
  // the code below from using a widget that is about to be deleted.
  _scroll = nullptr;
  _page = new QWidget(this);
  _page->setObjectName(u"pluginsPage"_s);
  auto* column = new QVBoxLayout(_page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // Judged by the screen's shape, not by the panel's: 1920 x 1080 is wide, 1080 x 1920 is not. An
  // unknown screen counts as wide.
  const bool wide = !screen || screen->size().width() > screen->size().height();
  if (wide && !_isLayoutReady) {
    // The first frame of a wide window is an empty page.
  } else if (!selected) {
    column->addWidget(buildTopNav(_page, true));
    column->addWidget(new PexaEmptyWidget({.type = PexaEmptyType::operation, .text = {}}, _page), 1);
  } else {
    column->addWidget(buildBody(_page), 1);
    // The loading layer covers the body instead of replacing it, so the host's content is built
    // underneath as usual.
    if (selected->extendScreenStarting) {
      auto* loading = new ExtendScreenLoading(width(), height(), l10n().extendedScreenStarting(), this);
      loading->setObjectName(u"pluginsExtendScreenLoading"_s);
      _loading = loading;
    }
    // The sliding layers exist in the embedded panel only; a pushed page opens host details and
    // the app list as pages of their own.
    if (!_options.isPushedPage) {
      HostDetailWidget::Options detail;
      detail.host = selected;
      detail.hostManagerVm = hosts;
      const QPointer<PluginsWidget> self(this);
      detail.onClose = [self] {
        if (self) self->closeHostDetail(false);
      };
      _detail = new HostDetailWidget(std::move(detail), this);
      _detail->setObjectName(u"pluginsHostDetail"_s);
      DeviceAppsSortWidget::Options sort;
      sort.host = selected;
      sort.showBackArrow = true;
      sort.onBack = [self] {
        if (!self) return;
        self->_appAnimation->setDirection(QAbstractAnimation::Backward);
        self->_appAnimation->start();
      };
      _appSort = new DeviceAppsSortWidget(std::move(sort), this);
      _appSort->setObjectName(u"pluginsAppSort"_s);
    }
  }
  if (_scroll) _scroll->verticalScrollBar()->setValue(scrollTop);
  for (QWidget* layer : {_page, _loading, _detail, _appSort}) {
    // Children added to a parent that is already visible stay hidden until shown. placeLayers()
    // must come after this loop, since it hides the detail and app list again when their progress
    // is 0; in the other order closed layers would appear.
    if (layer) layer->show();
  }
  placeLayers();
}

QWidget* PluginsWidget::buildTopNav(QWidget* parent, bool onlyBackIcon) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(u"pluginsTopNav"_s);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 8, 8, 4);
  row->setSpacing(4);
  const QPointer<PluginsWidget> self(this);
  if (_options.showCloseButton) {
    auto* close = new NavButton(kCloseGlyph, 22, QSize(32, 32), [self] {
      if (self && self->_options.onClose) self->_options.onClose();
    }, bar);
    close->setObjectName(u"pluginsClose"_s);
    row->addWidget(close, 0, Qt::AlignTop);
  }
  // Used for the state without a host: the bar ends here, before anything that needs host data.
  if (onlyBackIcon) {
    row->addStretch(1);
    return bar;
  }
  if (_options.isPushedPage) {
    auto* back = new NavButton(kBackGlyph, 22, QSize(32, 32), [self] {
      if (!self) return;
      // The popup flag is cleared before the page is popped, while the panel and its view model
      // are still at hand.
      if (HostManagerVm* hosts = self->vm()) hosts->setShowHostDetailPopup(false);
      if (const auto& pop = PluginsWidgetServices::hooks().popPage) pop(self->window());
      else PexaRouter::pop(self);
    }, bar);
    back->setObjectName(u"pluginsBack"_s);
    row->addWidget(back, 0, Qt::AlignTop);
  }
  HostManagerVm* hosts = vm();
  const std::shared_ptr<VNHost> host = hosts ? hosts->selectedHost() : nullptr;
  if (!host) return bar;
  // A host with fcStateInfo is shown as a partner: its title is the fast code instead of the name,
  // and it gets neither a system glyph nor an offline sign.
  const bool partner = host->fcStateInfo.has_value();
  const bool self_ = host->isSelfClient();
  auto* lines = new QWidget(bar);
  auto* column = new QVBoxLayout(lines);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* first = new QWidget(lines);
  first->setFixedHeight(32);
  auto* firstRow = new QHBoxLayout(first);
  firstRow->setContentsMargins(0, 0, 0, 0);
  firstRow->setSpacing(4);
  auto* title = textLabel(partner ? VNHostViewModelExtension::showFastcode(*host) : host->name(), 18, first,
                          u"pluginsTitle"_s);
  title->setMinimumWidth(0);
  // Ignoring the label's own width lets a long name shrink in favour of the signs and buttons
  // beside it instead of widening the panel. The full text remains available as the tooltip.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  title->setToolTip(title->text());
  firstRow->addWidget(title, 1);
  // An unset isMobGranted counts as not granted, and without a current account the tag is left out
  // as well.
  if (host->isMobGranted.value_or(false) && VNAccountMgr::share().currentAccount()) {
    firstRow->addWidget(new GrantedDeviceTagWidget(first));
  }
  if (self_) {
    auto* sign = new DeviceSignWidget(l10n().localHost(), first);
    sign->setObjectName(u"pluginsThisDevice"_s);
    firstRow->addWidget(sign);
  }
  if (VNHostViewModelExtension::isFileFlashHost(*host)) {
    firstRow->addWidget(new FlashTransferIconWidget(host, FlashTransferIconShowType::detail, 0, first));
  }
  // The details button, and the wake-up icon for online Windows hosts, need a host that is neither
  // this device nor one with the remote id -1.
  const bool realHost = !self_ && host->remoteId() != u"-1"_s;
  if (realHost && ExtensionExpressOnVNHost::platform(*host) == SystemType::windows && host->isOnline()) {
    firstRow->addWidget(new DeviceWakeupIconWidget(host, DeviceWakeupIconWidget::MenuPosition::leftBelow, first));
  }
  if (realHost) {
    auto* more = new NavButton(kThreeDots, 16, QSize(32, 32), [self] {
      if (self) self->openDetails();
    }, first, 90);
    more->setObjectName(u"pluginsDetails"_s);
    more->setToolTip(l10n().details());
    more->setAccessibleName(l10n().details());
    firstRow->addWidget(more);
  }
  column->addWidget(first);
  auto* second = new QWidget(lines);
  auto* secondRow = new QHBoxLayout(second);
  secondRow->setContentsMargins(0, 0, 0, 0);
  secondRow->setSpacing(4);
  if (_options.isPushedPage) secondRow->addSpacing(32);
  if (!partner) {
    // This device counts as online whatever isOnline() says. In the other case no fixed colour is
    // passed, which leaves the theme's text4 to apply.
    const bool green = host->isOnline() || self_;
    auto* glyph = new GlyphIcon({.icon = PexaIconData(VNHostViewModelExtension::osIconData(*host)), .size = 16,
                                 .color = green ? std::optional<QColor>(QColor::fromRgba(kOnlineGreen)) : std::nullopt,
                                 .themeColor = [](const PexaThemeExtension& theme) { return theme.text4; }},
                                second);
    glyph->setObjectName(u"pluginsOsGlyph"_s);
    secondRow->addWidget(glyph);
  }
  const QString subtitle = ExtensionExpressOnVNHost::platform(*host) == SystemType::pexaw7
                               ? PluginViewModelExtension::getPexaW7Ip(*host)
                               : host->description();
  auto* sub = textLabel(subtitle, 14, second, u"pluginsSubtitle"_s, true);
  sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  secondRow->addWidget(sub, 1);
  if (!self_ && !host->isOnline() && !partner) {
    auto* offline = new DeviceSignWidget(l10n().offline(), second);
    offline->setObjectName(u"pluginsOffline"_s);
    secondRow->addWidget(offline);
  }
  column->addWidget(second);
  row->addWidget(lines, 1);
  return bar;
}

QWidget* PluginsWidget::buildBody(QWidget* parent) {
  HostManagerVm* hosts = vm();
  const std::shared_ptr<VNHost> host = hosts ? hosts->selectedHost() : nullptr;
  auto* body = new QWidget(parent);
  body->setObjectName(u"pluginsBody"_s);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!host) return body;
  column->addWidget(buildTopNav(body, false));
  // Assigned before the sections are built, because their grids call contentWidth(), which
  // subtracts the scroll bar's width only when _scroll is set.
  _scroll = new QScrollArea(body);
  _scroll->setObjectName(u"pluginsScroll"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scrolling area shows the panel's own background (the theme in effect, painted below).
  _scroll->viewport()->setAutoFillBackground(false);
  // Scrolling closes an open button menu, which would stay where its button was.
  connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [] {
    if (PexaButtonPopMenuMgr::menu() != nullptr) PexaButtonPopMenuMgr::removeEntry();
  });
  auto* content = new QWidget(_scroll);
  content->setObjectName(u"pluginsContent"_s);
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(12, 8, 12, 16);
  inner->setSpacing(12);
  // The order decides: this device shows its own details first of all, then comes the extended
  // screen view, and only a host that matches neither gets the regular sections.
  if (host->isSelfClient()) {
    inner->addWidget(new SelfDeviceDetailWidget(host, content));
  } else if (ExtendScreenModel::share().isExtendScreenNowByRemoteId(*host)) {
    inner->addWidget(buildExtendScreenNow(content));
  } else {
    buildCurrentHost(inner, content, host);
  }
  // Takes up the spare height, so that a short list of sections stays at the top.
  inner->addStretch(1);
  _scroll->setWidget(content);
  // setWidget fills the content with the application palette; the panel paints the theme's.
  content->setAutoFillBackground(false);
  column->addWidget(_scroll, 1);
  return body;
}

QWidget* PluginsWidget::buildExtendScreenNow(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(u"pluginsExtendScreenNow"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 16, 0, 0);
  column->setSpacing(0);
  // Read once per build, so the stop button changes its look only through a rebuild.
  const bool stopping = ExtendScreenModel::share().isStopping();
  column->addWidget(new ExtendScreenControlled({.type = ExtendScreenControlledType::text}, box));
  column->addSpacing(16);
  column->addWidget(new ExtendScreenControlled({.type = ExtendScreenControlledType::richText}, box));
  column->addSpacing(32);
  column->addWidget(new ExtendScreenControlled(
      {.type = ExtendScreenControlledType::button, .isStopping = stopping, .onStop = [] {
         ExtendScreenModel::share().extendScreenStop();
       }},
      box));
  return box;
}

void PluginsWidget::buildCurrentHost(QVBoxLayout* layout, QWidget* parent, const std::shared_ptr<VNHost>& host) {
  const bool partner = host->fcStateInfo.has_value();
  const bool online = host->isOnline();
  // An online, non-partner host without a desktop gets no picture. An offline host gets one even
  // without a desktop, and an isOhosMobile() host never does.
  if (!host->isOhosMobile() && (host->desktop() || partner || !online)) {
    auto* picture = new DeviceLastImagePluswWidget(host, {PluginItemType::control}, 120, false, 0, parent);
    picture->setObjectName(u"pluginsLastImage"_s);
    picture->setFixedHeight(120);
    layout->addWidget(picture);
  }
  // A partner gets the tiles even while offline, whereas the app list further down strictly needs
  // the host to be online.
  if (online || partner) {
    if (QWidget* grid = buildGrid(parent, host)) layout->addWidget(grid);
  }
  const QPointer<PluginsWidget> self(this);
  if (online) {
    DeviceAppListWidget::Options apps;
    apps.host = host;
    apps.crossAxisCount = 4;
    apps.margin = QMargins(0, 8, 0, 0);
    apps.onMore = [self] {
      if (self) self->openAppSort();
    };
    auto* strip = new DeviceAppListWidget(std::move(apps), parent);
    strip->setObjectName(u"pluginsAppList"_s);
    layout->addWidget(strip);
  }
  DeviceWakeupWidget::Options wakeup;
  wakeup.updateNow = [self] {
    if (self) self->openFirmware();
  };
  auto* wake = new DeviceWakeupWidget(host, wakeup, nullptr, parent);
  wake->setObjectName(u"pluginsWakeup"_s);
  layout->addWidget(wake);
  // Cables need an online host that supports them; the wake-up section above is added in either
  // state.
  if (online && ExtensionHardwareOnVNHost::isSupportCables(*host)) {
    layout->addWidget(new DeviceCablesWidget(host, false, nullptr, parent));
  }
  if (AppConfigProvider::isShowPexaVornPage() && !host->isHarmonyOs()) {
    if (QWidget* extensions = buildExtendFunctions(parent, host)) layout->addWidget(extensions);
  }
}

QWidget* PluginsWidget::buildGrid(QWidget* parent, const std::shared_ptr<VNHost>& host) {
  const QList<PluginItemModel> items = PluginViewModelExtension::getPluginList(*host, host.get());
  QList<QWidget*> tiles;
  const QPointer<PluginsWidget> self(this);
  for (const PluginItemModel& item : items) {
    // The tile's callback holds the host it was built for, so a tap acts on that host even if the
    // selection has changed in the meantime.
    tiles.append(new PlugItemWidget({.itemModel = item, .onTap = [self, host](const PluginItemModel& tapped) {
                                       if (self) self->handlePluginItemTap(tapped, host);
                                     }},
                                    parent));
  }
  // Extra tiles follow the host's own ones and fall into the same grid; they are also enough to
  // make the grid appear when the host has no items.
  if (const auto& partners = PluginsWidgetServices::hooks().productTiles) tiles.append(partners(parent, host));
  // Returning null instead of an empty grid lets the caller leave the section out, with no stray
  // gap of 12 in the layout.
  if (tiles.isEmpty()) return nullptr;
  return twoColumnGrid(parent, tiles, contentWidth(), 2.0, u"pluginsGrid"_s);
}

QWidget* PluginsWidget::buildExtendFunctions(QWidget* parent, const std::shared_ptr<VNHost>& host) {
  const QList<PluginItemModel> items = PluginViewModelExtension::getValueAddedServicesList(*host);
  // Checked before the box is made, so that the heading does not appear above an empty grid.
  if (items.isEmpty()) return nullptr;
  auto* box = new QWidget(parent);
  box->setObjectName(u"pluginsExtensions"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 4, 0, 0);
  column->setSpacing(8);
  column->addWidget(textLabel(l10n().extendFunction(), 14, box, u"pluginsExtensionsHeading"_s));
  QList<QWidget*> tiles;
  const QPointer<PluginsWidget> self(this);
  for (const PluginItemModel& item : items) {
    QWidget* tile = new ExtendFunctionTile(item, [self, item] {
      if (self) self->tapExtendFunctionItem(item);
    }, box);
    if (!item.tips.isEmpty()) {
      // From here on tile is the tooltip wrapper, so it is the wrapper that the grid sizes and
      // places.
      tile = new PexaSimpleTooltip({.overlayContext = window(), .child = tile, .message = item.tips,
                                    .isDark = vn::kit::isDark(parent)},
                                   box);
    }
    tiles.append(tile);
  }
  // Ratio 3.9 gives flat tiles, fit for one line of text: 137 wide makes them 35 high, against 69
  // in the main grid.
  column->addWidget(twoColumnGrid(box, tiles, contentWidth(), 3.9, u"pluginsExtensionsGrid"_s));
  return box;
}

double PluginsWidget::contentWidth() const {
  // The body's side margins and the room its scroll bar takes.
  const int bar = _scroll ? _scroll->verticalScrollBar()->sizeHint().width() : 0;
  // The 24 is the two side margins of 12 set in buildBody() and has to follow them. The bar's
  // width is taken off even when no bar is showing, so tiles do not change size when it appears:
  // 320 - 24 - 14 leaves 282.
  return _options.panelWidth - 24 - bar;
}

void PluginsWidget::tapExtendFunctionItem(const PluginItemModel& item) {
  if (_isClickLocked) return;
  // The lock is taken before the disabled check, so a tap on a disabled tile also blocks further
  // taps until the timer releases it after kClickLockMs.
  _isClickLocked = true;
  const QPointer<PluginsWidget> self(this);
  _clickLockTimer = vn::toolkit::singleShot(kClickLockMs, [self] {
    if (self) self->_isClickLocked = false;
  });
  if (!item.isDisabled) handleExtendFunctionItemTap(item);
}

void PluginsWidget::handlePluginItemTap(const PluginItemModel& item, const std::shared_ptr<VNHost>& host) {
  // The extended screen item has its own flow and skips the connect step, whether it is tapped
  // here or in the extensions section.
  if (item.type == PluginItemType::extendScreen) {
    handleExtendFunctionItemTap(item);
  } else {
    // The window is held weakly because the closure and the connect task can outlive this call.
    const QPointer<QWidget> context(window());
    // Handed to the connect step. It answers true for ordinary items; for port forwarding it opens
    // the settings dialog and answers false.
    std::function<bool()> before = [context, item, host] {
      if (item.type != PluginItemType::portforward) return true;
      if (const auto& show = PluginsWidgetServices::hooks().showPortForwardSettings) {
        show(context, item, host);
      } else {
        QCoro::Task<> showing = PortForwardDialogUtils::showPortForwardSettingDialog(item, host, context);
        Q_UNUSED(showing)
      }
      return false;
    };
    if (const auto& connectHook = PluginsWidgetServices::hooks().pluginItemConnect) {
      QCoro::Task<> connecting = connectHook(context, host, item, std::move(before));
      Q_UNUSED(connecting)
    } else {
      QCoro::Task<> connecting = VnPluginConnectUtils::pluginItemConnect(context, host, item, std::move(before));
      Q_UNUSED(connecting)
    }
  }
  // Recorded without waiting for the connect task to finish, so it counts taps and not successful
  // connections. Item types without an action name are not tracked.
  if (const std::optional<QString> action = usageAction(item.type)) track(u"导航_设备"_s, *action);
}

void PluginsWidget::handleExtendFunctionItemTap(const PluginItemModel& item) {
  // Link and type are handled independently: an extended screen item that also carries a link
  // opens the link and then goes on below.
  if (!item.linkUrl.isEmpty()) {
    if (const auto& open = PluginsWidgetServices::hooks().openUrl) {
      open(item.linkUrl);
    } else if (!vn::kit::openInBrowser(item.linkUrl)) {
      // Nothing took the address (no browser on this desktop): a tap that shows nothing would
      // look like a dead tile.
      PexaToast::showToast(window(), l10n().openBrowserFailed());
    }
  }
  if (item.type != PluginItemType::extendScreen) return;
  track(u"导航_设备"_s, u"设备列表_副屏"_s);
  HostManagerVm* hosts = vm();
  // The host selected at the moment of the tap is used, unlike the grid's ordinary items, which
  // carry the host they were built with.
  const std::shared_ptr<VNHost> host = hosts ? hosts->selectedHost() : nullptr;
  if (!host) {
    VnLogger::error(u"[extend_screen] current host is null!"_s);
    return;
  }
  ExtendScreenModel& model = ExtendScreenModel::share();
  // A false answer ends the flow here, before the fast code is fetched and the check is started.
  if (!model.prepareExtendScreen(window(), host)) return;
  const auto& fastcodeHook = PluginsWidgetServices::hooks().fastcode;
  const QString code = fastcodeHook ? fastcodeHook() : HomeFastCodeViewModel::fastcode();
  QCoro::Task<> checking = model.checkExtendScreenForApi(window(), host, code);
  Q_UNUSED(checking)
}

void PluginsWidget::openDetails() {
  HostManagerVm* hosts = vm();
  if (_options.isPushedPage) {
    if (hosts) {
      hosts->setShowHostDetailPopup2(true);
    }
    HostDetailWidget::Options detail;
    // A pushed page shows the host it was opened with, while the embedded layer in rebuild()
    // follows the view model's selection.
    detail.host = _options.host;
    detail.isPushPage = true;
    detail.hostManagerVm = hosts;
    auto* page = new HostDetailWidget(std::move(detail));
    page->setFixedWidth(300);
    if (const auto& push = PluginsWidgetServices::hooks().pushPage) {
      push(window(), page, u"/hostDetailWidget"_s);
    } else {
      // The page is created without a parent and gets one when the router calls this builder.
      auto pagePtr = std::make_shared<PexaNormalPage>([page](QWidget* parent) {
        page->setParent(parent);
        return page;
      }, u"/hostDetailWidget"_s);
      QCoro::Task<QVariant> pushing = PexaRouter::push(this, pagePtr);
      Q_UNUSED(pushing)
    }
  } else {
    _animation->setDirection(QAbstractAnimation::Forward);
    _animation->start();
    // Remembers that the details are open, so that afterNextFrame() can bring them back. If that
    // runs while the slide is moving, runDetailForward() finds it running and leaves it be.
    if (hosts) hosts->setShowHostDetailPopup2(true);
  }
  track(u"设备_设备详情"_s, u"更多"_s);
}

void PluginsWidget::closeHostDetail(bool isDispose) {
  // A panel that is already closed is not animated: starting backwards from rest would begin at
  // the end and make the layer flash open.
  if (_detailValue > 0 && !isDispose) {
    _animation->setDirection(QAbstractAnimation::Backward);
    _animation->start();
  }
  HostManagerVm* hosts = vm();
  if (!hosts) return;
  if (isDispose) {
    // The flag stays for the next panel of the page; only closing by hand forgets it.
    return;
  }
  // Without this, the next view model change would lead afterNextFrame() to slide the details open
  // again.
  hosts->setShowHostDetailPopup2(false);
}

void PluginsWidget::openAppSort() {
  HostManagerVm* hosts = vm();
  const std::shared_ptr<VNHost> host = hosts ? hosts->selectedHost() : nullptr;
  // A pushed page has no _appSort layer to slide in, so the list becomes a page of its own.
  if (_options.isPushedPage) {
    DeviceAppsSortWidget::Options sort;
    sort.host = host;
    sort.showBackArrow = true;
    auto* page = new DeviceAppsSortWidget(std::move(sort));
    if (const auto& push = PluginsWidgetServices::hooks().pushPage) push(window(), page, u"/hostAppSortWidget"_s);
    else delete page;
  } else {
    _appAnimation->setDirection(QAbstractAnimation::Forward);
    _appAnimation->start();
  }
  track(u"导航_设备"_s, u"设备列表_超级桌面_打开应用列表"_s);
}

void PluginsWidget::openFirmware() {
  const std::shared_ptr<VNHost> host = _options.host;
  // Both ways of showing the firmware page depend on hardware data, so a host without it opens
  // nothing.
  if (!host || !host->hardwareInfo()) return;
  if (_options.isPushedPage) {
    const QPointer<PluginsWidget> self(this);
    QWidget* page = nullptr;
    auto back = [self] {
      if (!self) return;
      if (const auto& pop = PluginsWidgetServices::hooks().popPage) pop(self->window());
      else PexaRouter::pop(self);
    };
    if (const auto& build = PluginsWidgetServices::hooks().firmwarePage) page = build(nullptr, host, back);
    // The program installs the firmware page; without it (tests) nothing opens.
    if (page == nullptr) return;
    // The page has no parent yet, so it is deleted here when there is no pushPage to take it over.
    if (const auto& push = PluginsWidgetServices::hooks().pushPage) push(window(), page, u"hardwareFirmwareUpgrade"_s);
    else delete page;
    return;
  }
  showStackPage(PluginsWidgetStackPageType::firmwareUpgrade);
}

void PluginsWidget::showStackPage(PluginsWidgetStackPageType type) {
  // Must come before the index is set, since it resets the index to -1. It also ensures that at
  // most one stack page is open.
  hideStackPage();
  _currentPageIndex = static_cast<int>(type);
  const std::shared_ptr<VNHost> host = _options.host;
  const QPointer<PluginsWidget> self(this);
  auto back = [self] {
    if (self) self->hideStackPage();
  };
  QWidget* page = nullptr;
  if (host && host->hardwareInfo()) {
    if (const auto& build = PluginsWidgetServices::hooks().firmwarePage) page = build(this, host, back);
  }
  if (page == nullptr) page = new QWidget(this);  // without hardware: an empty box
  page->setParent(this);
  // A name given by the page's builder is kept; the default is only for pages without one.
  page->setObjectName(page->objectName().isEmpty() ? u"pluginsStackPage"_s : page->objectName());
  // An opaque background keeps the panel's content from showing through.
  page->setAutoFillBackground(true);
  _stackPage = page;
  placeLayers();
  page->show();
  page->raise();
}

void PluginsWidget::hideStackPage() {
  _currentPageIndex = -1;
  if (_stackPage) {
    _stackPage->hide();
    // Deleted later because this is usually reached through the page's own back callback, which
    // must be able to return first.
    _stackPage->deleteLater();
    _stackPage = nullptr;
  }
}

namespace {

// Forward runs ease out, back runs ease in.
double slideShown(const QVariantAnimation* animation, double progress) {
  // The animations deliver linear progress and the easing is applied here. Halfway through, a
  // forward run shows 0.875 of the way and a backward run 0.125.
  const QEasingCurve curve(animation->direction() == QAbstractAnimation::Forward ? QEasingCurve::OutCubic
                                                                                 : QEasingCurve::InCubic);
  return curve.valueForProgress(progress);
}

}  // namespace

int PluginsWidget::hostDetailLeft() const {
  // Distance from the panel's left edge. With a panel 320 wide, progress 0 gives 320, just outside
  // on the right, progress 1 gives 0, and halfway through opening it is 320 * 0.125 = 40.
  return static_cast<int>(std::lround(_options.panelWidth * (1 - slideShown(_animation, _detailValue))));
}

int PluginsWidget::appSortLeft() const {
  return static_cast<int>(std::lround(_options.panelWidth * (1 - slideShown(_appAnimation, _appValue))));
}

// Positions the layers by hand, as they overlap and belong to no layout. The sequence of raise()
// calls sets the stacking: loading above the page, then details, then the app list, with the stack
// page on top.
void PluginsWidget::placeLayers() {
  if (_page) _page->setGeometry(rect());
  if (_loading) {
    _loading->setGeometry(rect());
    _loading->raise();
  }
  if (_detail) {
    _detail->setGeometry(hostDetailLeft(), 0, 300, height());
    // Depends on the raw progress, so a closed layer is really hidden and takes no input, instead
    // of merely lying outside the panel.
    _detail->setVisible(_detailValue > 0);
    _detail->raise();
  }
  if (_appSort) {
    _appSort->setGeometry(appSortLeft(), 0, static_cast<int>(_options.panelWidth), height());
    _appSort->setVisible(_appValue > 0);
    _appSort->raise();
  }
  if (_stackPage) {
    _stackPage->setGeometry(rect());
    _stackPage->raise();
  }
}

void PluginsWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // This fill is what shows behind the sections, since the scroll viewport and its content have
  // their own background filling switched off.
  painter.fillRect(rect(), vn::kit::theme(this).bg2);
}

void PluginsWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the layers follow the new size; tile sizes come from the panelWidth option and stay as
  // built.
  placeLayers();
}

ExpandEmptyWidget::ExpandEmptyWidget(std::function<void()> onClose, QWidget* parent) : QWidget(parent) {
  setObjectName(u"expandEmptyWidget"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 8, 0);
  auto* row = new QHBoxLayout;
  // The callback moves into the button, so the widget keeps no copy and the caller decides what
  // closing means.
  auto* close = new NavButton(kBackGlyph, 22, QSize(32, 32), std::move(onClose), this);
  close->setObjectName(u"expandEmptyClose"_s);
  row->addWidget(close);
  row->addStretch(1);
  // The row is created without a parent, and adding it to the column hands over its ownership.
  column->addLayout(row);
  auto* glyph = new GlyphIcon({.icon = PexaIconData(kEmptyGlyph), .size = 48,
                               .themeColor = [](const PexaThemeExtension& theme) { return theme.text4; }});
  glyph->setObjectName(u"expandEmptyGlyph"_s);
  column->addWidget(new PexaEmptyWidget({.type = PexaEmptyType::operation, .text = {}, .icon = glyph}, this), 1);
}
