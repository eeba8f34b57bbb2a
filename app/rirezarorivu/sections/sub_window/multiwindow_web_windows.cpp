#include "multiwindow_web_windows.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "custom_title_bar.h"
#include "l10n.h"
#include "vn_unknown_page.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kTitleBarHeight = CustomTitleBar::kHeight;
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
  // Both windows close through their own close(), which the sign-in window hands to its page.
  auto* titleBar = new CustomTitleBar({.title = _title,
                                       .windowId = _controller ? _controller->windowId() : 0,
                                       .showMaximize = false,
                                       .onClose = [this] { onTitleClose(); }},
                                      this);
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
    : MultiwindowWebFrame(windowController, l10n().addAccount(), parent), _attachMode(attachMode) {}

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
    : MultiwindowWebFrame(windowController, l10n().accountCtrledRules(), parent) {}

namespace {
MultiwindowAccountRcRules::PageFactory& accountRcRulesPageFactory() {
  static MultiwindowAccountRcRules::PageFactory factory;
  return factory;
}
}  // namespace

void MultiwindowAccountRcRules::setPageFactory(PageFactory factory) { accountRcRulesPageFactory() = std::move(factory); }

QWidget* MultiwindowAccountRcRules::buildPage() {
  if (const PageFactory& factory = accountRcRulesPageFactory()) return factory(this);
  return new VNUnknownPage(this);
}
