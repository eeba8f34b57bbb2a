#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

#include "config_text_conversions.h"

class AppLocalizations;

// An update method offered to the user, with its title in the current language.
struct AppUpdateMethodModel {
  AppUpdateMethod method = AppUpdateMethod::remind;
  std::function<QString(const AppLocalizations&)> title;
};

class GeneralSetupViewModel final {
 public:
  GeneralSetupViewModel() = delete;
  // Automatic update, then the reminder; "no update" is never offered.
  static QList<AppUpdateMethodModel> getSoftwareUpdateList();
};
