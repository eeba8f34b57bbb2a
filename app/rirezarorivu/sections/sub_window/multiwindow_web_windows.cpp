#include "multiwindow_web_windows.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "vn_unknown_page.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kTitleBarHeight = 32;
constexpr int kPageTop = 30;
}  // namespace

MultiwindowWebFrame::MultiwindowWebFrame(vn::toolkit::WindowController* windowController,
                                         QString title, QWidget* parent)
    : QWidget(parent), _title(std::move(title)) {
  if (windowController != nullptr) {
    _controller = std::make_unique<vn::toolkit::WindowController>(*windowController);
  }
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  // After construction, so that the page a subclass builds is there to be asked for.
  QTimer::singleShot(0, this, [this] { start(); });
}

QCoro::Task<> MultiwindowWebFrame::start() {
  if (!_controller) co_return;
  QPointer<MultiwindowWebFrame> self(this);
  try {
    vn::toolkit::WindowController controller = *_controller;
    co_await controller.setMaximizable(false);
    co_await controller.setResizable(false);
    const qint64 handle = co_await controller.nativeHandle();
    if (!self) co_return;
    _nativeHandle = handle;
    // The title-bar actions of these windows act on the window the handle names.
    vn::toolkit::WindowManagement::instance().setHandle(handle);
    showContent();
  } catch (...) {
  }
}

void MultiwindowWebFrame::showContent() {
  auto* titleBar = new QWidget(this);
  titleBar->setObjectName(u"customTitleBar"_s);
  titleBar->setFixedHeight(kTitleBarHeight);
  auto* bar = new QHBoxLayout(titleBar);
  bar->setContentsMargins(8, 0, 0, 0);
  auto* title = new QLabel(_title, titleBar);
  QFont font = title->font();
  font.setPixelSize(12);
  title->setFont(font);
  bar->addWidget(title, 1);
  auto* closeButton = new QPushButton(u"×"_s, titleBar);
  closeButton->setObjectName(u"titleBarClose"_s);
  closeButton->setFixedSize(kTitleBarHeight, kTitleBarHeight);
  connect(closeButton, &QPushButton::clicked, this, &MultiwindowWebFrame::onTitleClose);
  bar->addWidget(closeButton);
  _layout->addWidget(titleBar);
  _layout->addSpacing(kPageTop - kTitleBarHeight > 0 ? kPageTop - kTitleBarHeight : 0);
  _layout->addWidget(buildPage(), 1);
}

void MultiwindowWebFrame::onTitleClose() { close(); }

void MultiwindowWebFrame::close() {
  if (_controller) _controller->close();
}

MultiwindowWebLogin::MultiwindowWebLogin(vn::toolkit::WindowController* windowController,
                                         bool attachMode, QWidget* parent)
    : MultiwindowWebFrame(windowController, u"添加账号"_s, parent), _attachMode(attachMode) {}

MultiwindowWebLogin::~MultiwindowWebLogin() {
  // The page hands its close handler back as it ends, so it goes while the handler still lives.
  const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) delete child;
}

namespace {
MultiwindowWebLogin::PageFactory& webLoginPageFactory() {
  static MultiwindowWebLogin::PageFactory factory;
  return factory;
}
}  // namespace

void MultiwindowWebLogin::setPageFactory(PageFactory factory) { webLoginPageFactory() = std::move(factory); }

QWidget* MultiwindowWebLogin::buildPage() {
  if (const PageFactory& factory = webLoginPageFactory()) return factory(this);
  return new VNUnknownPage(this);
}

void MultiwindowWebLogin::close() {
  if (_closeHandler) {
    _closeHandler();
    return;
  }
  MultiwindowWebFrame::close();
}

MultiwindowAccountRcRules::MultiwindowAccountRcRules(vn::toolkit::WindowController* windowController,
                                                     QWidget* parent)
    : MultiwindowWebFrame(windowController, u"账号被控记录"_s, parent) {}

// The control-records web page is not part of this build.
QWidget* MultiwindowAccountRcRules::buildPage() { return new VNUnknownPage(this); }
