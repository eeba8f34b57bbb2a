#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ProjectionViewModel;
class QWidget;

// The casting page's actions with their toasts; after an await they act only while `context`
// is still there.
class ProjectionHandlers final {
 public:
  ProjectionHandlers() = delete;

  static QCoro::Task<> handleShare(QWidget* context, ProjectionViewModel* viewModel);
  static QCoro::Task<> handleRefresh(QWidget* context, ProjectionViewModel* viewModel);
  static QCoro::Task<> handleConnect(QWidget* context, ProjectionViewModel* viewModel, QString castCode,
                                     std::optional<QString> fastcodePwd);
};

// The casting windows: the badge windows that number the displays for the screen picker, and
// their closing (every created window whose key code holds `abstractKey`).
class ProjectionWindow final {
 public:
  ProjectionWindow() = delete;

  // Key code "projectionIndexWindow", root type "projectionIndex", on display 0.
  static QCoro::Task<> createProjectionIndexBadgeWindow();

  static QCoro::Task<> closeProjectionIndexWindow(QString abstractKey = QStringLiteral("projectionIndexWindow"));
};
