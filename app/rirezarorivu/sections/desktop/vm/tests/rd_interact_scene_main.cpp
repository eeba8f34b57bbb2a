// rd-interact-scene: a session window's body with the notices of its chat, voice and folder-share
// concerns, as the view model's services show them. VN_RD_INTERACT_SCENE_STATE: "busy" (the voice
// request dialog after a busy peer) or "folder" (the tip that no folder is set up for sharing), in
// English and the light look; "folder-zh-dark" is the tip in Chinese and the dark look. Prints the
// notice's rectangle and texts as one JSON line once it shows, the tip's text and link also with
// their places for the readability check.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "locale_settings_controller.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "remote_desktop_vm_services.h"
#include "router_kit_bridge.h"
#include "screen/scene_text_entry.h"
#include "theme_config.h"
#include "toast/toast_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

// The visible texts under `root`: the kit's texts and every other shown widget's "text".
QJsonArray textsOf(const QWidget* root) {
  QJsonArray texts;
  QList<const QWidget*> widgets{root};
  for (const QWidget* child : root->findChildren<QWidget*>()) widgets.append(child);
  for (const QWidget* widget : widgets) {
    if (!widget->isVisibleTo(root->window())) continue;
    if (const auto* kitText = qobject_cast<const vn::kit::KitText*>(widget)) {
      if (!kitText->options().text.isEmpty()) texts.append(kitText->options().text);
      continue;
    }
    if (const auto* button = qobject_cast<const PexaButton*>(widget)) {
      if (!button->options().text.isEmpty()) texts.append(button->options().text);
      continue;
    }
    const QVariant text = widget->property("text");
    if (text.isValid() && !text.toString().isEmpty()) texts.append(text.toString());
  }
  return texts;
}

// The notice the state shows, once it is on screen; none yet.
QWidget* shownNotice(QWidget& window, const QString& state) {
  if (state == u"busy"_s) {
    auto* dialog = window.findChild<PexaAlertDialog*>();
    return dialog != nullptr && dialog->isVisible() && dialog->width() > 0 ? dialog : nullptr;
  }
  auto* link = window.findChild<QLabel*>(u"folderShareGoToSettings"_s);
  if (link == nullptr || !link->isVisible()) return nullptr;
  return window.findChild<ToastWidget*>();
}

// Where the notice shows: the toast's content, inside the card the toast paints around it.
QJsonObject noticeRect(QWidget* notice, const QWidget* window) {
  if (auto* toast = qobject_cast<ToastWidget*>(notice); toast != nullptr && toast->content() != nullptr) {
    return rectOf(toast->content(), window);
  }
  return rectOf(notice, window);
}

}  // namespace

int main(int argc, char** argv) {
  const QString scenario = qEnvironmentVariable("VN_RD_INTERACT_SCENE_STATE");
  const QString state = scenario.section(u'-', 0, 0);
  QApplication application(argc, argv);
  PexaThemeConfig::setCurrentThemeMode(scenario.contains(u"-dark"_s) ? PexaThemeMode::dark : PexaThemeMode::light);
  LocaleSettingsController::instance().setCurrentLocale(vn::l10n::Locale(scenario.contains(u"-zh"_s) ? u"zh" : u"en"));
  RouterKitBridge::install();

  QWidget window;
  window.setWindowTitle(u"vn-rd-interact-scene"_s);
  window.resize(900, 600);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto body = std::make_shared<PexaMaterialPage>(
      [](QWidget* parent) -> QWidget* {
        auto* surface = new QLabel(parent);
        surface->setObjectName(u"sessionBody"_s);
        surface->setAutoFillBackground(true);
        QPalette palette = surface->palette();
        palette.setColor(QPalette::Window, QColor(0x20, 0x40, 0x80));
        surface->setPalette(palette);
        return surface;
      },
      u"/remoteScreen"_s, QVariant());
  auto* delegate = new PexaRouterDelegate({body}, u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  window.show();

  // After the router's opening lock, as a session shows these once it runs.
  QTimer::singleShot(PexaRouterDelegate::kOpenLockMs + 200, &window, [&window, state] {
    QWidget* context = window.findChild<QLabel*>(u"sessionBody"_s);
    if (state == u"busy"_s) {
      QCoro::Task<bool> asking = RemoteDesktopVMServices::instance().showAudioBusyDialog(context);
    } else {
      RemoteDesktopVMServices::instance().showFolderShareTips(context, [] {});
    }
  });
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, state] {
    QWidget* notice = shownNotice(window, state);
    if (notice == nullptr) return;
    poll->stop();
    QJsonObject report{{u"state"_s, state},
                       {u"window"_s, QJsonObject{{u"w"_s, window.width()}, {u"h"_s, window.height()}}},
                       {u"notice"_s, noticeRect(notice, &window)},
                       {u"texts"_s, textsOf(notice)}};
    if (auto* link = window.findChild<QLabel*>(u"folderShareGoToSettings"_s)) {
      QJsonArray shown;
      for (const QLabel* label : link->parentWidget()->findChildren<QLabel*>()) {
        // The link's label holds its markup; what it shows is the link's text.
        shown.append(vn::test::sceneTextEntry(label, &window, label == link ? link->accessibleName() : label->text()));
      }
      report.insert(u"tipTexts"_s, shown);
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  poll->start(50);
  return QApplication::exec();
}
