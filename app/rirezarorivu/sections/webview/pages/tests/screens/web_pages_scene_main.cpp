// web-pages-scene: one of the app's own web pages in a window of its own, on the back-end
// stand-in's kit pages, as the screen tests photograph it. VN_WEB_PAGES_SCENE_STATE is
// "<what>:<light|dark>" with <what> one of "toolkit", "messages", "activity", "benefits" (the
// destinations), "records" (the records window's page, 760 by 680), "blacklist" (the blacklist
// dialog over the router), "grant" (the device page's host authorisation) or "guide456" and
// "guide212" (the cloud-disk guide at those heights), "wechat-dialog" and "wechat-sheet" (the
// messenger service-account dialog and bottom sheet), "wechat-auth" (the WeChat QR page in its
// 300 by 440 linking dialog), "register-guide" (the registration invitation) or "install-guide"
// (the first-install guide once its page said "success"), "hardware-mall", "register" and
// "records-h5" (the pages of the kit's token web view) or "kit-refused" (that view on a page the
// stand-in refuses). The stand-in's certificate authority is in
// VN_WEB_PAGES_SCENE_CA and the token it issued in VN_WEB_PAGES_SCENE_TOKEN; the hosts come from
// VN_INSTALL_SETTINGS. Prints one JSON line with the window-relative rectangles once the page
// shows.
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "account_rc_rules_pages.h"
#include "app_wechat_bind_widget.h"
#include "box_store.h"
#include "guide_widget.h"
#include "hardware_mall_page.h"
#include "register_page.h"
#include "rire_ded_odir_host.h"
#include "web/rire_ded_odir.h"
#include "web_page_hosts.h"
#include "register_guide_webview_widget.h"
#include "wechat_auth_page.h"
#include "wechat_binding.h"
#include "benefits_page.h"
#include "blacklist_dialog_manager.h"
#include "blacklist_webview_widget.h"
#include "cloud_storage_guide_dialog.h"
#include "covered_web_page.h"
#include "device_grant_widget.h"
#include "dialog/pexa_alert_dialog.h"
#include "localization_scope.h"
#include "notification_page.h"
#include "pexa_activity_vorn_page.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "rire_dedodir_webview.h"
#include "router_dialog.h"
#include "router_kit_bridge.h"
#include "theme_utils.h"
#include "toolkit_page.h"
#include "web/web_view_controller.h"
#include "web_page_services.h"
#include "web_tab_page_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr) return {{QStringLiteral("missing"), true}};
  if (!widget->isVisibleTo(window)) return {{QStringLiteral("hidden"), true}};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

void report(const QJsonObject& object) {
  std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
  std::fflush(stdout);
}

// A page counts as shown once its controller's page has loaded a kit page and a little while
// has passed for it to paint.
bool pageShown(const std::shared_ptr<WebViewController>& controller) {
  return controller && controller->pageAddress().startsWith(u"https://"_s);
}

}  // namespace

