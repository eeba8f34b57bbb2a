#include "hardware_list_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "button/pexa_button.h"
#include "hardware_ad_view_model.h"
#include "hardware_grid_style_widget.h"
#include "hardware_list_style_widget.h"
#include "hardware_list_top_ad_widget.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "install_settings.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_box.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "text/pexa_link.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRefreshGlyph = 59086;
constexpr int kShowTableGlyph = 59052;
constexpr int kShowGridGlyph = 59053;
constexpr int kPreviousGlyph = 59006;
constexpr int kNextGlyph = 58969;
constexpr int kPageBarThreshold = 20;

QFont areaFont(const QWidget* widget, int pixels, QFont::Weight weight = QFont::Normal) {
  QFont font = widget->font();
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

QLabel* areaLabel(const QString& text, int pixels, QWidget* parent, QFont::Weight weight = QFont::Normal) {
  auto* widget = new QLabel(text, parent);
  widget->setFont(areaFont(widget, pixels, weight));
  return widget;
}

PexaLink* iconLink(const QString& title, int glyph, std::function<void()> onTap, QWidget* parent) {
  PexaLink::Options options;
  options.title = title;
  options.fontSize = 12;
  options.onTap = std::move(onTap);
  options.prefixBuilder = [glyph](const QColor& color) -> QWidget* {
    GlyphIcon::Options icon;
    icon.icon = PexaIconData(glyph);
    icon.size = 16;
    icon.color = color;
    auto* widget = new GlyphIcon(icon);
    widget->setContentsMargins(3, 3, 3, 3);
    return widget;
  };
  auto* link = new PexaLink(options, parent);
  // The link paints its title itself: assistive tools learn it from here.
  link->setAccessibleName(title);
  return link;
}

PexaIconButton* glyphButton(int glyph, int size, std::function<void()> onTap, QWidget* parent) {
  PexaIconButton::Options options;
  GlyphIcon::Options icon;
  icon.icon = PexaIconData(glyph);
  icon.size = size;
  icon.themeColor = [](const PexaThemeExtension& colors) { return colors.text1; };
  options.icon = new GlyphIcon(icon);
  options.size = 32;
  options.onTap = std::move(onTap);
  return new PexaIconButton(options, parent);
}

}  // namespace

HardwareListWidget::HardwareListWidget(HardwareViewModel& viewModel, HardwareAdViewModel* ads, Select onSelect,
                                       std::function<void()> onRefresh, QWidget* parent)
    : QWidget(parent), _viewModel(viewModel), _ads(ads), _onSelect(std::move(onSelect)), _onRefresh(std::move(onRefresh)) {
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(8, 0, 0, 0);
  _layout->setSpacing(0);
  _buildToolbar();
  _ad = new HardwareListTopAdWidget(QString::fromLatin1(HardwareAdViewModel::kPosition), QMargins(8, 8, 8, 0), false,
                                    _ads, this);
  _layout->addWidget(_ad);
  _gap = new QWidget(this);
  _layout->addWidget(_gap);
  _bodyHolder = new QWidget(this);
  _bodyLayout = new QVBoxLayout(_bodyHolder);
  _bodyLayout->setContentsMargins(0, 0, 0, 0);
  _bodyLayout->setSpacing(0);
  _layout->addWidget(_bodyHolder, 1);
  _rebuild();
  QCoro::Task<> reading = _getListShowType();
  Q_UNUSED(reading);
}

HardwareListWidget::~HardwareListWidget() = default;

