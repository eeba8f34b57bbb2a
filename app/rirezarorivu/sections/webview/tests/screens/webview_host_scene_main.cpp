// webview-host-scene: the web-view host's covers and its certificate prompt in a window of their
// own, as the screen tests photograph them. VN_WEBVIEW_SCENE_STATE is "<what>:<light|dark>" with
// <what> one of "cover" (the theme cover holding, its spinner shown), "loading" (a page's loading
// cover), "cert" (the certificate prompt over the router), "page" (the in-app web page on
// VN_WEBVIEW_SCENE_URL, its certificate authority in VN_WEBVIEW_SCENE_CA, once it shows the
// page's title), "alert" (a page's "alert" dialog) or "reminder" (the sign-in reminder's
// permission dialog). Prints one JSON line with the window-relative rectangles of the parts once
// they show.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "app_web_page.h"
#include "box_store.h"
#include "common_webview_widget.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "kit/kit_text.h"
#include "pexa_ssl_cert.h"
#include "pexa_web_page_container.h"
#include "sign_in_reminder_handler.h"
#include "stack_page/pexa_page_header.h"
#include "webview_dialog_handle.h"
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
  } else if (what == u"page"_s) {
    QFile ca(qEnvironmentVariable("VN_WEBVIEW_SCENE_CA"));
    if (ca.open(QIODevice::ReadOnly)) PexaSslCert::setDeploymentRoots(ca.readAll());
    auto* page = new AppWebPage(qEnvironmentVariable("VN_WEBVIEW_SCENE_URL"), true, false, &window);
    layout->addWidget(page);
    ready = [page, &window]() -> QJsonObject {
      PexaPageHeader* header = page->container()->header();
      if (header == nullptr || page->webview()->lastTitle().isEmpty() || page->webview()->isWebviewLoading()) return {};
      // The title comes with the header's next layout: a header still without its height has not
      // been laid out yet, and its place is read once it has.
      if (header->height() <= 0) return {};
      return {{u"header"_s, rectOf(header, &window)},
              {u"title"_s, header->titleText() != nullptr ? header->titleText()->options().text : QString()},
              {u"page"_s, rectOf(page->webview(), &window)}};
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
    static QTemporaryDir boxes;
    BoxStore::share().setBaseFolder(boxes.path());
    QTimer::singleShot(200, &window, [what, &window] {
      QWidget* base = window.findChild<QWidget*>(u"sceneBase"_s);
      if (what == u"alert"_s) {
        WebviewDialogHandle::handleAlertDialog(
            QJsonObject{{u"event"_s, u"alert"_s}, {u"data"_s, u"Your order has been paid."_s}}, base);
      } else if (what == u"reminder"_s) {
        // No native side answers here: the permission is denied and the dialog opens.
        SignInReminderHandler::handle(
            QJsonObject{{u"event"_s, u"setSignInReminder"_s}, {u"data"_s, QJsonObject{{u"enabled"_s, u"1"_s}}}}, base,
            nullptr);
      } else {
        [](QString url) -> QCoro::Task<> { co_await WebviewCertificatePrompt::ask(url); }(u"https://127.0.0.1:1/"_s);
      }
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
