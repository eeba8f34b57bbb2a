/*
 * Shows the tab where a device is added: found Bluetooth devices in a strip on top, the catalogue
 * by category below. SmartDeviceVM holds the state; its changed signal runs rebuild, which picks
 * the loading, message or ready page and refreshes the ready page's parts. Taps go back to the
 * view model or, after a permission check, to another route. Before leaving, the scan is paused,
 * and it is started again after a delay once the route's task ends. The category column and the
 * grid steer each other through scroll offsets, so block heights have to agree with the view
 * model's offsets.
 */
#include "smart_device_list.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <utility>

#include "app_localizations.h"
#include "connecting/custom_progress_bar.h"
#include "image/pexa_image.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "manually_add_device.h"
#include "smart_device_connect.h"
#include "smart_device_list_controller.h"
#include "smart_device_widgets.h"
#include "smart_scan_services.h"
#include "vn_logger.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kScanAreaHeight = 88;
// Block heights are computed from SmartDeviceScrollMixin::kRowHeight, not from this value, so a
// change here has to be matched there or cards and blocks no longer fit.
constexpr int kCellHeight = 88;
constexpr int kSpacing = 8;
constexpr int kCategoryWidth = 96;
constexpr int kFoundItemWidth = 108;
// The wait after the configuration route. The route after a direct connection uses
// smart_connect::kRescanDelayMs, a separate constant of the same value.
constexpr int kRescanDelayMs = 1000;

// What the scan area can show. The last state shown is kept in _scanKey, so that an unchanged one
// need not be built again.
enum ScanState { nothing, permissionCard, adapterCard, scanning, results, empty };

// The order sets the priority: permission, then adapter, then results, then scanning. A permission
// or adapter state not yet known shows nothing rather than a card that might be wrong. Results win
// over a running scan, so found devices stay in view while the search goes on.
ScanState scanState(const SmartDeviceVM& vm) {
  const std::optional<bool> granted = vm.permissionGranted();
  if (!granted) return nothing;
  if (!*granted) return permissionCard;
  const std::optional<bool> on = vm.bluetoothOn();
  if (!on) return nothing;
  if (!*on) return adapterCard;
  if (vm.hasResults()) return results;
  return vm.isScanning() ? scanning : empty;
}

// A picture from its web address above a name of at most two lines.
class PictureTile : public smart_widgets::Tappable {
 public:
  PictureTile(const QString& url, const QString& name, QSize picture, int width, std::function<void()> onTap,
              QWidget* parent)
      : Tappable(std::move(onTap), parent) {
    setAccessibleName(name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 6, 4, 4);
    column->setSpacing(4);
    auto* image = new PexaImage(PexaImage::Options{.url = url,
                                                   .width = static_cast<double>(picture.width()),
                                                   .height = static_cast<double>(picture.height()),
                                                   .fit = vn::kit::BoxFit::contain},
                                this);
    // The fixed size reserves the picture's place, so the name below does not move with the state
    // of the image.
    image->setFixedSize(picture);
    column->addWidget(image, 0, Qt::AlignHCenter);
    auto* label = new smart_widgets::ElidedLabel(name, 2, this);
    label->setFont(vn::kit::font(this, 12));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
    label->setPalette(palette);
    label->setObjectName(u"smartTileName"_s);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(label, 1);
    // A width of 0 leaves the tile to its layout; rebuildGrid passes that while the viewport has
    // no width yet.
    if (width > 0) setFixedWidth(width);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::theme(this).fill1);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

// A model card of the grid.
class _DeviceModelCard final : public PictureTile {
 public:
  // Takes the name and picture address from the catalogue entry and fixes the height, so cards in
  // a row line up whatever the length of their names.
  _DeviceModelCard(const SmartDevice& device, int width, std::function<void()> onTap, QWidget* parent)
      : PictureTile(device.info.url, device.info.name, QSize(87, 40), width, std::move(onTap), parent) {
    setObjectName(u"smartModelCard"_s);
    setFixedHeight(kCellHeight);
  }
};

}  // namespace

// ---- the list page ----

