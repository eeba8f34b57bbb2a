/*
 * Keeps a page's loading flag and draws the cover that hides its web view meanwhile. A start event
 * raises the flag at once; the page lowers it through scheduleWebviewPageLoaded, which waits
 * briefly and gives up if newer activity has changed the generation. Each change reaches the page
 * through loadingRebuild, and WebviewLoadingStack shows or hides its cover through setLoading.
 */
#include "webview_page_loading.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include "notice/loading_widget.h"
#include "pexa_theme_function.h"
#include "time_source.h"

namespace {

// Filled with the current palette's page background.
class PageCover final : public QWidget {
 public:
  explicit PageCover(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("webviewLoadingCover")); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), PexaThemeFunction::theme(this).bg2); }
};

}  // namespace

WebviewPageLoadingMixin::WebviewPageLoadingMixin() = default;

WebviewPageLoadingMixin::~WebviewPageLoadingMixin() = default;

// A finish event is ignored here: the flag stays up until the page itself calls
// scheduleWebviewPageLoaded.
void WebviewPageLoadingMixin::handleWebviewLoadingEvent(const WebviewEvent& event) {
  if (event.type == WebviewEventType::start) onWebviewPageStart();
}

void WebviewPageLoadingMixin::onWebviewPageStart() {
  // Counted even when the page is not mounted, so a pending callback is outdated in any case. With
  // the generation at 1, a finish makes it 2 and a new start 3; a callback still holding 2 then
  // leaves the flag alone.
  ++_generation;
  _timer.reset();
  if (!loadingMounted()) return;
  _loading = true;
  loadingRebuild();
}

void WebviewPageLoadingMixin::scheduleWebviewPageLoaded() {
  const quint64 generation = ++_generation;
  _timer = vn::toolkit::singleShot(kLoadedDelayMs, [this, generation] {
    if (!loadingMounted() || generation != _generation || !_loading) return;
    _loading = false;
    loadingRebuild();
  });
}

WebviewLoadingStack::WebviewLoadingStack(bool loading, QWidget* webview, QWidget* parent)
    : QWidget(parent), _loading(loading), _webview(webview) {
  // Reparenting hands the view to this widget, which deletes it as its child.
  if (_webview != nullptr) _webview->setParent(this);
  _cover = new PageCover(this);
  auto* layout = new QVBoxLayout(_cover);
  layout->setContentsMargins(0, 0, 0, 0);
  _spinner = new LoadingWidget(_cover);
  _spinner->setObjectName(QStringLiteral("webviewLoadingSpinner"));
  layout->addWidget(_spinner, 0, Qt::AlignCenter);
  setLoading(loading);
}

WebviewLoadingStack::~WebviewLoadingStack() = default;

void WebviewLoadingStack::setLoading(bool loading) {
  _loading = loading;
  _cover->setVisible(loading);
  if (loading) _cover->raise();
}

void WebviewLoadingStack::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // View and cover get the same full rectangle; no layout manages the two, so this is what makes
  // them overlap exactly.
  if (_webview != nullptr) _webview->setGeometry(rect());
  _cover->setGeometry(rect());
}
