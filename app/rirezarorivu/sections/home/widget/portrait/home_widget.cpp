/*
 * Builds the narrow home page: a connect form above a grid of history tiles, each of which can
 * open a menu in the root overlay. A change notice from the view model runs rebuild(), which
 * updates the connect button and then recreates all tiles, so tile indexes hold only until the
 * next notice. Menu actions and the submit path start coroutines that run detached, while pinning,
 * connecting and adding to the device list go through the mixin. At most one menu is open, tracked
 * by _menu and _menuIndex together.
 */
#include "home_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "app_main_windows_listener_manager.h"
#include "button/pexa_button.h"
#include "checkbox/radio_group.h"
#include "fast_code_utils.h"
#include "fastcode_vicode_input.h"
#include "home_alert.h"
#include "home_fc_control_view_model.h"
#include "home_history_services.h"
#include "home_tasks.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace portrait {

namespace {

HomeHistoryServices& mobileServices() { return HomeHistoryServices::instance(); }

// The host list may hold null pointers, hence the test before the comparison. A null result makes
// openMenu offer "add to list" instead of "remove from list".
std::shared_ptr<VNHost> listedHost(const QString& fastcode) {
  for (const auto& host : mobileServices().fastcodeHosts()) {
    if (host && host->fastcode() == fastcode) return host;
  }
  return nullptr;
}

}  // namespace

HistoryTile::HistoryTile(HistoryRecordInfo entry, QWidget* parent) : QPushButton(parent), _entry(std::move(entry)) {
  setObjectName(u"historyTile"_s);
  setFixedHeight(kHeight);
  setMaximumWidth(kMaxWidth);
  setCursor(Qt::PointingHandCursor);
  // A remark wins over the grouped ID. The tooltip carries the uncut title because the painted one
  // may be elided.
  _fullTitle = _entry.sRemark.isEmpty() ? FastCodeUtils::getShowFastCode(_entry.sFastCode) : _entry.sRemark;
  setToolTip(_fullTitle);
}

// The pin's space is reserved on both sides, since the text is centred and would otherwise run
// under the pin. A 200 px tile leaves 200 - 2 * (6 + 10) = 168 px for the title, pinned or not.
QString HistoryTile::shownTitle() const {
  return fontMetrics().elidedText(_fullTitle, Qt::ElideRight, width() - 2 * (kPinInset + kPinSize));
}

void HistoryTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(underMouse() ? palette.fill2 : palette.fill1);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
  painter.setPen(palette.text1);
  painter.drawText(rect(), Qt::AlignCenter, shownTitle());
  if (!pinned()) return;
  const QRectF pin(width() - kPinInset - kPinSize, kPinInset, kPinSize, kPinSize);
  const PexaIconData glyph(kPinGlyph);
  // When the icon font lacks the glyph, the shape below is drawn in the same rectangle, so a
  // pinned tile stays recognisable.
  if (PexaIconFonts::hasGlyph(glyph)) {
    PexaIconFonts::paint(painter, pin, glyph, palette.primary);
    return;
  }
  // A pin: a round head over a short needle.
  painter.setPen(QPen(palette.primary, 1.5));
  painter.setBrush(palette.primary);
  painter.drawEllipse(QRectF(pin.left() + 2, pin.top(), 6, 6));
  painter.drawLine(QPointF(pin.center().x(), pin.top() + 6), QPointF(pin.center().x(), pin.bottom()));
}

