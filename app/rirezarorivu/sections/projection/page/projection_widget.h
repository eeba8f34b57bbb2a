#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

#include "projection_view_model.h"

class ProjectionCodeWidget;
class ProjectionConnectWidget;
class ProjectionFlag;
class ProjectionModeTabBar;
class TextEditingController;

// The page body: the two tabs, the casting tab a column of the receiver half over the sender
// half, the extended-screen tab its panel.
class ProjectionMainBody final : public QWidget {
  Q_OBJECT

 public:
  ProjectionMainBody(ProjectionViewModel* viewModel, TextEditingController* controller, ProjectionFlag* castCodeValid,
                     ProjectionFlag* refreshHovered, QWidget* parent = nullptr);

  ProjectionModeTabBar* tabBar() const { return _tabBar; }
  ProjectionCodeWidget* codeWidget() const { return _code; }
  ProjectionConnectWidget* connectWidget() const { return _connect; }
  QWidget* extendScreenContent() const { return _extend; }
  // The panel the extended-screen tab holds now (none until the tab first shows).
  QWidget* extendScreenPanel() const { return _extendPanel; }

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Builds the phone panel, or the panel of a PC that cannot serve, when the answer changed: the
  // service link may come up after the page was built.
  void refreshExtendScreenPanel();

  ProjectionModeTabBar* _tabBar = nullptr;
  ProjectionCodeWidget* _code = nullptr;
  ProjectionConnectWidget* _connect = nullptr;
  QWidget* _extend = nullptr;
  QWidget* _extendPanel = nullptr;
  std::optional<bool> _extendSupported;

  Q_DISABLE_COPY_MOVE(ProjectionMainBody)
};

// The "Project/Extend" page of route "/projection" over the app-wide ProjectionViewModel. While
// it exists it serves the main window's casting messages ("projectionConnectInfo",
// "projectionRefreshCastCode", "projectionResetState"); entering and leaving the route tells the
// view model.
class ProjectionWidget final : public QWidget {
  Q_OBJECT

 public:
  // `viewModel` none: the app-wide one of the provider registry.
  explicit ProjectionWidget(QWidget* parent = nullptr, ProjectionViewModel* viewModel = nullptr);
  ~ProjectionWidget() override;

  ProjectionViewModel* viewModel() const { return _viewModel; }
  ProjectionMainBody* body() const { return _body; }
  TextEditingController* remoteCodeController() const { return _remoteCodeController; }
  ProjectionFlag* castCodeValid() const { return _castCodeValid; }
  ProjectionFlag* refreshHovered() const { return _refreshHovered; }

  static constexpr const char* kRoute = "/projection";

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void _afterFirstFrame();
  void _syncClearRemoteCodeInput();
  void _registerWindowMessages();
  void _removeWindowMessages();
  void buildBody();

  QPointer<ProjectionViewModel> _viewModel;
  TextEditingController* _remoteCodeController = nullptr;
  ProjectionFlag* _refreshHovered = nullptr;
  ProjectionFlag* _castCodeValid = nullptr;
  ProjectionMainBody* _body = nullptr;
  // The look the body was built in; a switch of look builds it again.
  QRgb _builtBackground = 0;

  Q_DISABLE_COPY_MOVE(ProjectionWidget)
};