_SmartDeviceList::_SmartDeviceList(double width, NotificationBarController* bar, SmartDeviceListController* controller,
                                   SmartDeviceVM::CatalogLoader loader, QWidget* parent)
    : QWidget(parent), _width(width) {
  setObjectName(u"smartDeviceListPage"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  _states = new QStackedWidget(this);
  column->addWidget(_states);
  // The view model gets its column count from the starting width; setListWidth corrects it later.
  // It is a child of the page.
  _vm = new SmartDeviceVM(computeCrossAxisCount(_width), bar, std::move(loader), this);
  connect(_vm, &SmartDeviceVM::changed, this, [this] { rebuild(); });
  // With this as the context object, Qt drops the connection when the page is destroyed.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) _onAppResumed();
  });
  if (controller != nullptr) {
    // The callback is stored in the controller, which may live longer than the page, so it holds a
    // weak pointer and does nothing once the page is gone.
    const QPointer<_SmartDeviceList> self(this);
    controller->setOpenActiveSimList([self] {
      if (!self) return;
      QCoro::Task<QVariant> pushing =
          SmartScanServices::instance().pushNamed(self.data(), u"/activeSimList"_s, QVariantMap{});
      Q_UNUSED(pushing)
    });
  }
  // Shows the view model's present state at once instead of waiting for its first change signal.
  rebuild();
}

// The view model is a child object and is deleted by the base destructor, after this body, so the
// pointer is still valid here.
_SmartDeviceList::~_SmartDeviceList() { _vm->dispose(); }

// Rebuilds the grid when the column count changes, not for every new width. Before the ready page
// exists there is no grid; the new count is then just stored, and buildReady uses it later.
void _SmartDeviceList::setListWidth(double width) {
  if (width == _width) return;
  _width = width;
  const int count = computeCrossAxisCount(width);
  if (count != _vm->crossAxisCount()) {
    _vm->setCrossAxisCount(count);
    if (_grid != nullptr) rebuildGrid();
  }
}

// The permission can change while the app is in the background, so a permanent denial is read
// again on return. In other cases a resume does nothing here.
void _SmartDeviceList::_onAppResumed() {
  if (_vm->permanentlyDenied()) {
    QCoro::Task<void> refreshing = _vm->refreshBluetoothPermissionStatus();
    Q_UNUSED(refreshing)
  }
}

void _SmartDeviceList::rebuild() {
  QWidget* shown = nullptr;
  if (_vm->isLoading()) {
    // The loading page and the message label are found again by object name among the direct
    // children of _states and are created when missing. A name changed in just one of the two
    // places would add another page at each rebuild.
    shown = _states->findChild<QWidget*>(u"smartListLoading"_s, Qt::FindDirectChildrenOnly);
    if (shown == nullptr) {
      shown = new QWidget(_states);
      shown->setObjectName(u"smartListLoading"_s);
      auto* box = new QVBoxLayout(shown);
      box->addWidget(new CustomProgressBar(CustomProgressBar::Options{40}, shown), 0, Qt::AlignCenter);
      _states->addWidget(shown);
    }
  } else if (_vm->errorText() || _vm->categories().isEmpty()) {
    // An error text takes precedence over the no-data text, which is used when loading gave no
    // categories and no error.
    const QString words = _vm->errorText() ? *_vm->errorText() : l10n().noDataAvailable();
    auto* label = _states->findChild<QLabel*>(u"smartListMessage"_s, Qt::FindDirectChildrenOnly);
    if (label == nullptr) {
      label = smart_widgets::text(words, 14, _states, false, true);
      label->setObjectName(u"smartListMessage"_s);
      label->setAlignment(Qt::AlignCenter);
      _states->addWidget(label);
    }
    // The label may be left from an earlier rebuild with other words, so its text is set even when
    // it was just created.
    label->setText(words);
    shown = label;
  } else {
    // buildReady has to come first: the lines after it use the hint, the scan area and the
    // category labels it creates.
    if (_ready == nullptr) buildReady();
    _hint->setHeld(_vm->isScanning() || _vm->hasResults());
    rebuildScanArea();
    refreshCategories();
    shown = _ready;
  }
  _states->setCurrentWidget(shown);
}