HomeWidget::HomeWidget(HomeViewModel& vm, QWidget* parent)
    : QWidget(parent), HomeCommonStateMixin(vm, this,
                                            [this] {
                                              // _vm is initialised after the base classes, so this
                                              // callback must not run inside the mixin's
                                              // constructor. Once the view model is gone it
                                              // answers desktop.
                                              return _vm ? HomeCommonStateMixin::pluginTypeOf(_vm->pluginType)
                                                         : PluginType::desktop;
                                            }),
      _vm(&vm) {
  setObjectName(u"PortraitHomeWidget"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(_scroll);
  auto* content = new QWidget;
  _scroll->setWidget(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(kEdge, 32, kEdge, kEdge);
  column->setSpacing(0);

  auto* panel = new QFrame(content);
  panel->setObjectName(u"portraitConnectPanel"_s);
  panel->setStyleSheet(u"QFrame#portraitConnectPanel{border:1px solid %1;border-radius:8px;}"_s.arg(
      PexaThemeFunction::theme(this).border1.name()));
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(16, 16, 16, 16);
  inner->setSpacing(12);
  _title = new QLabel(texts.homeRemoteControl(), panel);
  inner->addWidget(_title);
  _input = new FastcodeVicodeInput(vm, panel);
  _input->onSubmit = [this](const QString&) { tapConnect(); };
  inner->addWidget(_input);
  RadioGroup::Options group;
  group.options = {RadioOption{texts.homeRemoteDesktop(), u"0"_s, {}}, RadioOption{texts.homeRemoteFile(), u"1"_s, {}}};
  // The radio values are "0" for desktop and "1" for file; a plugin type other than desktop
  // preselects file.
  group.initialValue = vm.pluginType == u"desktop"_s ? u"0"_s : u"1"_s;
  group.itemMargin = QMargins(0, 0, 24, 0);
  group.onChanged = [this](const QString& value) {
    if (_vm) ExtensionHomeFcControllViewModel::updatePluginType(*_vm, value == u"0"_s ? u"desktop"_s : u"file"_s);
  };
  _radio = new RadioGroup(std::move(group), panel);
  inner->addWidget(_radio);
  PexaButton::Options button;
  button.text = texts.homeConnect();
  button.type = BtnType::primary;
  button.height = 44;
  button.disabled = true;
  button.onTap = [this] { tapConnect(); };
  _connect = new PexaButton(std::move(button), panel);
  _connect->setObjectName(u"portraitConnect"_s);
  // The kit's button keeps a height of its own only together with a width; this one spans the panel.
  _connect->setFixedHeight(44);
  inner->addWidget(_connect);
  column->addWidget(panel);

  _grid = new QWidget(content);
  _grid->setObjectName(u"portraitHistoryGrid"_s);
  // The grid can change width without the page doing so, for instance when the vertical scroll bar
  // appears, so resizeEvent alone would miss a needed reflow.
  _grid->installEventFilter(this);
  column->addWidget(_grid);
  column->addStretch(1);

  connect(&vm, &HomeViewModel::changed, this, &HomeWidget::rebuild);
  AppMainWindowsListenerManager::share().addMethodListener(
      u"clearFastcode"_s, [self = QPointer<HomeWidget>(this)](QCborMap) -> QCoro::Task<QCborValue> {
        // The listener is held outside this widget and may be called after the page is gone; the
        // QPointer then turns the call into a no-op.
        if (self) self->handleClearFastcode();
        co_return QCborValue();
      });
  // Has to come last: rebuild() uses _connect and _grid without null checks. It also enables the
  // button if the view model already holds a long enough ID.
  rebuild();
}

// The menu is inserted into the root overlay, not under this page, so it is taken down explicitly.
HomeWidget::~HomeWidget() { closeMenu(); }

// The loop runs over references, so the refreshed star is also written back into the view model's
// own list, not just into the returned copies. Without a view model the list is empty.
QList<HistoryRecordInfo> HomeWidget::getHistoryRecordListOnMobile() const {
  QList<HistoryRecordInfo> list;
  if (!_vm) return list;
  for (HistoryRecordInfo& entry : _vm->fcHistoryList) {
    entry.isStarred = mobileServices().fastcodeGroupGetHost(fastcodeHostKey(entry.sFastCode)) != nullptr;
    list << entry;
  }
  return list;
}

// The length limit of 11 is repeated in tapConnect() and must be changed in both places. The
// button options are set again only when the disabled state flips, whereas the grid is rebuilt on
// every call.
void HomeWidget::rebuild() {
  if (!_vm) return;
  PexaButton::Options button = _connect->options();
  const bool disabled = _vm->inputFastcodeShow.size() < 11;
  if (button.disabled != disabled) {
    button.disabled = disabled;
    _connect->setOptions(std::move(button));
  }
  rebuildGrid();
}

// The menu is closed first because _menuIndex refers to the tiles about to be deleted. Each new
// tile captures its position, which stays valid because the whole list is replaced at once.
void HomeWidget::rebuildGrid() {
  closeMenu();
  qDeleteAll(_tiles);
  _tiles.clear();
  const QList<HistoryRecordInfo> entries = getHistoryRecordListOnMobile();
  for (int i = 0; i < entries.size(); ++i) {
    auto* tile = new HistoryTile(entries[i], _grid);
    connect(tile, &QPushButton::clicked, this, [this, i] { tapTile(i); });
    tile->show();
    _tiles << tile;
  }
  placeTiles();
}

// Fits as many 200 px columns as the width allows, counting one gap less than columns. At 700 px,
// (700 + 12) / 212 gives 3 per row, so a fourth tile lands at x 0, y 16 + 56 = 72, and the two
// rows make the grid 16 + 88 + 12 = 116 px high. A grid narrower than 200 px is treated as 200,
// which keeps one column. Setting the height triggers another pass through eventFilter, which
// settles because it computes the same height.
void HomeWidget::placeTiles() {
  const int width = std::max(HistoryTile::kMaxWidth, _grid->width());
  const int perRow = std::max(1, (width + kGap) / (HistoryTile::kMaxWidth + kGap));
  const int tileWidth = std::min(HistoryTile::kMaxWidth, (width - (perRow - 1) * kGap) / perRow);
  for (int i = 0; i < _tiles.size(); ++i) {
    _tiles[i]->setFixedWidth(tileWidth);
    _tiles[i]->move((i % perRow) * (tileWidth + kGap), kEdge + (i / perRow) * (HistoryTile::kHeight + kGap));
  }
  const int rows = (static_cast<int>(_tiles.size()) + perRow - 1) / perRow;
  _grid->setFixedHeight(rows == 0 ? 0 : kEdge + rows * HistoryTile::kHeight + (rows - 1) * kGap);
}

bool HomeWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _grid && event->type() == QEvent::Resize) placeTiles();
  return QWidget::eventFilter(watched, event);
}

void HomeWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeTiles();
}

void HomeWidget::handleClearFastcode() {
  if (_vm) _vm->resetFcCtrl();
}

// The check is repeated here because submitting from the input field gets here without the button
// and its disabled state. Tracking records only whether a verification code was entered, not the
// code itself.
void HomeWidget::tapConnect() {
  if (!_vm || _vm->inputFastcodeShow.size() < 11) return;
  const QString action = _vm->pluginType == u"desktop"_s ? u"首页_识别码连接_远程桌面_连接"_s : u"首页_识别码连接_远程文件_连接"_s;
  mobileServices().track(action, _vm->inputViCode.isEmpty() ? u"无验证码"_s : u"有验证码"_s);
  vn::home::runDetached(onConnect(), u"[portrait_home_widget] [tapConnect] "_s);
}

// closeMenu() removes the overlay entry but keeps the object, so a non-null _menu doesn't mean
// that a menu is showing; isInserted() decides.
QWidget* HomeWidget::menu() const { return _menu && _menu->isInserted() ? _menu->widget() : nullptr; }

QList<QPushButton*> HomeWidget::menuEntries() const {
  QWidget* open = menu();
  return open != nullptr ? open->findChildren<QPushButton*>(u"portraitMenuEntry"_s) : QList<QPushButton*>();
}

void HomeWidget::closeMenu() {
  if (_menu) _menu->remove();
  _menuIndex = -1;
}

// A second tap on the tile whose menu is open closes it; another tile's menu replaces the current
// one.
void HomeWidget::tapTile(int index) {
  if (_menuIndex == index && menu() != nullptr) {
    closeMenu();
    return;
  }
  openMenu(index);
}

// Starts from the middle of the tile's bottom edge and pushes the box back only at the right and
// bottom. In a viewport 500 wide and 450 high, a tile centred at x 328 with its bottom at 300
// gives x 328 - 82 + 140 = 386 and y 280; the box would overrun by 51 and 50, so it opens at 335,
// 230.
QRect HomeWidget::menuRect(const HistoryTile* tile) const {
  const QWidget* view = _scroll->viewport();
  const QPoint bottomCentre = tile->mapTo(view, QPoint(tile->width() / 2, tile->height()));
  QPoint topLeft(bottomCentre.x() - kMenuWidth / 2 + kMenuShift.x(), bottomCentre.y() + kMenuShift.y());
  const int overRight = topLeft.x() + kMenuWidth - view->width();
  const int overBottom = topLeft.y() + kMenuBoxHeight - view->height();
  if (overRight > 0) topLeft.rx() -= overRight;
  if (overBottom > 0) topLeft.ry() -= overBottom;
  return {topLeft, QSize(kMenuWidth, kMenuBoxHeight)};
}

