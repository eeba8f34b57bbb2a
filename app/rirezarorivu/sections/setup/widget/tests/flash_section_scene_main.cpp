// flash-section-scene: the assistant page's flash-transfer section as the screen test photographs
// it, in English. VN_FLASH_SECTION_SCENE_STATE is "on" or "off" (the account's switch) joined by
// "-" to "light" or "dark". Prints the title, the check box's state and text as one JSON line.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "config_rpc/vn_rc_config_rpc.h"
#include "file_flash_transfer_widget.h"
#include "general_option_widgets.h"
#include "icon/pexa_icon_fonts.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "setup_cells.h"
#include "theme_utils.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The icon fonts are loaded before a widget is built, so the first painting already has them.
  PexaIconFonts::ensureLoaded();
  const QString state = qEnvironmentVariable("VN_FLASH_SECTION_SCENE_STATE");
  // Both halves are tested separately: "on-dark" gives on and dark, "off-light" neither. An unset
  // variable gives off and light.
  const bool dark = state.endsWith(u"-dark"_s);
  const bool on = state.startsWith(u"on"_s);
  LocalizationScope english(vn::l10n::Locale(u"en"));
  VNRcConfigModel::Hooks hooks = VNRcConfigModel::defaultHooks();
  // The switch is fixed for the whole run, and the setter below drops writes, so the picture
  // depends on the environment variable alone.
  hooks.fileFlashTransferEnable = [on] { return on; };
  hooks.setFileFlashTransferEnable = [](bool) -> QCoro::Task<> { co_return; };
  VNRcConfigModel model(nullptr, VNRcConfigRpc::share(), VNUserConfigMgr::share(), hooks);
  QWidget window;
  // The screen test passes this same title when it asks for the photograph, so both must change
  // together.
  window.setWindowTitle(u"vn-flash-section-scene"_s);
  auto* theme = new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                              dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  // The theme belongs to the window, its parent; the variable is not needed further.
  Q_UNUSED(theme)
  window.setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(24, 24, 24, 24);
  // Empty hooks: the section gets no function for file dropping or for closing the window.
  FileFlashTransferWidget::Hooks none;
  auto* section = new FileFlashTransferWidget(model, &window, none);
  layout->addWidget(section);
  layout->addStretch(1);
  // The screen test expects a picture of exactly 640 by 220 and checks areas by fixed coordinates.
  window.setFixedSize(640, 220);
  window.show();
  // The report is made once the window has had 600 ms to settle. The process runs on afterwards,
  // so the window stays up.
  QTimer::singleShot(600, &window, [section] {
    const SetpCheckboxItemWidget* cell = section->checkbox()->cell();
    const QJsonObject result{{u"title"_s, section->titleText()},
                             {u"checked"_s, cell->options().value},
                             {u"text"_s, cell->options().title}};
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    // Standard output into a pipe is buffered, so without the flush a reader would wait for the
    // line while the process runs on.
    std::fflush(stdout);
  });
  return application.exec();
}