// Runs once, from the first rebuild that has categories; later rebuilds reuse _ready. The category
// labels are created here, while their look is set by refreshCategories.
void _SmartDeviceList::buildReady() {
  const AppLocalizations& texts = l10n();
  _ready = new QWidget(_states);
  _ready->setObjectName(u"smartListReady"_s);
  auto* column = new QVBoxLayout(_ready);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // The scan header.
  QLabel* title = smart_widgets::text(texts.bluetoothScanAddHardware(), 15, _ready, true);
  title->setObjectName(u"smartScanTitle"_s);
  column->addWidget(title);
  const QPointer<_SmartDeviceList> self(this);
  _hint = new ScanScrollText({texts.ensureHardwareIsPoweredOn(), texts.ensureLightIsNormal()},
                             _vm->isScanning() || _vm->hasResults(),
                             [self] {
                               if (self) self->_onNoneDeviceTap();
                             },
                             _ready);
  column->addWidget(_hint);
  // The scan area.
  _scanArea = new QWidget(_ready);
  _scanArea->setObjectName(u"smartScanArea"_s);
  _scanArea->setFixedHeight(kScanAreaHeight);
  _scanLayout = new QVBoxLayout(_scanArea);
  _scanLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(_scanArea);
  // The catalogue.
  QLabel* byModel = smart_widgets::text(texts.addHardwareByModel(), 15, _ready, true);
  byModel->setObjectName(u"smartByModelTitle"_s);
  column->addWidget(byModel);
  auto* panes = new QHBoxLayout();
  panes->setSpacing(8);
  auto* left = new QScrollArea(_ready);
  left->setObjectName(u"smartCategoryColumn"_s);
  left->setFrameShape(QFrame::NoFrame);
  left->setFixedWidth(kCategoryWidth);
  left->setWidgetResizable(true);
  left->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* names = new QWidget(left);
  auto* nameColumn = new QVBoxLayout(names);
  nameColumn->setContentsMargins(0, 0, 0, 0);
  nameColumn->setSpacing(0);
  const QList<SmartDeviceCategory> categories = _vm->categories();
  for (int i = 0; i < categories.size(); ++i) {
    // The index is the link between the parts: the tap uses it for selectCategory and
    // sectionOffsets, and refreshCategories uses it for the label's place in _categoryLabels.
    auto* tap = new smart_widgets::Tappable([self, i] {
      if (self) self->_onCategoryTap(i);
    }, names);
    tap->setObjectName(u"smartCategory"_s);
    tap->setAccessibleName(categories.at(i).name);
    tap->setFixedHeight(40);
    auto* box = new QHBoxLayout(tap);
    box->setContentsMargins(4, 0, 4, 0);
    QLabel* label = smart_widgets::text(categories.at(i).name, 13, tap);
    label->setWordWrap(true);
    box->addWidget(label);
    _categoryLabels << label;
    nameColumn->addWidget(tap);
  }
  nameColumn->addStretch(1);
  left->setWidget(names);
  panes->addWidget(left);
  _grid = new QScrollArea(_ready);
  _grid->setObjectName(u"smartModelGrid"_s);
  _grid->setFrameShape(QFrame::NoFrame);
  _grid->setWidgetResizable(true);
  _grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Reports each scroll position so that the view model can move the selection along with the
  // grid. The steps of the _scrollTo animation change the same scroll bar and so are reported too.
  connect(_grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { _vm->updateSelectedByScrollOffset(value); });
  // Lets eventFilter see the viewport's resizes, on which the height of the tail depends.
  _grid->viewport()->installEventFilter(this);
  panes->addWidget(_grid, 1);
  column->addLayout(panes, 1);
  // One animation is reused for all taps. It runs in doubles, and each value is rounded to the
  // whole pixels the scroll bar takes.
  _scrollTo = new QVariantAnimation(this);
  _scrollTo->setDuration(300);
  _scrollTo->setEasingCurve(QEasingCurve::OutCubic);
  connect(_scrollTo, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { _grid->verticalScrollBar()->setValue(qRound(value.toDouble())); });
  rebuildGrid();
  _states->addWidget(_ready);
}

