#include "web/rire_ded_odir_future_builder.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>

#include "exception_text.h"
#include "kit/kit_theme.h"
#include "web/centred_message_p.h"
#include "web/web_view_initializer.h"

using namespace Qt::Literals::StringLiterals;

RireDedOdirFutureBuilder::RireDedOdirFutureBuilder(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _layout(new QStackedLayout(this)) {
  _layout->setContentsMargins(0, 0, 0, 0);
  start();
}

RireDedOdirFutureBuilder::~RireDedOdirFutureBuilder() = default;

void RireDedOdirFutureBuilder::setOptions(Options options) {
  const bool sameFuture = options.optionFuture == _options.optionFuture;
  _options = std::move(options);
  if (sameFuture) {
    update();
    return;
  }
  start();
}

QString RireDedOdirFutureBuilder::message() const {
  const auto* text = qobject_cast<const vn::kit::CentredMessage*>(_content);
  return text != nullptr ? text->text() : QString();
}

void RireDedOdirFutureBuilder::start() {
  present(Phase::waiting, nullptr);
  run(++_generation, _options.optionFuture);
}

QCoro::Task<> RireDedOdirFutureBuilder::run(quint64 generation, RireDedodirOptionFuture future) {
  QPointer<RireDedOdirFutureBuilder> self(this);
  // The check first: a failed one ends the wait without reading the options.
  std::optional<RireDedodirOption> option;
  std::exception_ptr failure;
  try {
    const std::shared_ptr<WebViewInitializer> initializer = WebViewInitializer::instance();
    co_await initializer->initialize();
    if (!self || self->_generation != generation) co_return;
    option = co_await future.wait();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || self->_generation != generation) co_return;
  if (failure) {
    present(Phase::failed, new vn::kit::CentredMessage(u"Error: "_s + vn::tool::exceptionText(failure), this));
  } else if (!option) {
    present(Phase::empty, new vn::kit::CentredMessage(u"No data available"_s, this));
  } else {
    QWidget* view = _options.builder ? _options.builder(this, *option) : nullptr;
    present(Phase::built, view);
    _view = view;
  }
}

void RireDedOdirFutureBuilder::present(Phase phase, QWidget* content) {
  _phase = phase;
  _view = nullptr;
  if (_content != nullptr) {
    _layout->removeWidget(_content);
    delete _content;
  }
  _content = content;
  if (_content != nullptr) {
    _layout->addWidget(_content);
    _layout->setCurrentWidget(_content);
  }
  update();
}

void RireDedOdirFutureBuilder::paintEvent(QPaintEvent*) {
  if (_phase != Phase::waiting) return;
  QPainter(this).fillRect(rect(), _options.backgroundColor.value_or(vn::kit::theme(this).bg2));
}
