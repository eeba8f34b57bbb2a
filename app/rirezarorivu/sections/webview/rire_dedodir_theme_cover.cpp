/*
 * Hides a web view behind an opaque panel until its page has settled. attachThemeLoadingCover()
 * makes a cover for an option and wraps that option's callbacks, so controller creation and page
 * starts call hold(), while finishes and errors call scheduleReveal(). ThemeCoverWebview looks the
 * same cover up by option and follows its signals to show the panel and spinner. The option must
 * therefore be attached before the widget is built from it.
 */
#include "rire_dedodir_theme_cover.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <map>

#include "notice/loading_widget.h"
#include "time_source.h"

namespace {

// The entry owns the cover but only watches the option, so the map does not keep an option alive.
struct Entry {
  std::weak_ptr<WebViewOption> option;
  std::shared_ptr<ThemeLoadingCoverController> cover;
};

// Keyed by the option object; an entry goes once its option is gone.
std::map<const WebViewOption*, Entry>& covers() {
  static std::map<const WebViewOption*, Entry> map;
  return map;
}

void purge() {
  auto& map = covers();
  for (auto it = map.begin(); it != map.end();) {
    it = it->second.option.expired() ? map.erase(it) : std::next(it);
  }
}

class ThemeCoverEventHandler final : public IWebviewEventHandler {
 public:
  ThemeCoverEventHandler(std::shared_ptr<IWebviewEventHandler> inner, std::weak_ptr<ThemeLoadingCoverController> cover)
      : _inner(std::move(inner)), _cover(std::move(cover)) {}

  void onWebviewEvent(const WebviewEvent& event) override {
    // The cover reacts before the inner handler, which still hears the event when the cover is
    // gone.
    if (const std::shared_ptr<ThemeLoadingCoverController> cover = _cover.lock()) {
      if (event.type == WebviewEventType::start) cover->hold();
      if (event.type == WebviewEventType::finish || event.type == WebviewEventType::httpError) cover->scheduleReveal();
    }
    if (_inner) _inner->onWebviewEvent(event);
  }

 private:
  std::shared_ptr<IWebviewEventHandler> _inner;
  std::weak_ptr<ThemeLoadingCoverController> _cover;
};

// The opaque panel in the page's background colour; being a widget over the view, it takes the
// pointer while it is shown.
class CoverPanel final : public QWidget {
 public:
  CoverPanel(QColor colour, QWidget* parent) : QWidget(parent), _colour(colour) {
    setObjectName(QStringLiteral("themeCoverPanel"));
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), _colour); }

 private:
  QColor _colour;
};

}  // namespace

void RireDedodirThemeCover::attachThemeLoadingCover(const std::shared_ptr<WebViewOption>& option) {
  if (!enabled || !option) return;
  purge();
  auto cover = std::make_shared<ThemeLoadingCoverController>();
  covers()[option.get()] = Entry{option, cover};
  const std::weak_ptr<ThemeLoadingCoverController> weak = cover;
  // Earlier callbacks are kept and called from the new ones, so attaching a cover adds to the
  // option's behaviour without replacing it.
  const std::optional<WebviewEventHandlerFactory> previous = option->eventHandler;
  option->eventHandler = [previous, weak](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    std::shared_ptr<IWebviewEventHandler> inner = previous && *previous ? (*previous)(controller) : nullptr;
    return std::shared_ptr<IWebviewEventHandler>(std::make_shared<ThemeCoverEventHandler>(std::move(inner), weak));
  };
  const std::function<void(std::shared_ptr<RireDedOdir2Controller>)> created = option->onControllerCreated;
  option->onControllerCreated = [created, weak](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (const std::shared_ptr<ThemeLoadingCoverController> cover = weak.lock()) cover->hold();
    if (created) created(std::move(controller));
  };
}

std::shared_ptr<ThemeLoadingCoverController> RireDedodirThemeCover::coverForOption(
    const std::shared_ptr<WebViewOption>& option) {
  if (!option) return nullptr;
  const auto it = covers().find(option.get());
  // Expired entries are removed only at the next attach, and a new option may be allocated at a
  // freed one's address. Comparing the locked pointer keeps it from getting the old option's
  // cover.
  if (it == covers().end() || it->second.option.lock() != option) return nullptr;
  return it->second.cover;
}

ThemeLoadingCoverController::ThemeLoadingCoverController() = default;

ThemeLoadingCoverController::~ThemeLoadingCoverController() = default;

