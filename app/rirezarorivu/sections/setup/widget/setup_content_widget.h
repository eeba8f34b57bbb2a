#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "setup_anchor.h"
#include "setup_navigation_view_model.h"
#include "setup_sections.h"

class QScrollArea;
class QHBoxLayout;
class SetupNavigationWidget;
class VNEventSubscription;

// The calls the settings content makes into other owners; tests replace them.
struct SetupContentServices {
  // Whether an account is signed in now (the lock entry needs one).
  std::function<bool()> isSignedIn;
  // Locks the app (or asks for a lock password first).
  std::function<void(QWidget* context)> lockApp;
  // The lock-needs-login dialog.
  std::function<void(QWidget* context)> showLockLoginDialog;
  // Reads the app version and starts a version check (the update page was chosen).
  std::function<void()> checkAppNewVersion;

  static SetupContentServices defaults();
};

// The settings page's navigation column beside the scrolling area that shows the selected page.
// A page is selected only through _onSelectSetupNav (the column's taps, the tray's entries, the
// default page after the first drawing) and _locationAnchor (a SetupAnchor as the "/appSetup"
// route's arguments, or a SetupLocationEvent under "setup-location-anchor").
class SetupContentWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHorizontalPadding = 16;
  static constexpr int kTopMargin = 6;
  static constexpr int kFolderScrollMs = 100;

  explicit SetupContentWidget(SetupNavigationViewModel& model, SetupContentServices services = SetupContentServices::defaults(),
                              QWidget* parent = nullptr);
  ~SetupContentWidget() override;

  void _onSelectSetupNav(SetupNavigationHandlerType type);
  void _locationAnchor(SetupAnchor anchor);
  // The route-entry callback's body: anything but a SetupAnchor selects nothing.
  void onRouteArguments(const QVariant& arguments);

  SetupNavigationWidget* navigation() const { return _navigation; }
  QScrollArea* scrollArea() const { return _scroll; }
  // The page shown now; none while the selection has no page.
  QWidget* page() const { return _page; }
  std::optional<SetupNavigationHandlerType> pageType() const { return _pageType; }
  // The running scroll to the end of the range (folderMapping), if any.
  QVariantAnimation* scrollAnimation() const { return _animation; }
  // Whether the default page was selected after the first drawing.
  bool defaultSelected() const { return _defaultSelected; }

  // The page for `type`: an owner's builder installed under the page's class name wins; else
  // this window's wrapper; else the placeholder naming it.
  static QWidget* buildPage(SetupNavigationHandlerType type, const SetupSectionContext& context, QWidget* parent);
  static QString pageName(SetupNavigationHandlerType type);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void syncPage();
  // `rebuild`: a new page even when the selection is the one shown.
  void showPage(bool rebuild);
  void rebuildPage();
  void scheduleRebuild();
  void listenForLookChanges();
  void layoutPage();
  void scrollToAnchor(SetupAnchorNames name);
  void scrollToEnd();

  SetupNavigationViewModel& _model;
  SetupContentServices _services;
  SetupNavigationWidget* _navigation = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _holder = nullptr;
  QHBoxLayout* _holderLayout = nullptr;
  QWidget* _margin = nullptr;
  QPointer<QWidget> _page;
  std::optional<SetupNavigationHandlerType> _pageType;
  bool _pageSignedIn = false;
  bool _firstShown = false;
  bool _defaultSelected = false;
  bool _rebuildQueued = false;
  QMetaObject::Connection _languageConnection;
  QMetaObject::Connection _themeConnection;
  QPointer<QVariantAnimation> _animation;
  std::shared_ptr<VNEventSubscription> _locationSubscription;
};
