#include "web/rire_ded_odir.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>

#include <exception>
#include <stdexcept>

#include "exception_text.h"
#include "vn_logger.h"
#include "web/centred_message_p.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<const RireDedOdir::Host>& installedHost() {
  static std::shared_ptr<const RireDedOdir::Host> host;
  return host;
}

}  // namespace

RireDedOdir::RireDedOdir(QString url, Options options, QWidget* parent)
    : QWidget(parent), _url(std::move(url)), _options(std::move(options)), _layout(new QStackedLayout(this)) {
  _layout->setContentsMargins(0, 0, 0, 0);
  // From the event loop: the owner finishes placing the component before its view is made.
  QPointer<RireDedOdir> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    QCoro::Task<> starting = self->start();
    Q_UNUSED(starting);
  });
}

RireDedOdir::~RireDedOdir() = default;

void RireDedOdir::installHost(std::shared_ptr<const Host> host) { installedHost() = std::move(host); }

QCoro::Task<> RireDedOdir::start() {
  QPointer<RireDedOdir> self(this);
  // A copy: the host may be replaced while the token is asked for.
  const std::shared_ptr<const Host> host = installedHost();
  if (!host || !host->createView) {
    VnLogger::warning(u"[rire_ded_odir] [start] no web-view host in this engine"_s);
    showLoadFailure();
    co_return;
  }
  QString token;
  if (_options.callTokenFunc && host->mayCarryToken && host->mayCarryToken(_url)) {
    const std::function<QCoro::Task<QString>()> ask = _options.callTokenFunc;
    std::exception_ptr failure;
    try {
      QCoro::Task<QString> asking = ask();
      token = co_await std::move(asking);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
      VnLogger::warning(u"[rire_ded_odir] [start] no token for the page: "_s + vn::tool::exceptionText(failure));
      showLoadFailure();
      co_return;
    }
  }
  QWidget* view = nullptr;
  try {
    _address = _options.parseUrl ? _options.parseUrl(_url, token) : _url;
    view = host->createView(this, _address);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[rire_ded_odir] [start] the page's view was not made: "_s + QString::fromUtf8(error.what()));
  }
  if (view == nullptr) {
    showLoadFailure();
    co_return;
  }
  // The host may have reported a failure while it made the view.
  if (_state == State::failed) {
    delete view;
    co_return;
  }
  _view = view;
  _state = State::shown;
  _layout->addWidget(view);
  _layout->setCurrentWidget(view);
  update();
}

void RireDedOdir::showLoadFailure() {
  if (_state == State::failed) return;
  _state = State::failed;
  if (_view != nullptr) {
    _layout->removeWidget(_view);
    _view->hide();
    _view->deleteLater();
    _view = nullptr;
  }
  _notice = new vn::kit::CentredMessage(unavailableText(), this);
  _layout->addWidget(_notice);
  _layout->setCurrentWidget(_notice);
  update();
}

void RireDedOdir::paintEvent(QPaintEvent*) {
  // The page's white background until its view covers it; the notice draws on the theme's.
  if (_state != State::failed) QPainter(this).fillRect(rect(), Qt::white);
}

QString RireDedOdir::unavailableText() { return u"您的系统无法加载网页！"_s; }