void ThemeLoadingCoverController::hold() {
  if (_disposed || !RireDedodirThemeCover::enabled) return;
  const bool wasHolding = _holding;
  _holding = true;
  // Each hold outdates reveals scheduled earlier: a reveal carrying generation 4 does nothing once
  // this has made it 5.
  const quint64 generation = ++_generation;
  setLifted(false);
  const qint64 now = vn::toolkit::monotonicMs();
  if (!wasHolding) {
    _spinnerTimer.reset();
    setSpinner(false);
    _spinnerTimer = vn::toolkit::singleShot(RireDedodirThemeCover::showIndicatorAfterMs, [this] {
      if (!_disposed && _holding && !_lifted) setSpinner(true);
    });
    // Set only when a holding period begins, so a chain of redirects cannot extend it. With a
    // timeout of 3000, a hold at 0 and another at 1200 leave a timer of 1800 ms, and a hold at or
    // after 3000 reveals at once.
    _deadline = now + RireDedodirThemeCover::revealTimeoutMs;
  }
  _revealTimer.reset();
  if (!_deadline) _deadline = now + RireDedodirThemeCover::revealTimeoutMs;
  if (*_deadline > now) {
    _revealTimer = vn::toolkit::singleShot(*_deadline - now, [this, generation] { _reveal(generation); });
  } else {
    _reveal(generation);
  }
}

void ThemeLoadingCoverController::scheduleReveal() {
  if (_disposed || !RireDedodirThemeCover::enabled) return;
  // The generation is read and not raised, so a page start during the delay cancels this reveal.
  // The timer reset below also drops the deadline timer, which the delay replaces.
  const quint64 generation = _generation;
  _revealTimer.reset();
  if (RireDedodirThemeCover::revealDelayMs > 0) {
    _revealTimer = vn::toolkit::singleShot(RireDedodirThemeCover::revealDelayMs, [this, generation] { _reveal(generation); });
  } else {
    _reveal(generation);
  }
}

void ThemeLoadingCoverController::_reveal(quint64 generation) {
  if (_disposed || generation != _generation) return;
  _holding = false;
  _spinnerTimer.reset();
  setSpinner(false);
  _deadline.reset();
  setLifted(true);
}

void ThemeLoadingCoverController::dispose() {
  _disposed = true;
  _holding = false;
  // Dropping the timers stops pending reveals and spinner changes; the lifted state stays as it
  // was and no signal is sent.
  _revealTimer.reset();
  _spinnerTimer.reset();
}

void ThemeLoadingCoverController::setLifted(bool lifted) {
  if (_lifted == lifted) return;
  _lifted = lifted;
  Q_EMIT liftedChanged(lifted);
}

void ThemeLoadingCoverController::setSpinner(bool shown) {
  if (_spinner == shown) return;
  _spinner = shown;
  Q_EMIT spinnerChanged(shown);
}

// _option, _cover and _inner are initialised in the order the class declares them; the cover
// lookup needs _option to be set first. Both option and inner must be non-null, as the body uses
// them unchecked.
ThemeCoverWebview::ThemeCoverWebview(std::shared_ptr<WebViewOption> option, RireDedodirWebView* inner, QWidget* parent)
    : IWebviewPlatform(parent),
      _option(std::move(option)),
      _cover(RireDedodirThemeCover::coverForOption(_option)),
      _inner(inner) {
  _inner->setParent(this);
  _panel = new CoverPanel(_option->base.backgroundColor, this);
  auto* layout = new QVBoxLayout(_panel);
  layout->setContentsMargins(0, 0, 0, 0);
  _spinner = new LoadingWidget(_panel);
  _spinner->setObjectName(QStringLiteral("themeCoverSpinner"));
  layout->addWidget(_spinner, 0, Qt::AlignCenter);
  _spinner->setVisible(false);
  _panel->raise();
  if (_cover) {
    // The signals tell only of changes, so the cover's present state is copied before connecting.
    _panel->setVisible(!_cover->isLifted());
    _spinner->setVisible(_cover->isSpinnerShown());
    connect(_cover.get(), &ThemeLoadingCoverController::liftedChanged, this, [this](bool lifted) {
      _panel->setVisible(!lifted);
      if (!lifted) _panel->raise();
    });
    connect(_cover.get(), &ThemeLoadingCoverController::spinnerChanged, _spinner, &QWidget::setVisible);
  }
  relayout();
}

ThemeCoverWebview::~ThemeCoverWebview() { webview_dispose(); }

std::shared_ptr<RireDedOdir2Controller> ThemeCoverWebview::getController() const { return _inner->getController(); }

std::shared_ptr<RireDedOdir2Controller> ThemeCoverWebview::currentController() const {
  return _inner->currentController();
}

void ThemeCoverWebview::webview_dispose() {
  // The cover goes first, so events during the inner view's disposal no longer move the panel.
  // Called from the destructor, this still finds the inner view, since Qt deletes child widgets
  // only afterwards in the base destructor.
  if (_cover) _cover->dispose();
  _inner->webview_dispose();
}

void ThemeCoverWebview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void ThemeCoverWebview::relayout() {
  // Both get the full area without a layout, so the panel overlaps the view instead of sitting
  // beside it.
  _inner->setGeometry(rect());
  _panel->setGeometry(rect());
}