// Builds the blocks anew from the current categories and column count. The lower limit of 1 keeps
// the divisions below from dividing by zero.
void _SmartDeviceList::rebuildGrid() {
  const int count = std::max(1, _vm->crossAxisCount());
  auto* content = new QWidget(_grid);
  content->setObjectName(u"smartModelBlocks"_s);
  auto* blocks = new QVBoxLayout(content);
  blocks->setContentsMargins(0, 0, 0, 0);
  // No space between blocks: a gap would push later blocks below the sum of the heights before
  // them.
  blocks->setSpacing(0);
  const QPointer<_SmartDeviceList> self(this);
  const int available = std::max(0, _grid->viewport()->width());
  // Takes the gaps between columns off before sharing the width. With 300 available and 3 columns,
  // two gaps of 8 leave 284, and integer division gives 94 per card.
  const int cellWidth = available > 0 ? (available - (count - 1) * kSpacing) / count : 0;
  for (const SmartDeviceCategory& category : _vm->categories()) {
    // Rounds up so that a partly filled row counts: 7 devices in 3 columns need 3 rows, and a
    // category without devices gets 0.
    const int rows = static_cast<int>(std::ceil(static_cast<double>(category.devices.size()) / count));
    auto* block = new QWidget(content);
    block->setObjectName(u"smartModelBlock"_s);
    // The height is fixed by formula instead of left to the layout, because _onCategoryTap scrolls
    // to sectionOffsets() and lands on a block's top only if the drawn heights agree with those
    // offsets.
    block->setFixedHeight(static_cast<int>(rows * SmartDeviceScrollMixin::kRowHeight +
                                           SmartDeviceScrollMixin::kBlockPadding));
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kSpacing);
    grid->setVerticalSpacing(kSpacing);
    grid->setAlignment(Qt::AlignTop);
    for (int i = 0; i < category.devices.size(); ++i) {
      const SmartDevice device = category.devices.at(i);
      // The handler keeps its own copy of the device, so it does not depend on the list returned
      // by categories(). Cards fill row by row: with 3 columns, index 6 goes to row 2, column 0.
      grid->addWidget(new _DeviceModelCard(device, cellWidth, [self, device] {
        if (self) self->onManuallyConfigure(device);
      }, block), i / count, i % count);
    }
    // Gives empty columns their share too, so a category with a single device does not spread its
    // column over the whole row.
    for (int c = 0; c < count; ++c) grid->setColumnStretch(c, 1);
    blocks->addWidget(block);
  }
  // Room below the last block, so that a tap on any category can bring its block to the top.
  _gridTail = new QWidget(content);
  _gridTail->setObjectName(u"smartModelTail"_s);
  blocks->addWidget(_gridTail);
  blocks->addStretch(1);
  // QScrollArea deletes the previous content here. _gridTail already points at the new tail, so a
  // resize event sent during the exchange does not reach the deleted one.
  _grid->setWidget(content);
  sizeGridTail();
}

// Fills what the last block leaves free in the viewport: with 600 high and a last block of 200 the
// tail is 400, so that block can still scroll to the top. A block higher than the viewport needs
// no tail and gives 0. Does nothing until grid and tail exist.
void _SmartDeviceList::sizeGridTail() {
  if (_grid == nullptr || _gridTail == nullptr) return;
  const QList<SmartDeviceCategory> categories = _vm->categories();
  double last = 0;
  if (!categories.isEmpty()) {
    const int count = std::max(1, _vm->crossAxisCount());
    const int rows = static_cast<int>(std::ceil(static_cast<double>(categories.last().devices.size()) / count));
    last = rows * SmartDeviceScrollMixin::kRowHeight + SmartDeviceScrollMixin::kBlockPadding;
  }
  _gridTail->setFixedHeight(std::max(0, _grid->viewport()->height() - static_cast<int>(last)));
}

// Only watches: the event is passed on to the base class, so the viewport still handles its resize
// as usual.
bool _SmartDeviceList::eventFilter(QObject* watched, QEvent* event) {
  if (_grid != nullptr && watched == _grid->viewport() && event->type() == QEvent::Resize) sizeGridTail();
  return QWidget::eventFilter(watched, event);
}

// Restyles the existing labels rather than creating them again. The choice is also stored as the
// property "selected", so it can be read without comparing colours.
void _SmartDeviceList::refreshCategories() {
  const PexaThemeExtension& theme = vn::kit::theme(this);
  for (int i = 0; i < _categoryLabels.size(); ++i) {
    QLabel* label = _categoryLabels.at(i);
    const bool selected = i == _vm->selectedIndex();
    label->setFont(vn::kit::font(label, 13, selected ? QFont::Medium : QFont::Normal));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, selected ? theme.primary : theme.text1);
    label->setPalette(palette);
    label->setProperty("selected", selected);
  }
}