void HardwareListWidget::_buildToolbar() {
  _toolbar = new QWidget(this);
  _toolbar->setFixedHeight(32 + 8);
  auto* row = new QHBoxLayout(_toolbar);
  row->setContentsMargins(8, 8, 16, 0);
  row->setSpacing(0);
  _title = areaLabel(QString(), 14, _toolbar);
  _title->setObjectName(u"hardwareToolbarTitle"_s);
  row->addWidget(_title, 1);
  auto* refresh = iconLink(getLocalizations(this).commonRefresh(), kRefreshGlyph, [this] {
    if (_onRefresh) _onRefresh();
  }, _toolbar);
  refresh->setObjectName(u"hardwareRefreshLink"_s);
  row->addSpacing(8);
  row->addWidget(refresh);
  _toggleHolder = new QWidget(_toolbar);
  auto* toggleRow = new QHBoxLayout(_toggleHolder);
  toggleRow->setContentsMargins(8, 0, 0, 0);
  row->addWidget(_toggleHolder);
  _layout->addWidget(_toolbar);
}

void HardwareListWidget::setInputs(Inputs inputs) {
  _inputs = std::move(inputs);
  _rebuild();
}

QCoro::Task<> HardwareListWidget::_getListShowType() {
  const QPointer<HardwareListWidget> self(this);
  const HardwareViewModel::ShowTypeStore store = _viewModel.showTypeStore();
  if (!store.read) co_return;
  try {
    const std::optional<bool> stored = co_await store.read();
    if (!self) co_return;
    const bool grid = stored ? *stored : self->_viewModel.allHardwareList().size() < 6;
    self->_showType = grid ? HardwareListShowType::grid : HardwareListShowType::list;
    self->_rebuild();
  } catch (const std::exception& error) {
    VnLogger::debug(u"[hardware_list_widget] [_getListShowType] "_s + QString::fromUtf8(error.what()));
  }
}

void HardwareListWidget::_handleListShowTypeChange() {
  _showType = _showType == HardwareListShowType::grid ? HardwareListShowType::list : HardwareListShowType::grid;
  _rebuild();
  const HardwareViewModel::ShowTypeStore store = _viewModel.showTypeStore();
  if (!store.write) return;
  const bool grid = _showType == HardwareListShowType::grid;
  QCoro::Task<> storing = [](HardwareViewModel::ShowTypeStore writer, bool value) -> QCoro::Task<> {
    try {
      co_await writer.write(value);
    } catch (const std::exception& error) {
      VnLogger::debug(u"[hardware_list_widget] [_handleListShowTypeChange] "_s + QString::fromUtf8(error.what()));
    }
  }(store, grid);
  Q_UNUSED(storing);
}

void HardwareListWidget::_rebuild() {
  _emptyState = _inputs.loaded && _inputs.hardwareList.isEmpty();
  _toolbar->setVisible(!_emptyState);
  _title->setText(_inputs.selectedTab ? _inputs.selectedTab->title : QString());

  // The toggle shows the style it switches to.
  if (QLayoutItem* old = _toggleHolder->layout()->takeAt(0)) {
    delete old->widget();
    delete old;
  }
  auto* toggle = iconLink(QString(), _showType == HardwareListShowType::grid ? kShowTableGlyph : kShowGridGlyph,
                          [this] { QTimer::singleShot(0, this, [this] { _handleListShowTypeChange(); }); }, _toggleHolder);
  toggle->setObjectName(u"hardwareShowTypeToggle"_s);
  _toggleHolder->layout()->addWidget(toggle);

  _gap->setFixedHeight(_emptyState ? 0 : (_showType == HardwareListShowType::grid ? 16 : 8));
  _gap->setVisible(!_emptyState);

  const bool rebuildBody = _builtEmptyState != _emptyState || _builtShowType != _showType ||
                           (_emptyState ? _empty == nullptr : (_grid == nullptr && _table == nullptr));
  if (rebuildBody) {
    _buildBody();
  } else if (!_emptyState) {
    const HardwareViewModel::DeviceList page = _viewModel.currentPageHardwareList();
    if (_grid) _grid->setDevices(page, _inputs.selectedDevice);
    if (_table) _table->setDevices(page, _inputs.selectedDevice);
  }
  _buildBottomPage();
}

