// webview-host-scene: the web-view host's covers and its certificate prompt in a window of their
// own, as the screen tests photograph them. VN_WEBVIEW_SCENE_STATE is "<what>:<light|dark>" with
// <what> one of "cover" (the theme cover holding, its spinner shown), "loading" (a page's loading
// cover) or "cert" (the certificate prompt over the router). Prints one JSON line with the
// window-relative rectangles of the parts once they show.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "dialog/pexa_alert_dialog_footer.h"
#include "localization_scope.h"
#include "notice/loading_widget.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "rire_dedodir_theme_cover.h"
#include "rire_dedodir_webview.h"
#include "router_kit_bridge.h"
#include "theme_utils.h"
#include "webview_certificate_prompt.h"
#include "webview_page_loading.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisibleTo(window)) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

void report(const QJsonObject& object) {
  std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  RireDedodir::prepareProcess();
  QApplication application(argc, argv);
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  const QString state = qEnvironmentVariable("VN_WEBVIEW_SCENE_STATE", u"cover:light"_s);
  const QString what = state.section(u':', 0, 0);
  const bool dark = state.section(u':', 1) == u"dark"_s;
  const QColor background = dark ? QColor::fromRgba(0xFF17171A) : QColor(Qt::white);

  QWidget window;
  window.setWindowTitle(u"vn-webview-host-scene"_s);
  window.setFixedSize(800, 560);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);

  std::unique_ptr<IWebviewPlatform> keep;
  std::function<QJsonObject()> ready;
  if (what == u"cover"_s) {
    // Held for the photograph: the deadline does not lift it.
    RireDedodirThemeCover::revealTimeoutMs = 600000;
    auto option = std::make_shared<WebViewOption>();
    option->base.backgroundColor = background;
    auto* view = RireDedodir::createWebview(option, &window);
    layout->addWidget(view);
    auto* cover = qobject_cast<ThemeCoverWebview*>(view);
    RireDedodirThemeCover::coverForOption(option)->hold();
    ready = [cover, &window]() -> QJsonObject {
      if (!cover->spinner()->isVisible()) return {};
      return {{u"panel"_s, rectOf(cover->panel(), &window)}, {u"spinner"_s, rectOf(cover->spinner(), &window)}};
    };
  } else if (what == u"loading"_s) {
    auto* page = new QWidget();
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0x40, 0x40));
    page->setPalette(palette);
    auto* stack = new WebviewLoadingStack(true, page, &window);
    layout->addWidget(stack);
    ready = [stack, &window]() -> QJsonObject {
      if (!stack->spinner()->isVisible()) return {};
      return {{u"cover"_s, rectOf(stack->cover(), &window)}, {u"spinner"_s, rectOf(stack->spinner(), &window)}};
    };
  } else {
    RouterKitBridge::install();
    QList<PexaPagePtr> pages{std::make_shared<PexaMaterialPage>(
        [background](QWidget* parent) -> QWidget* {
          auto* base = new QWidget(parent);
          base->setObjectName(u"sceneBase"_s);
          base->setAutoFillBackground(true);
          QPalette palette = base->palette();
          palette.setColor(QPalette::Window, background);
          base->setPalette(palette);
          return base;
        },
        u"/root"_s, QVariant())};
    auto* delegate = new PexaRouterDelegate(pages, u"rootDelegate"_s, &window);
    layout->addWidget(delegate->build(&window));
    WebviewCertificatePrompt::services().context = [&window] { return window.findChild<QWidget*>(u"sceneBase"_s); };
    WebviewCertificatePrompt::services().setCertiVerification = [](bool) { return true; };
    QTimer::singleShot(200, &window, [] {
      [](QString url) -> QCoro::Task<> { co_await WebviewCertificatePrompt::ask(url); }(u"https://127.0.0.1:1/"_s);
    });
    ready = [&window]() -> QJsonObject {
      auto* footer = window.findChild<PexaAlertDialogFooter*>();
      if (footer == nullptr || !footer->isVisible()) return {};
      return {{u"footer"_s, rectOf(footer, &window)}};
    };
  }
  window.show();
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [poll, ready] {
    const QJsonObject found = ready();
    if (found.isEmpty()) return;
    poll->stop();
    report(found);
  });
  poll->start(50);
  return QApplication::exec();
}
