#pragma once

#include <QtCore/QString>

class QWidget;

// Keeps one blacklist web dialog open at a time: with none open it marks one open and shows it
// at the tab; with one open it tells that dialog instead (a new page load for an empty tab, else
// the tab's parameters).
class BlacklistDialogManager final {
 public:
  BlacklistDialogManager() = delete;

  static void showWebviewDialog(QWidget* context, const QString& tab = {});
  static bool isDialogOpen();
  // The dialog's close and back actions.
  static void clearDialogOpen();
  static void resetForTest();
};