void _SmartDeviceList::rebuildScanArea() {
  const ScanState state = scanState(*_vm);
  // The row follows every report; the other states only their change.
  if (state == _scanKey && state != results) return;
  _scanKey = state;
  // deleteLater keeps the old widget alive until control returns to the event loop, which matters
  // if this runs from a tap inside that very widget. Hiding it first takes it out of view and out
  // of the layout's space meanwhile.
  if (_scanContent != nullptr) {
    _scanContent->hide();
    _scanContent->deleteLater();
    _scanContent = nullptr;
  }
  const AppLocalizations& texts = l10n();
  const QPointer<_SmartDeviceList> self(this);
  switch (state) {
    case nothing:
      _scanContent = new QWidget(_scanArea);
      break;
    case permissionCard:
      // After a permanent denial the tap opens the view model's permission dialog instead of
      // making the ordinary request. The state is read at the tap, not when the card is built, so
      // it is current even if the card has stood for a while.
      _scanContent = new _BluetoothCard(texts.wantsObtainBlePermission(), texts.toDiscoverAndConnectNearBleHardware(),
                                        [self] {
                                          if (!self) return;
                                          if (self->_vm->permanentlyDenied()) {
                                            self->_vm->showPermissionDialog();
                                          } else {
                                            QCoro::Task<bool> checking = self->_vm->checkAndRequestBluetooth();
                                            Q_UNUSED(checking)
                                          }
                                        },
                                        _scanArea);
      _scanContent->setObjectName(u"smartPermissionCard"_s);
      break;
    case adapterCard:
      _scanContent = new _BluetoothCard(texts.pleaseTurnOnBluetooth(), texts.phoneNearDeviceAdd(),
                                        [self] {
                                          if (self) self->_vm->turnOnAdapter();
                                        },
                                        _scanArea);
      _scanContent->setObjectName(u"smartAdapterCard"_s);
      break;
    case scanning:
      _scanContent = smart_widgets::scanningIndicator(_scanArea);
      break;
    case results: {
      auto* scroll = new QScrollArea(_scanArea);
      scroll->setObjectName(u"smartFoundRow"_s);
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      auto* row = new QWidget(scroll);
      auto* items = new QHBoxLayout(row);
      items->setContentsMargins(0, 0, 0, 0);
      items->setSpacing(kSpacing);
      // Each item captures a copy of its found device, since the view model's results can change
      // between building the row and the tap.
      for (const ScannedSmartDevice& found : _vm->results()) {
        auto* item = new PictureTile(found.info.url, found.name, QSize(87, 35), kFoundItemWidth, [self, found] {
          if (self) self->_onConnectDevice(found);
        }, row);
        item->setObjectName(u"smartFoundItem"_s);
        items->addWidget(item);
      }
      items->addStretch(1);
      scroll->setWidget(row);
      _scanContent = scroll;
      break;
    }
    case empty:
      _scanContent = smart_widgets::emptyView(
          [self] {
            // The empty view's action starts a new search; the switch to another state then comes
            // through the view model's signal.
            if (self) self->_vm->rescanDevice();
          },
          _scanArea);
      break;
  }
  _scanLayout->addWidget(_scanContent);
  // A child created under a parent that is already visible starts out hidden, so it is shown
  // explicitly.
  _scanContent->show();
}

// Marks the category first and then glides to its block. An index without an offset scrolls to the
// top instead of reading past the list.
void _SmartDeviceList::_onCategoryTap(int index) {
  _vm->selectCategory(index);
  const QList<double>& offsets = _vm->sectionOffsets();
  const double target = (index >= 0 && index < offsets.size()) ? offsets.at(index) : 0;
  // A second tap during the glide ends the first one, and the new glide starts from where the grid
  // stands at that moment.
  _scrollTo->stop();
  _scrollTo->setStartValue(static_cast<double>(_grid->verticalScrollBar()->value()));
  _scrollTo->setEndValue(target);
  _scrollTo->start();
}

