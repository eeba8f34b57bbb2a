#include "image_theme_extension.h"

#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

ImageThemeExtension& ImageThemeExtension::share() {
  static ImageThemeExtension instance;
  return instance;
}

QString ImageThemeExtension::skinLoading(const QWidget* widget) const {
  return ThemeUtils::isDarkMode(widget) ? u"assets/images/extend_sreen_loading_dark.gif"_s
                                        : u"assets/images/extend_sreen_loading.gif"_s;
}
