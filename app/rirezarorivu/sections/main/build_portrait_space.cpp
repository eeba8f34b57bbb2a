#include "build_portrait_space.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "exception_widget.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "navigation_record.h"
#include "navigator_notifier.h"
#include "pexa_bottom_navigation.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "popup_menu/pexa_popup_menu.h"
#include "provider_scope.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kAddIcon = 59081;
constexpr int kAddMenuWidth = 140;

// The header gradient of the home tab, fading from the top.
class HeaderGradient final : public QWidget {
 public:
  explicit HeaderGradient(QWidget* parent) : QWidget(parent) {
    setObjectName(u"portraitHeaderGradient"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor::fromRgba(BuildPortraitSpace::kHeaderTop));
    gradient.setColorAt(1, QColor::fromRgba(BuildPortraitSpace::kHeaderBottom));
    painter.fillRect(rect(), gradient);
  }
};

// One row of the add menu; a tap runs its action.
class AddMenuRow final : public QWidget {
 public:
  AddMenuRow(const QString& text, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _text(text), _onTap(std::move(onTap)) {
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, _text);
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (_onTap) _onTap();
  }

 private:
  QString _text;
  std::function<void()> _onTap;
};

}  // namespace

BuildPortraitSpace::Services& BuildPortraitSpace::services() {
  static Services hooks;
  return hooks;
}

void BuildPortraitSpace::install() {
  IndexPage::setPortraitFrameBuilder(
      [](IndexPage& page, QWidget* parent) -> QWidget* { return new BuildPortraitSpace(page, parent); });
}

BuildPortraitSpace::BuildPortraitSpace(IndexPage& page, QWidget* parent) : QWidget(parent), _page(&page) {
  setObjectName(u"buildPortraitSpace"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  _stack = new QWidget(this);
  layout->addWidget(_stack, 1);
  _gradient = new HeaderGradient(_stack);
  _column = new QWidget(_stack);
  auto* column = new QVBoxLayout(_column);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _searchRow = buildSearchRow(_column);
  column->addWidget(_searchRow);
  _pages = new QWidget(_column);
  _pages->setObjectName(u"portraitPages"_s);
  auto* pagesLayout = new QVBoxLayout(_pages);
  pagesLayout->setContentsMargins(0, 0, 0, 0);
  // The child delegate keeps one page per destination and shows the current one, so every tab
  // keeps its state while another shows.
  if (PexaRouterDelegate* delegate = page.childDelegate()) pagesLayout->addWidget(delegate->build(_pages));
  column->addWidget(_pages, 1);

  _bar = PexaBottomNavigation::bottomNavigation(this, [this](int index) { onTabTapped(index); });
  layout->addWidget(_bar);

  if (auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>()) {
    connect(notifier, &NavigatorNotifier::changed, this, &BuildPortraitSpace::refresh);
  }
  connect(&page, &IndexPage::frameParamsChanged, this, &BuildPortraitSpace::refresh);
  refresh();
  QCoro::Task<> starting = initialise();
  Q_UNUSED(starting)
}

BuildPortraitSpace::~BuildPortraitSpace() = default;

int BuildPortraitSpace::tabIndex() const {
  const auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>();
  return PexaBottomNavigation::tabOf(notifier != nullptr ? notifier->selectedIndex() : 0);
}

QWidget* BuildPortraitSpace::buildSearchRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(u"portraitSearchRow"_s);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 8, 16, 12);
  layout->setSpacing(8);
  _searchField = services().searchField ? services().searchField(tabIndex() == 0, row) : nullptr;
  if (_searchField == nullptr) _searchField = new QWidget(row);
  layout->addWidget(_searchField, 1);

  const AppLocalizations& texts = getLocalizations(parent);
  auto* icon = new GlyphIcon({.icon = PexaIconData(kAddIcon), .size = 16});
  icon->setObjectName(u"portraitAddButton"_s);
  icon->setCursor(Qt::PointingHandCursor);
  PexaPopupMenu::Options menu;
  menu.child = icon;
  menu.width = kAddMenuWidth;
  menu.offset = QPointF(-70, 6);
  menu.targetAnchor = QPointF(0.5, 1);
  menu.menuBuilder = [this, fs = texts.addFSDevice(), pc = texts.addPCDevice(), mobile = texts.addMobileDevice()] {
    auto* box = new QWidget();
    box->setFixedWidth(kAddMenuWidth);
    auto* items = new QVBoxLayout(box);
    items->setContentsMargins(0, 4, 0, 4);
    items->setSpacing(0);
    const QList<std::pair<QString, int>> entries{{fs, 0}, {pc, 1}, {mobile, 2}};
    for (const auto& [text, tab] : entries) {
      items->addWidget(new AddMenuRow(text, [this, tab] {
        PexaPopupMenu::dismissAllOverlays();
        _showAdd(tab);
      }, box));
    }
    return box;
  };
  auto* add = new PexaPopupMenu(std::move(menu), row);
  _addButton = add;
  layout->addWidget(add);
  return row;
}

