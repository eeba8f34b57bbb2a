// tool-widgets-scene: the port-forward settings dialog and the flash-transfer bar and close menu
// as the screen test photographs them, in English on the light look. VN_TOOL_SCENE_STATE picks
// "dialog" (three rules, one enabled), "dialog-errors" (a start with an invalid remote port),
// "bar" (2 waiting, 1 failed, 0 completed) or "menu". Prints the window-relative geometry and texts
// as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "file_flash_transfer_close_menu_widget.h"
#include "file_flash_transfer_history_widget.h"
#include "localization_scope.h"
#include "menu_item_widget.h"
#include "button/pexa_button.h"
#include "pexa_theme.h"
#include "set_port_forward_dialog.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

void report(const QWidget& window) {
  QJsonObject result{{u"window"_s, rectOf(&window, &window)}};
  QJsonArray texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts.append(label->text());
  }
  for (const MenuItemWidget* item : window.findChildren<MenuItemWidget*>()) texts.append(item->text());
  for (const PexaButton* button : window.findChildren<PexaButton*>()) {
    if (button->isVisibleTo(&window)) texts.append(button->options().text);
  }
  result.insert(u"texts"_s, texts);
  for (const QString& name : {u"portForwardTitle"_s, u"portForwardRows"_s, u"startPortForward"_s,
                              u"addPortForwardRule"_s, u"portForwardClose"_s, u"bar"_s, u"menu"_s}) {
    if (const auto* widget = window.findChild<QWidget*>(name)) result.insert(name, rectOf(widget, &window));
  }
  QJsonArray items;
  for (const MenuItemWidget* item : window.findChildren<MenuItemWidget*>()) items.append(rectOf(item, &window));
  result.insert(u"items"_s, items);
  std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_TOOL_SCENE_STATE");
  LocalizationScope english(vn::l10n::Locale(u"en"));
  // The engine's root look, which the widgets read their colours from.
  QWidget root;
  new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  QTemporaryDir folder;
  SetPortForwardDialog::setRulesFileSource([&folder](const QString&) {
    return std::optional<QString>(folder.filePath(u"portForward"_s));
  });

  std::unique_ptr<QWidget> window;
  if (state.startsWith(u"dialog"_s)) {
    auto dialog = std::make_unique<SetPortForwardDialog>(
        u"7"_s, QList<PortForwardRow>{{u""_s, u"192.168.1.100"_s, state == u"dialog-errors"_s ? u"0"_s : u"3389"_s, true},
                                       {u"1433"_s, u"db.office.lan"_s, u"1433"_s, false},
                                       {u"2222"_s, u"10.0.0.8"_s, u"22"_s, false}});
    // After the dialog's own load of the rule file, which would replace the checked rows.
    SetPortForwardDialog* shown = dialog.get();
    if (state == u"dialog-errors"_s) {
      QObject::connect(shown, &SetPortForwardDialog::rulesLoaded, shown, [shown] { shown->handleStartForward(); });
    }
    window = std::move(dialog);
  } else {
    window = std::make_unique<QWidget>();
    window->resize(state == u"menu"_s ? 200 : 400, state == u"menu"_s ? 140 : 80);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    if (state == u"menu"_s) {
      auto* menu = new FileFlashTransferCloseMenuWidget({}, window.get());
      menu->setObjectName(u"menu"_s);
      layout->addWidget(menu, 0, Qt::AlignLeft | Qt::AlignTop);
    } else {
      auto* bar = new FileFlashTransferHistoryWidget({}, {}, window.get());
      bar->setObjectName(u"bar"_s);
      bar->setTransferCounts(2, 1, 0);
      layout->addStretch();
      layout->addWidget(bar);
    }
  }
  window->setWindowTitle(u"vn-tool-widgets-scene"_s);
  window->setAttribute(Qt::WA_TranslucentBackground, false);
  window->setObjectName(u"sceneWindow"_s);
  window->setStyleSheet(state.startsWith(u"dialog"_s) ? QString() : u"#sceneWindow { background: white; }"_s);
  window->show();
  QTimer::singleShot(500, window.get(), [&window] { report(*window); });
  return application.exec();
}