// The old menu goes away even when the index is out of range or no overlay is found. The record is
// copied because a rebuild may delete the tile while an action still needs its data.
void HomeWidget::openMenu(int index) {
  closeMenu();
  if (index < 0 || index >= _tiles.size()) return;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(this);
  if (overlay == nullptr) return;
  const HistoryTile* tile = _tiles[index];
  const HistoryRecordInfo entry = tile->entry();
  const AppLocalizations& texts = getLocalizations(this);
  const std::shared_ptr<VNHost> host = listedHost(entry.sFastCode);
  struct Item {
    QString text;
    std::function<void()> run;
  };
  QPointer<HomeWidget> self(this);
  QList<Item> items;
  const bool pinned = tile->pinned();
  items << Item{pinned ? texts.unTop() : texts.top(), [self, entry, pinned] {
                  if (!self) return;
                  self->closeMenu();
                  vn::home::runDetached(self->setSortTimeStamp(entry, !pinned), u"[portrait_home_widget] [pin] "_s);
                }};
  items << Item{texts.homeRemoteDesktop(), [self, entry] {
                  if (self) vn::home::runDetached(self->onConnectByHistory(entry, PluginType::desktop), u"[portrait_home_widget] "_s);
                }};
  items << Item{texts.homeRemoteFile(), [self, entry] {
                  if (self) vn::home::runDetached(self->onConnectByHistory(entry, PluginType::file), u"[portrait_home_widget] "_s);
                }};
  if (host) {
    // The captured shared pointer keeps the host alive for as long as the menu entry exists.
    // Rebuilding the grid afterwards refreshes the stars and closes the menu.
    items << Item{texts.cancelAddFastcodeList(), [self, host] {
                    if (!self) return;
                    mobileServices().deleteHost(self, host, [self] {
                      if (self) self->rebuildGrid();
                    });
                  }};
  } else {
    items << Item{texts.addFastcodeList(), [self, entry] {
                    if (self) self->addFastCodeList(entry);
                  }};
  }
  items << Item{texts.deleteRecord(), [self, entry] {
                  if (self && self->_vm) {
                    vn::home::runDetached(mobileServices().removeFastcodeHistroy(*self->_vm, entry),
                                          u"[portrait_home_widget] [deleteRecord] "_s);
                  }
                }};

  const QRect inView = menuRect(tile);
  // menuRect() works in viewport coordinates, but the overlay places its entries in those of its
  // host. The height is 5 items * 44 = 220, equal to the kMenuBoxHeight used for clamping; adding
  // or removing an item means adjusting that constant too.
  const QRect area(overlay->host() != nullptr ? _scroll->viewport()->mapTo(overlay->host(), inView.topLeft()) : inView.topLeft(),
                   QSize(kMenuWidth, static_cast<int>(items.size()) * kMenuItemHeight));
  _menu = std::make_unique<vn::kit::OverlayEntry>([items, self](QWidget* parent) {
    auto* surface = new QWidget(parent);
    auto* box = new QWidget(surface);
    box->setObjectName(u"portraitMenu"_s);
    box->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const Item& item : items) {
      auto* entryButton = new QPushButton(item.text, box);
      entryButton->setObjectName(u"portraitMenuEntry"_s);
      entryButton->setFlat(true);
      entryButton->setFixedSize(kMenuWidth, kMenuItemHeight);
      // With the box as context object, the connection ends when the menu's widgets are destroyed.
      QObject::connect(entryButton, &QPushButton::clicked, box, item.run);
      column->addWidget(entryButton);
    }
    new vn::kit::TapRegion(surface, QString(), [self](const QPoint&) {
      if (self) self->closeMenu();
    });
    return surface;
  });
  _menu->setLayout([area](const QSize&, QWidget*) { return area; });
  overlay->insert(*_menu);
  _menuIndex = index;
}

}  // namespace portrait
