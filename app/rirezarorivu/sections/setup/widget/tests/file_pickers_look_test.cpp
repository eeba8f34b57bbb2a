// The app's file and folder pickers as the user meets them in the dark look and in Chinese: each
// is drawn dark with Qt's labels and buttons in Chinese, not Qt's light English dialog over the app.

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "general_option_widgets.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "pexa_theme_data.h"
#include "platform_brightness.h"
#include "scan_code_services.h"
#include "theme_utils.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What a picker showed the moment it was on screen.
struct ShownPicker {
  QImage picture;
  QRect acceptButton;
  QColor window;
  QStringList buttons;
  QString lookIn;
  QString title;
};

struct PickerCase {
  const char* name;
  std::function<std::optional<QString>(QWidget* page, const QString& folder)> open;
};

class FilePickersLookTest : public ::testing::TestWithParam<PickerCase> {};

TEST_P(FilePickersLookTest, ThePickerIsDarkAndSpeaksTheAppsLanguage) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QDir(folder.path()).mkpath(u"photos"_s);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  QWidget root;
  root.resize(900, 640);
  auto* theme = new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::dark,
                              true, &brightness);
  auto* page = new QWidget(&root);
  const LocalizationScope chinese(vn::l10n::Locale(u"zh"_s));
  const QColor dark = theme->theme().palette.color(QPalette::Window);
  ASSERT_LT(dark.lightness(), 80);

  std::optional<ShownPicker> shown;
  QTimer looking;
  looking.setInterval(20);
  QObject::connect(&looking, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (dialog == nullptr || !dialog->isVisible() || shown) continue;
      ShownPicker seen;
      seen.title = dialog->windowTitle();
      seen.window = dialog->palette().color(QPalette::Window);
      if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
          seen.buttons << button->text().remove(u'&');
          if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            seen.acceptButton = QRect(button->mapTo(dialog, QPoint(0, 0)), button->size());
          }
        }
      }
      if (auto* label = dialog->findChild<QLabel*>(u"lookInLabel"_s)) seen.lookIn = label->text();
      seen.picture = dialog->grab().toImage();
      vn::test::saveScreen(seen.picture, u"FilePicker_"_s + QString::fromUtf8(GetParam().name) + u"_zh_dark"_s);
      shown = seen;
      dialog->reject();
      return;
    }
  });
  looking.start();
  const std::optional<QString> chosen = GetParam().open(page, folder.path());
  looking.stop();
  EXPECT_FALSE(chosen.has_value()) << "a dismissed picker chose " << chosen.value_or(QString()).toStdString();
  ASSERT_TRUE(shown.has_value()) << "no picker of Qt's own was shown";
  EXPECT_EQ(shown->window, dark);
  EXPECT_LT(QColor(vn::test::dominantColor(shown->picture)).lightness(), 80) << "the picker is painted light";
  // Its main button as drawn in the dialog: dark while disabled (a file picker before a file is
  // named), the look's accent blue as the default button of a folder picker; never Qt's light grey.
  ASSERT_FALSE(shown->acceptButton.isEmpty());
  const QColor accept(vn::test::dominantColor(shown->picture, shown->acceptButton));
  EXPECT_TRUE(accept.lightness() < 80 || accept.hsvSaturation() > 100)
      << "its main button is light: " << accept.name().toStdString();
  EXPECT_TRUE(shown->buttons.contains(u"取消"_s)) << shown->buttons.join(u", "_s).toStdString();
  EXPECT_FALSE(shown->lookIn.isEmpty());
  EXPECT_FALSE(shown->lookIn.contains(u"Look in"_s)) << shown->lookIn.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EveryPicker, FilePickersLookTest,
    ::testing::Values(
        // "Change" of the log, cloud-cache and flash-transfer folders in the general settings.
        PickerCase{"folder",
                   [](QWidget* page, const QString& folder) {
                     return GeneralOptionServices::defaults().pickFolder(page, folder);
                   }},
        // The QR scanner's photo button.
        PickerCase{"qrImage", [](QWidget* page, const QString&) { return ScanCodeServices().pickPicture(page); }}),
    [](const ::testing::TestParamInfo<PickerCase>& info) { return std::string(info.param.name); });

}  // namespace
