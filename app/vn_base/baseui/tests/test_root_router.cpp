#include "test_root_router.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <functional>

#include "time_source.h"

namespace vn::kit::test {

// The barrier fills the navigator below the top inset and centres its card.
class TestRootRouter::Barrier final : public QWidget {
 public:
  Barrier(QWidget* navigator, QColor color, int topInset, std::function<void()> onPress)
      : QWidget(navigator), _color(std::move(color)), _topInset(topInset), _onPress(std::move(onPress)) {
    navigator->installEventFilter(this);
    fit();
  }

  void setCard(QWidget* card) {
    _card = card;
    fit();
  }
  QWidget* card() const { return _card; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) fit();
    return false;
  }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), _color); }
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    // A press the card let through is still a press on the card.
    if (_card != nullptr && _card->geometry().contains(event->position().toPoint())) return;
    if (_onPress) _onPress();
  }

 private:
  void fit() {
    const QRect area = parentWidget()->rect().adjusted(0, _topInset, 0, 0);
    setGeometry(area);
    if (_card != nullptr) {
      const QSize size = _card->sizeHint().boundedTo(area.size());
      _card->setGeometry(QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
    }
  }

  QColor _color;
  int _topInset;
  std::function<void()> _onPress;
  QPointer<QWidget> _card;
};

struct TestRootRouter::Page {
  QString name;
  bool dismissible = true;
  QPointer<Barrier> barrier;
  vn::kit::SharedFuture<QVariant> result;
};

TestRootRouter::TestRootRouter(QWidget* window) : _window(window) {
  _navigator = new QWidget(window);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_navigator);
  _content = new QWidget(_navigator);
  auto* pageLayout = new QVBoxLayout(_navigator);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(_content);
  RootRouter::install(window, this);
}

TestRootRouter::~TestRootRouter() {
  if (_window) RootRouter::install(_window, nullptr);
  // Pages still open end without a result, as the router's own pages do when it goes.
  while (!_pages.empty()) removeTop({});
}

QStringList TestRootRouter::dialogNames() const {
  QStringList names;
  for (const auto& page : _pages) names << page->name;
  return names;
}

QWidget* TestRootRouter::topBarrier() const { return _pages.empty() ? nullptr : _pages.back()->barrier.data(); }

QWidget* TestRootRouter::topCard() const {
  return _pages.empty() || !_pages.back()->barrier ? nullptr : _pages.back()->barrier->card();
}

QCoro::Task<QVariant> TestRootRouter::showDialog(DialogPageRequest request) {
  if (request.useLock && lockHeld()) co_return QVariant();
  if (request.useLock) takeLock();
  auto page = std::make_unique<Page>();
  Page* raw = page.get();
  page->name = request.name;
  page->dismissible = request.barrierDismissible;
  page->barrier = new Barrier(_navigator, request.barrierColor, request.barrierTopInset,
                              [this, raw] { barrierPressed(raw); });
  if (request.builder) page->barrier->setCard(request.builder(page->barrier));
  page->barrier->show();
  page->barrier->raise();
  const vn::kit::SharedFuture<QVariant> result = page->result;
  _pages.push_back(std::move(page));
  co_return co_await result.wait();
}

void TestRootRouter::pop(const QWidget*, const QVariant& result, bool useLock) {
  if (useLock && lockHeld()) return;
  if (_pages.empty()) return;
  if (useLock) takeLock();
  removeTop(result);
}

void TestRootRouter::takeLock() {
  _lock = vn::toolkit::singleShot(300, [this] { _lock.reset(); });
}

void TestRootRouter::barrierPressed(Page* page) {
  if (_pages.empty() || _pages.back().get() != page || !page->dismissible || lockHeld()) return;
  takeLock();
  removeTop({});
}

void TestRootRouter::removeTop(const QVariant& result) {
  std::unique_ptr<Page> page = std::move(_pages.back());
  _pages.pop_back();
  if (page->barrier) page->barrier->deleteLater();
  if (page->barrier) page->barrier->hide();
  page->result.complete(result);
}

}  // namespace vn::kit::test