void _SmartDeviceList::_onNoneDeviceTap() {
  QCoro::Task<> showing = SmartScanServices::instance().showNotFoundDialog(false);
  Q_UNUSED(showing)
}

// Runs the action at once when both permission and adapter are known to be on; an unknown state
// compares unequal to true and counts as not ready. A permanent denial opens the dialog and drops
// the action. Otherwise the action is handed to the view model along with the request, so it may
// run later or not at all.
void _SmartDeviceList::_checkPermission(std::function<void()> action) {
  if (_vm->permissionGranted() == true && _vm->bluetoothOn() == true) {
    action();
    return;
  }
  if (_vm->permanentlyDenied()) {
    _vm->showPermissionDialog();
    return;
  }
  QCoro::Task<bool> checking = _vm->checkAndRequestBluetoothWhenClick(std::move(action));
  Q_UNUSED(checking)
}

void _SmartDeviceList::onManuallyConfigure(const SmartDevice& device) {
  const QPointer<_SmartDeviceList> self(this);
  // The action may run after a permission request has been answered, by which time the page can be
  // gone; hence the weak pointer and the copied device.
  _checkPermission([self, device] {
    if (!self) return;
    QCoro::Task<void> going = self->configure(device);
    Q_UNUSED(going)
  });
}

// The device is taken by value so that it stays in the coroutine's frame across the waits. After
// each wait self is tested before any member is touched, as the page may have been destroyed
// meanwhile.
QCoro::Task<void> _SmartDeviceList::configure(SmartDevice device) {
  const QPointer<_SmartDeviceList> self(this);
  VnLogger::info(u"deviceType:"_s + device.info.type + u",hardwareName:"_s + device.hardwareName + u",name:"_s +
                 device.info.name);
  // Waits for the scan to pause before the next page opens, so the list's scan is not still
  // running under it.
  QCoro::Task<void> pausing = _vm->stopScanWithPause();
  co_await std::move(pausing);
  if (!self) co_return;
  // Models with a profile in the registry get the page with a choice of bind methods; the others
  // go to the single-method page.
  const QString route = SmartDeviceBindMethodRegistry::isSupported(device) ? u"/smartDeviceBindMethod"_s
                                                                           : u"/manuallyAddDevice"_s;
  QCoro::Task<QVariant> pushing = SmartScanServices::instance().pushNamed(this, route, QVariant::fromValue(device));
  co_await std::move(pushing);
  if (!self) co_return;
  // The timer has the page as context and is cancelled with it, which is why the handler can use
  // this without a test.
  QTimer::singleShot(kRescanDelayMs, this, [this] { _vm->rescanDevice(); });
}

void _SmartDeviceList::_onConnectDevice(const ScannedSmartDevice& found) {
  const QPointer<SmartDeviceVM> vm(_vm);
  const QPointer<_SmartDeviceList> self(this);
  // The hooks hold the view model weakly, because the connection may end after the page and its
  // view model are gone. The stop hook pauses the scan, and the rescan hook is called by the
  // connect flow after its own delay.
  smart_connect::Hooks hooks{[vm]() -> QCoro::Task<void> {
                               if (vm) {
                                 QCoro::Task<void> pausing = vm->stopScanWithPause();
                                 co_await std::move(pausing);
                               }
                             },
                             [vm] {
                               if (vm) vm->rescanDevice();
                             }};
  QCoro::Task<void> connecting = smart_connect::connectFoundDevice(this, vm.data(), found, std::move(hooks));
  Q_UNUSED(connecting)
}

// ---- the tab's view ----

SmartDeviceList::SmartDeviceList(NotificationBarController* bar, SmartDeviceListController* controller,
                                 QWidget* parent, SmartDeviceVM::CatalogLoader loader)
    : QWidget(parent) {
  setObjectName(u"smartDeviceList"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // width() at this point is the size before any layout, a starting value that resizeEvent
  // replaces.
  _page = new _SmartDeviceList(width(), bar, controller, std::move(loader), this);
  column->addWidget(_page);
}

// Passes the new width on. A resize that changes the height alone ends at the equality test in
// setListWidth.
void SmartDeviceList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _page->setListWidth(event->size().width());
}