void BuildPortraitSpace::refresh() {
  const int tab = tabIndex();
  _gradient->setVisible(tab == 0);
  const IndexPage::FrameParams params = _page ? _page->frameParams() : IndexPage::FrameParams();
  const bool showException = params.exceptionType != ExceptionEventType::none;
  if (showException && (_exception == nullptr || _exceptionType != static_cast<int>(params.exceptionType))) {
    delete _exception;
    _exception = new ExceptionWidget(params.exceptionType, _stack);
    _exceptionType = static_cast<int>(params.exceptionType);
    _exception->setGeometry(_stack->rect());
  } else if (!showException && _exception != nullptr) {
    delete _exception;
    _exception = nullptr;
  }
  _column->setVisible(!showException);
  if (_exception != nullptr) {
    _exception->show();
    _exception->raise();
  }
  _searchRow->setVisible(!showException && params.showSearchBar && params.showSearchBar(tab, false));
}

void BuildPortraitSpace::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _gradient->setGeometry(0, 0, _stack->width(), kHeaderGradientHeight);
  _column->setGeometry(_stack->rect());
  if (_exception != nullptr) _exception->setGeometry(_stack->rect());
}

void BuildPortraitSpace::onTabTapped(int index) {
  if (index == 3 && _page) {
    const IndexPage::FrameParams params = _page->frameParams();
    if (params.onLoadAccountInfo) {
      QCoro::Task<> loading = params.onLoadAccountInfo();
      Q_UNUSED(loading)
    }
  }
  QCoro::Task<> storing = NavigationRecord::_instance().setInitialNavigationType(index == 0 ? u"home"_s : u"device"_s);
  Q_UNUSED(storing)
}

void BuildPortraitSpace::_showAdd(int tab) {
  if (services().showAdd) {
    services().showAdd(this, tab);
    return;
  }
  const QVariantMap arguments{{u"tab"_s, tab},
                              {u"width"_s, 600},
                              {u"height"_s, 438},
                              {u"types"_s, QStringList{u"fsDevice"_s, u"pcDevice"_s, u"mobileDevice"_s, u"aiDevice"_s}}};
  QCoro::Task<QVariant> pushed = PexaRouter::pushNamed(this, u"/addDevice"_s, arguments);
  Q_UNUSED(pushed)
}

QCoro::Task<> BuildPortraitSpace::initialise() {
  auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>();
  if (notifier == nullptr) co_return;
  if (notifier->handlerType() == DestinationHandlerType::hardware) {
    NavigatorNotifier::changeTab(this, DestinationHandlerType::hardware);
    co_return;
  }
  notifier->initializeSelectDeviceTab();
  const QPointer<BuildPortraitSpace> self(this);
  auto reading = NavigationRecord::_instance().getInitialNavigationType();
  const std::optional<QString> stored = co_await std::move(reading);
  if (!self) co_return;
  NavigatorNotifier::changeTab(self, stored == u"home"_s ? DestinationHandlerType::home : DestinationHandlerType::device);
}
