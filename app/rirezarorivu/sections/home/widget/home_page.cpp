/*
 * Builds the home frame, a navigation rail and a stack of pages with a divider between them, and
 * provides a holder that delays a page until a theme can be found. A choice on the rail goes to
 * selectDestination(), which switches the stack and then sets the selection back on the rail. The
 * holder tries to build at construction, on a change of parent and when shown, and polls while it
 * is visible without a page.
 */
#include "home_page.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QStackedWidget>

#include <exception>

#include "home.h"
#include "k_color.h"
#include "layout/pexa_screen_layout.h"
#include "pexa_navigation_rail.h"
#include "pexa_theme.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

HomePage::RailBuilder& railBuilder() {
  static HomePage::RailBuilder builder;
  return builder;
}

}  // namespace

void HomePage::setRailBuilderForTest(RailBuilder builder) { railBuilder() = std::move(builder); }

HomePage::HomePage(QWidget* parent) : QWidget(parent) {
  setObjectName(u"HomePage"_s);
  auto* frame = new QWidget(this);
  frame->setObjectName(u"homePageScaffold"_s);
  frame->setAutoFillBackground(true);
  QPalette white = frame->palette();
  white.setColor(QPalette::Window, Qt::white);
  frame->setPalette(white);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  // A builder set beforehand replaces the real rail. The widget it returns need not be a
  // PexaNavigationRail, so selectDestination() casts before it sets the selection.
  if (railBuilder()) {
    _rail = railBuilder()(_current, [this](DestinationHandlerType type) { selectDestination(type); }, frame);
  } else {
    PexaNavigationRail::Options options;
    options.selectedHandlerType = _current;
    options.onDestinationSelected = [this](DestinationHandlerType type, int) { selectDestination(type); };
    _rail = new PexaNavigationRail(std::move(options), frame);
  }
  row->addWidget(_rail);
  _divider = new QWidget(frame);
  _divider->setObjectName(u"homePageDivider"_s);
  _divider->setFixedWidth(1);
  _divider->setAutoFillBackground(true);
  QPalette line = _divider->palette();
  line.setColor(QPalette::Window, KColor::softSelectedBgColor());
  _divider->setPalette(line);
  row->addWidget(_divider);

  _stack = new QStackedWidget(frame);
  // The list position is the stack index: home 0, device 1, setup 2, projection 3. Page and map
  // entry are added in the same pass to keep the two in step.
  const QList<DestinationHandlerType> order{DestinationHandlerType::home, DestinationHandlerType::device,
                                            DestinationHandlerType::setup, DestinationHandlerType::projection};
  for (int i = 0; i < order.size(); ++i) {
    auto* page = new HomeWidget({}, _stack);
    _stack->addWidget(page);
    _pages.insert(order[i], PageViewMapModel{i, page});
  }
  row->addWidget(_stack, 1);

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new PexaScreenLayout(frame, this));
  selectDestination(_current);
  // Selects again once the event loop runs, using _current as it is by then, so a choice made in
  // between is kept.
  QTimer::singleShot(0, this, [this] { selectDestination(_current); });
}

HomePage::~HomePage() = default;

void HomePage::selectDestination(DestinationHandlerType type) {
  // Leaves before any state changes, so page and rail selection stay as they were.
  if (type == DestinationHandlerType::enterprise) return;
  try {
    _current = type;
    _railExtended = false;
    const auto found = _pages.constFind(type);
    // A type without an entry in _pages falls back to index 0, the home page.
    _stack->setCurrentIndex(found != _pages.constEnd() ? found->index : 0);
    if (auto* rail = qobject_cast<PexaNavigationRail*>(_rail)) rail->setSelectedHandlerType(type);
  } catch (const std::exception& error) {
    VnLogger::info(u"[home_page] [selectDestination] "_s + QString::fromUtf8(error.what()));
  }
}

void HomePage::toggleRail() { _railExtended = !_railExtended; }

HomeDeferredPage::HomeDeferredPage(Builder builder, QWidget* parent) : QWidget(parent), _builder(std::move(builder)) {
  // The layout must exist before _tryBuild(), which adds the page to it.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  _tryBuild();
}

bool HomeDeferredPage::event(QEvent* event) {
  // The base class handles the event first, so the attempts below see the widget in its updated
  // state.
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) _tryBuild();
  if (event->type() == QEvent::Show && _page == nullptr) _retryWhileShown();
  return handled;
}

void HomeDeferredPage::_tryBuild() {
  if (_page != nullptr || !_builder || PexaTheme::maybeOf(this) == nullptr) return;
  _page = _builder(this);
  // The builder is called at most once; clearing it also releases whatever it captured.
  _builder = nullptr;
  if (_page == nullptr) return;
  layout()->addWidget(_page);
  setFocusProxy(_page);
}

// Each timer fires once after 50 ms and starts the next only while the page is still missing.
// Hiding the widget ends the chain, and the next show event begins a new one.
void HomeDeferredPage::_retryWhileShown() {
  const QPointer<HomeDeferredPage> self(this);
  QTimer::singleShot(50, this, [self] {
    if (!self || self->_page != nullptr || !self->isVisible()) return;
    self->_tryBuild();
    if (self->_page == nullptr) self->_retryWhileShown();
  });
}