void HardwareListWidget::_buildBody() {
  while (QLayoutItem* item = _bodyLayout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  _empty = nullptr;
  _grid = nullptr;
  _table = nullptr;
  _hScroll = nullptr;
  _pageBar = nullptr;
  _pageLabel = nullptr;
  _pageSizeLabel = nullptr;
  _builtEmptyState = _emptyState;
  _builtShowType = _showType;
  if (_emptyState) {
    _buildEmptyState();
    return;
  }
  const HardwareViewModel::DeviceList page = _viewModel.currentPageHardwareList();
  if (_showType == HardwareListShowType::grid) {
    _grid = new HardwareGridStyleWidget(page, _onSelect, _inputs.selectedDevice, _bodyHolder);
    _bodyLayout->addWidget(_grid, 1);
  } else {
    _hScroll = new QScrollArea(_bodyHolder);
    _hScroll->setFrameShape(QFrame::NoFrame);
    _hScroll->setWidgetResizable(true);
    _hScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _hScroll->viewport()->setAutoFillBackground(false);
    _hScroll->viewport()->installEventFilter(this);
    _table = new HardwareListStyleWidget(page, _onSelect, _inputs.selectedDevice);
    _hScroll->setWidget(_table);
    _bodyLayout->addWidget(_hScroll, 1);
    _syncTableWidth();
  }
  _pageBar = new QWidget(_bodyHolder);
  _pageBar->setObjectName(u"hardwarePageBar"_s);
  auto* bar = new QHBoxLayout(_pageBar);
  bar->setContentsMargins(0, 6, 16, _showType == HardwareListShowType::list ? 6 + 8 : 6);
  bar->setSpacing(0);
  bar->addStretch(1);
  bar->addWidget(glyphButton(kPreviousGlyph, 12, [this] { previousPage(); }, _pageBar));
  _pageLabel = areaLabel(QString(), 12, _pageBar);
  _pageLabel->setAlignment(Qt::AlignCenter);
  _pageLabel->setMinimumSize(40, 32);
  _pageLabel->setObjectName(u"hardwarePageText"_s);
  bar->addWidget(_pageLabel);
  bar->addWidget(glyphButton(kNextGlyph, 12, [this] { nextPage(); }, _pageBar));
  bar->addSpacing(12);

  _pageSizeLabel = areaLabel(QString(), 12, nullptr);
  _pageSizeLabel->setAlignment(Qt::AlignCenter);
  _pageSizeLabel->setFixedSize(80, 32);
  _pageSizeLabel->setObjectName(u"hardwarePageSize"_s);
  _pageSizeLabel->setStyleSheet(u"QLabel { border: 1px solid palette(mid); border-radius: 6px; }"_s);
  PexaPopupMenu::Options menu;
  menu.child = _pageSizeLabel;
  menu.targetAnchor = QPointF(0.5, 1);
  menu.followerAnchor = QPointF(0.5, 0);
  menu.offset = QPointF(-15, -260);
  menu.menuBuilder = [this]() -> QWidget* {
    PexaPopupMenuBox::Options box;
    box.minWidth = 95;
    box.maxWidth = 400;
    const AppLocalizations& texts = getLocalizations(window());
    for (const int size : {20, 50, 100, 150, 200}) {
      PexaPopupMenuItem::Options item;
      item.child = areaLabel(QString::number(size) + texts.itemsPerPage(), 12, nullptr);
      item.selected = size == _viewModel.hardwarePageSize();
      item.height = 40;
      item.onTap = [this, size] {
        PexaPopupMenu::dismissAllOverlays();
        QTimer::singleShot(0, this, [this, size] { choosePageSize(size); });
      };
      box.children.append(new PexaPopupMenuItem(item));
    }
    return new PexaPopupMenuBox(box);
  };
  bar->addWidget(new PexaPopupMenu(menu, _pageBar));
  _bodyLayout->addWidget(_pageBar);
}

void HardwareListWidget::_buildBottomPage() {
  if (_pageBar == nullptr) return;
  _pageBar->setVisible(_inputs.hardwareList.size() > kPageBarThreshold);
  _pageLabel->setText(pageText());
  _pageSizeLabel->setText(QString::number(_viewModel.hardwarePageSize()) + u' ' + getLocalizations(this).itemsPerPage());
}

QString HardwareListWidget::pageText() const {
  return QString::number(_viewModel.hardwareCurrentPage()) + u" / "_s + QString::number(_viewModel.hardwareTotalPages());
}

void HardwareListWidget::choosePageSize(int size) { _viewModel.setHardwarePageSize(size); }

void HardwareListWidget::nextPage() {
  if (_viewModel.hardwareCurrentPage() < _viewModel.hardwareTotalPages()) {
    _viewModel.setHardwareCurrentPage(_viewModel.hardwareCurrentPage() + 1);
  }
}

void HardwareListWidget::previousPage() {
  if (_viewModel.hardwareCurrentPage() > 1) _viewModel.setHardwareCurrentPage(_viewModel.hardwareCurrentPage() - 1);
}

void HardwareListWidget::_buildEmptyState() {
  const AppLocalizations& texts = getLocalizations(this);
  _empty = new QWidget(_bodyHolder);
  _empty->setObjectName(u"hardwareEmptyState"_s);
  auto* column = new QVBoxLayout(_empty);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(0);
  column->addStretch(1);
  auto* title = areaLabel(texts.smartHardware(), 18, _empty, QFont::Medium);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title, 0, Qt::AlignHCenter);
  column->addSpacing(8);
  auto* desc = areaLabel(texts.hardwareDesc(), 12, _empty);
  desc->setAlignment(Qt::AlignCenter);
  column->addWidget(desc, 0, Qt::AlignHCenter);
  column->addSpacing(14);
  auto* picture = new QLabel(_empty);
  picture->setObjectName(u"hardwareEmptyPicture"_s);
  picture->setFixedSize(490, 182);
  picture->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/hardware_empty_pic.png"_s)));
  picture->setScaledContents(true);
  column->addWidget(picture, 0, Qt::AlignHCenter);
  column->addSpacing(20);
  PexaButtonOptions button;
  button.text = texts.commonRefresh();
  button.width = 64;
  button.height = 32;
  button.fontSize = 14;
  button.radius = 6;
  button.size = BtnSize::small;
  button.padding = QMargins(2, 0, 2, 0);
  button.onTap = [this] {
    if (_onRefresh) _onRefresh();
  };
  column->addWidget(new PexaButton(button, _empty), 0, Qt::AlignHCenter);
  column->addSpacing(10);
  PexaLink::Options link;
  link.title = texts.knowMoreHardware();
  link.fontSize = 14;
  link.onTap = [] {
    const QUrl address(vn::platform::installSetting(u"hardware"_s, u"know_more_url"_s));
    QCoro::Task<> opening = [](QUrl url) -> QCoro::Task<> {
      try {
        co_await PexaUrlLauncher::openBrowser(url);
      } catch (const std::exception& error) {
        VnLogger::warning(u"[hardware_list_widget] [knowMore] "_s + QString::fromUtf8(error.what()));
      }
    }(address);
    Q_UNUSED(opening);
  };
  auto* more = new PexaLink(link, _empty);
  more->setObjectName(u"hardwareKnowMore"_s);
  column->addWidget(more, 0, Qt::AlignHCenter);
  column->addSpacing(20);
  column->addStretch(1);
  _bodyLayout->addWidget(_empty, 1);
}

void HardwareListWidget::_syncTableWidth() {
  if (_table && _hScroll) _table->setAvailableWidth(_hScroll->viewport()->width());
}

bool HardwareListWidget::eventFilter(QObject* watched, QEvent* event) {
  // The columns follow the visible width of the table's scroll area on every layout.
  if (_hScroll && watched == _hScroll->viewport() && event->type() == QEvent::Resize) _syncTableWidth();
  return QWidget::eventFilter(watched, event);
}

void HardwareListWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _syncTableWidth();
}
