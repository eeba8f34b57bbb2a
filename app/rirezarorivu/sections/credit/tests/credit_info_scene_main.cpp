// credit-info-scene: the authorisation info widgets as the screen test photographs them, in
// English. VN_CREDIT_INFO_SCENE_STATE is "<state>-<light|dark>" with the state "signout" (the
// sign-out question with its clearing box) or "download" (the connect screen's download hint
// under the pointer, floating a real QR picture). Prints the window-relative geometry and texts of
// what shows as one JSON line.

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "account_helper.h"
#include "checkbox/pexa_checkbox.h"
#include "credit_download_app_widget.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "hover/icon_with_tooltip.h"
#include "hover/text_with_floating_image_and_text_on_hover.h"
#include "localization_scope.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "qrcode_utils.h"
#include "router_kit_bridge.h"
#include "theme_config.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

QJsonObject rectOf(QRect area) {
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

void report(const QWidget& window) {
  QJsonObject result;
  QJsonArray texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
  }
  if (const auto* dialog = window.findChild<PexaAlertDialog*>()) {
    texts.append(dialog->options().title.value_or(QString()));
    texts.append(dialog->options().sureText.value_or(QString()));
    texts.append(dialog->options().cancelText.value_or(QString()));
    result.insert(u"dialog"_s, rectOf(dialog, &window));
  }
  if (const auto* box = window.findChild<PexaCheckbox*>()) {
    const QRect drawn = box->boxRect().toAlignedRect();
    result.insert(u"checkbox"_s, rectOf(QRect(box->mapTo(&window, drawn.topLeft()), drawn.size())));
  }
  if (const auto* help = window.findChild<IconWithTooltip*>()) result.insert(u"help"_s, rectOf(help, &window));
  if (const auto* hint = window.findChild<TextWithFloatingImageAndTextOnHover*>()) {
    result.insert(u"hint"_s, rectOf(hint, &window));
    result.insert(u"picture"_s, rectOf(hint->pictureGeometry()));
    result.insert(u"opacity"_s, hint->pictureOpacity());
  }
  result.insert(u"texts"_s, texts);
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString scene = qEnvironmentVariable("VN_CREDIT_INFO_SCENE_STATE");
  const QString state = scene.section(u'-', 0, 0);
  const bool dark = scene.section(u'-', 1) == u"dark"_s;
  LocalizationScope english(vn::l10n::Locale(u"en"));
  PexaThemeConfig::setCurrentThemeMode(dark ? PexaThemeMode::dark : PexaThemeMode::light);

  QWidget window;
  window.setWindowTitle(u"vn-credit-info-scene"_s);
  window.resize(900, 640);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);

  if (state == u"signout"_s) {
    RouterKitBridge::install();
    auto home = std::make_shared<PexaMaterialPage>(
        [](QWidget* parent) -> QWidget* {
          auto* page = new QLabel(u"Home"_s, parent);
          page->setAlignment(Qt::AlignCenter);
          return page;
        },
        u"/root"_s, QVariant());
    auto* delegate = new PexaRouterDelegate({home}, u"rootDelegate"_s, &window);
    layout->addWidget(delegate->build(&window));
    Global::setHomeRouterDelegate(delegate);
    PexaRootRouter::install(&window, delegate);
    window.show();
    QTimer::singleShot(400, &window, [delegate] { AccountHelper::exitAccount(delegate->context(), false, {}, {}); });
  } else {
    const QString picture = QDir::temp().filePath(u"vn-credit-info-scene-CreditQrCode.bmp"_s);
    QrcodeUtils::renderQrImage(u"https://download.example.invalid/app"_s, 336).save(picture, "BMP");
    layout->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* hint = new CreditDownloadAppWidget(u"Download Now"_s, -64, &window, picture);
    row->addWidget(hint);
    row->addWidget(new QLabel(u" the app for your phone"_s, &window));
    row->addStretch(1);
    layout->addLayout(row);
    layout->addSpacing(200);
    window.show();
    QTimer::singleShot(200, &window, [hint] {
      TextWithFloatingImageAndTextOnHover* text = hint->hoverText();
      const QPointF at = QPointF(text->width() / 2.0, text->height() / 2.0);
      QEnterEvent enter(at, text->mapTo(text->window(), at), text->mapToGlobal(at));
      QCoreApplication::sendEvent(text, &enter);
    });
  }
  QTimer::singleShot(1200, &window, [&window] { report(window); });
  return application.exec();
}