int main(int argc, char** argv) {
  RireDedodir::prepareProcess();
  QApplication application(argc, argv);
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  const QString state = qEnvironmentVariable("VN_WEB_PAGES_SCENE_STATE", u"toolkit:light"_s);
  const QString what = state.section(u':', 0, 0);
  const bool dark = state.section(u':', 1) == u"dark"_s;
  QFile ca(qEnvironmentVariable("VN_WEB_PAGES_SCENE_CA"));
  if (ca.open(QIODevice::ReadOnly)) PexaSslCert::setDeploymentRoots(ca.readAll());
  const QString token = qEnvironmentVariable("VN_WEB_PAGES_SCENE_TOKEN");
  WebPageServices& services = WebPageServices::instance();
  services.accessToken = [token]() -> QCoro::Task<QString> {
    QString issued = token;
    co_return issued;
  };
  services.refreshedToken = services.accessToken;
  services.userid = [] { return u"u-demo"_s; };
  services.language = [] { return u"en_US"_s; };
  services.clientId = []() -> QCoro::Task<QString> { co_return u"cid-7"_s; };
  WebTabPageServices& tabs = WebTabPageServices::instance();
  tabs.remoteId = [] { return u"r-9"_s; };
  tabs.deviceName = []() -> QCoro::Task<QString> { co_return u"my-pc"_s; };
  tabs.advertMessage = [] { return false; };
  tabs.isPersonal = []() -> std::optional<bool> { return true; };

  // The messenger dialog reads its postponement from the app preferences.
  const QTemporaryDir boxes;
  BoxStore::share().setBaseFolder(boxes.path());

  QWidget window;
  window.setWindowTitle(u"vn-web-pages-scene"_s);
  window.setFixedSize(what == u"records"_s ? QSize(760, 680) : QSize(900, 640));
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);

  std::function<QJsonObject()> ready;
  if (what == u"toolkit"_s || what == u"messages"_s || what == u"activity"_s || what == u"benefits"_s) {
    WebTabPage* page = nullptr;
    if (what == u"toolkit"_s) page = new ToolkitPage(&window);
    if (what == u"messages"_s) page = new NotificationPage(&window);
    if (what == u"activity"_s) page = new PexaActivityVornPage(&window);
    if (what == u"benefits"_s) page = new BenefitsPage(&window);
    layout->addWidget(page);
    ready = [page, &window]() -> QJsonObject {
      static int tick = 0;
      if (++tick % 40 == 0) {
        std::fprintf(stderr, "scene: controller %d address %s view %d\n", page->controller() != nullptr,
                     page->controller() ? qPrintable(page->controller()->pageAddress().left(60)) : "-",
                     page->webview() != nullptr);
      }
      if (!pageShown(page->controller())) return {};
      return {{u"page"_s, rectOf(page->webview(), &window)}, {u"address"_s, page->controller()->pageAddress().section(u'?', 0, 0)}};
    };
  } else if (what == u"records"_s) {
    auto* page = new AccountRcRulesWebWidget({}, &window);
    layout->addWidget(page);
    ready = [page, &window]() -> QJsonObject {
      if (!pageShown(page->controller())) return {};
      return {{u"page"_s, rectOf(page->webview(), &window)}};
    };
  } else if (what == u"grant"_s) {
    auto* page = new DeviceGrantWidget(false, 1, {}, &window);
    layout->addWidget(page);
    ready = [page, &window]() -> QJsonObject {
      if (!pageShown(page->page()->controller())) return {};
      return {{u"page"_s, rectOf(page->page()->webview(), &window)}};
    };
  } else if (what == u"hardware-mall"_s || what == u"register"_s || what == u"records-h5"_s || what == u"kit-refused"_s) {
    // The pages of the kit's token web view, in this engine's web views.
    RireDedOdirHost::install();
    QWidget* page = nullptr;
    if (what == u"hardware-mall"_s) page = new HardwareMallPage(&window);
    if (what == u"register"_s) page = new RegisterPage(&window, QVariantMap{{u"isHandset"_s, false}});
    if (what == u"records-h5"_s) page = new AccountRcRulesH5Widget(&window);
    if (what == u"kit-refused"_s) page = new RireDedOdir(WebPageHosts::clientWebOrigin() + u"/webtest/json?status=403"_s, {}, &window);
    layout->addWidget(page);
    ready = [what, &window]() -> QJsonObject {
      auto* view = window.findChild<RireDedOdir*>();
      if (view == nullptr) return {};
      if (what == u"kit-refused"_s) {
        if (view->state() != RireDedOdir::State::failed) return {};
        return {{u"page"_s, rectOf(view, &window)}, {u"failed"_s, true}};
      }
      auto* browser = view->findChild<QWebEngineView*>();
      if (view->state() != RireDedOdir::State::shown || browser == nullptr || !browser->url().toString().startsWith(u"https://"_s)) {
        return {};
      }
      return {{u"page"_s, rectOf(view, &window)}, {u"address"_s, browser->url().toString(QUrl::RemoveQuery)}};
    };
  } else {
    RouterKitBridge::install();
    const QColor background = dark ? QColor::fromRgba(0xFF17171A) : QColor(Qt::white);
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
    QTimer::singleShot(200, &window, [what, &window] {
      QWidget* base = window.findChild<QWidget*>(u"sceneBase"_s);
      if (what == u"blacklist"_s) {
        BlacklistDialogManager::showWebviewDialog(base, u"user"_s);
      } else if (what == u"wechat-dialog"_s) {
        QCoro::Task<> showing = WechatBinding::showBindingDialog(base, true, true);
        Q_UNUSED(showing);
      } else if (what == u"wechat-sheet"_s) {
        QCoro::Task<> showing = AppWechatBindWidget::showBindPopup(base);
        Q_UNUSED(showing);
      } else if (what == u"wechat-auth"_s) {
        RouterDialog::DialogOptions options;
        options.barrierColor = QColor(0, 0, 0, 0x66);
        QCoro::Task<QVariant> showing = RouterDialog::showDialog(
            [](QWidget* parent) -> QWidget* {
              // The account settings' linking dialog: its title, then the QR page's 388 pixels.
              auto* dialog = new QWidget(parent);
              dialog->setObjectName(u"wechatLinkDialog"_s);
              dialog->setFixedSize(300, 440);
              dialog->setAutoFillBackground(true);
              auto* column = new QVBoxLayout(dialog);
              column->setContentsMargins(0, 0, 0, 0);
              column->setSpacing(0);
              auto* title = new QLabel(u"Link WeChat"_s, dialog);
              title->setFixedHeight(52);
              title->setAlignment(Qt::AlignCenter);
              column->addWidget(title);
              auto* page = new WechatAuthPage(u"u-demo"_s, {}, {}, dialog);
              page->setFixedHeight(388);
              column->addWidget(page);
              return dialog;
            },
            base, options);
        Q_UNUSED(showing);
      } else if (what == u"register-guide"_s) {
        RegisterGuideWebviewWidget::openGuide(base, {});
      } else if (what == u"install-guide"_s) {
        GuideWidget::openDialogWhenLoaded(GuideWidget::guideUrl(base), base, false);
      } else {
        // The guide's own road shows it over the engine's page; here the scene's page is that.
        RouterDialog::DialogOptions options;
        options.barrierColor = QColor(0, 0, 0, 0x66);
        options.barrierDismissible = false;
        const int height = what == u"guide456"_s ? 456 : 212;
        QCoro::Task<QVariant> showing = RouterDialog::showDialog(
            [height](QWidget* parent) -> QWidget* {
              auto* dialog = new CloudStorageGuideDialog(QString(), 400, height, {}, parent);
              dialog->adjustSize();
              return dialog;
            },
            base, options);
        Q_UNUSED(showing);
      }
    });
    ready = [what, &window]() -> QJsonObject {
      if (what == u"blacklist"_s) {
        auto* frame = window.findChild<BlacklistWebviewWidget*>();
        if (frame == nullptr || !frame->isLoaded() || !pageShown(frame->base().controller())) return {};
        return {{u"dialog"_s, rectOf(frame->dialog(), &window)}, {u"body"_s, rectOf(frame->body(), &window)}};
      }
      const auto viewShown = [](QWidget* view) {
        auto* platform = qobject_cast<IWebviewPlatform*>(view);
        return platform != nullptr && pageShown(platform->currentController());
      };
      if (what == u"wechat-dialog"_s) {
        auto* page = window.findChild<WechatBinding*>();
        if (page == nullptr || !viewShown(page->webview())) return {};
        return {{u"dialog"_s, rectOf(window.findChild<PexaAlertDialog*>(u"wechatBindingDialog"_s), &window)},
                {u"page"_s, rectOf(page, &window)}};
      }
      if (what == u"wechat-sheet"_s) {
        auto* page = window.findChild<AppWechatBindWidget*>();
        if (page == nullptr || !page->page()->isLoaded() || !pageShown(page->page()->controller())) return {};
        return {{u"sheet"_s, rectOf(window.findChild<QWidget*>(u"appWechatBindSheet"_s), &window)},
                {u"page"_s, rectOf(page, &window)}};
      }
      if (what == u"wechat-auth"_s) {
        auto* page = window.findChild<WechatAuthPage*>();
        if (page == nullptr || !viewShown(page->webview())) return {};
        return {{u"dialog"_s, rectOf(window.findChild<QWidget*>(u"wechatLinkDialog"_s), &window)},
                {u"page"_s, rectOf(page->webview(), &window)}};
      }
      if (what == u"register-guide"_s) {
        auto* guide = window.findChild<RegisterGuideWebviewWidget*>();
        if (guide == nullptr || !viewShown(guide->webview())) return {};
        return {{u"dialog"_s, rectOf(guide, &window)}};
      }
      if (what == u"install-guide"_s) {
        GuideWidget* guide = GuideWidget::openGuide();
        if (guide == nullptr || !guide->isGuideVisible()) return {};
        return {{u"guide"_s, rectOf(guide, &window)}, {u"card"_s, rectOf(guide->card(), &window)}};
      }
      auto* dialog = window.findChild<CloudStorageGuideDialog*>();
      if (dialog == nullptr || dialog->webview() == nullptr) return {};
      auto* platform = qobject_cast<IWebviewPlatform*>(dialog->webview());
      if (platform == nullptr || !pageShown(platform->currentController())) return {};
      return {{u"dialog"_s, rectOf(dialog, &window)}, {u"box"_s, rectOf(dialog->box(), &window)}};
    };
  }
  window.show();
  auto* poll = new QTimer(&window);
  int seen = 0;
  // The address alone says the page was asked for: a loaded machine can take seconds more to
  // parse and draw it, so every web view's document must be complete before the frames are counted.
  struct Documents {
    int asked = 0;
    int complete = 0;
    bool done = false;
  };
  auto documents = std::make_shared<Documents>();
  QObject::connect(poll, &QTimer::timeout, &window, [poll, ready, &seen, &window, documents] {
    const QJsonObject found = ready();
    if (found.isEmpty()) return;
    if (!documents->done) {
      if (documents->asked > 0) return;
      const QList<QWebEngineView*> views = window.findChildren<QWebEngineView*>();
      if (views.isEmpty()) {
        documents->done = true;
        return;
      }
      documents->asked = int(views.size());
      documents->complete = 0;
      for (QWebEngineView* view : views) {
        view->page()->runJavaScript(u"document.readyState"_s, [documents](const QVariant& state) {
          if (state.toString() == u"complete"_s) ++documents->complete;
          if (--documents->asked == 0) documents->done = documents->complete > 0;
        });
      }
      return;
    }
    // A few more frames for the page to paint what it loaded.
    if (++seen < 20) return;
    poll->stop();
    report(found);
  });
  poll->start(50);
  return QApplication::exec();
}
