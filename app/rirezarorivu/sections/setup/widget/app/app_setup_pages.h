#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

#include "icon/pexa_icon_data.h"
#include "router_enums.h"

class AppSetupItemWidget;
class PexaCell;
class PexaSwitch;
class VNRcConfigModel;

// One entry of the app list page: icon glyph, title, the route it opens.
struct AppSetupMenuEntry {
  PexaIconData icon;
  QString title;
  RouterName route;

  // "/" + the route's name.
  QString path() const;
};

// "/appSetup": the list of the app arrangement's five pages.
class AppSetupWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppSetupWidget(QWidget* parent = nullptr);

  static QList<AppSetupMenuEntry> menu(QWidget* context);
  const QList<PexaCell*>& cells() const { return _cells; }

 private:
  QList<PexaCell*> _cells;
};

// The theme cell: "Dark mode" while the dark theme is in force, else "Light mode"; opens
// "/appThemeChange".
class AppThemeValueWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppThemeValueWidget(QWidget* parent = nullptr);
  PexaCell* cell() const { return _cell; }

 private:
  PexaCell* _cell = nullptr;
};

// "/appSetupGeneral": display language, theme and the empty-groups switch.
class AppSetupGeneralWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppSetupGeneralWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  PexaSwitch* emptyGroupSwitch() const { return _switch; }

 private:
  void refresh();

  VNRcConfigModel& _model;
  PexaSwitch* _switch = nullptr;
};

// "/appThemeChange".
class AppThemeChangeWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppThemeChangeWidget(QWidget* parent = nullptr);
};

// "/appDisplayLanguage".
class AppDisplayLanguageWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppDisplayLanguageWidget(QWidget* parent = nullptr);
};

// "/appSetupRemote": mobile-network reminder and remote settings sync.
class AppSetupRemoteWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppSetupRemoteWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  PexaSwitch* mobileSwitch() const { return _mobile; }
  PexaSwitch* syncSwitch() const { return _sync; }

 private:
  void refresh();

  VNRcConfigModel& _model;
  PexaSwitch* _mobile = nullptr;
  PexaSwitch* _sync = nullptr;
};

// "/appSetupSafe": blacklist, certificate verification, host authorisation (signed in) and the
// account control records.
class AppSetupSafeWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppSetupSafeWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  const QList<AppSetupItemWidget*>& rows() const { return _rows; }
  PexaSwitch* certificateSwitch() const { return _certificate; }
  // The count in the host-authorisation description: the grant quantity, 10 when it is not above 0.
  static qint64 grantCount();

 private:
  void refresh();

  VNRcConfigModel& _model;
  QList<AppSetupItemWidget*> _rows;
  PexaSwitch* _certificate = nullptr;
};

// "/appSetupPrivacy": system permissions and the two list pages of the maker.
class AppPrivacyWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppPrivacyWidget(QWidget* parent = nullptr);
  const QList<PexaCell*>& cells() const { return _cells; }

 private:
  QList<PexaCell*> _cells;
};

// Sets the app pages (and the account and message pages) on their routes through `setComponent`
// (the route table's). A page over the settings model builds none without the model.
using AppPageBuilder = std::function<QWidget*(QWidget* parent)>;
void installAppSetupPages(const std::function<void(const QString& route, AppPageBuilder builder)>& setComponent);
