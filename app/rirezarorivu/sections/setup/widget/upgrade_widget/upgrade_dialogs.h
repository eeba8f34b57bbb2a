#pragma once

#include <QtCore/QStringList>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>

#include <functional>

class PexaAlertDialog;
class QLabel;
class UpgradeSetupViewModel;

// The update dialogs: the kit's alert card in a dialog of its own, so that the view model's
// managers can follow each one's end. A tap outside closes none of them.
class UpgradeDialogFrame : public QDialog {
  Q_OBJECT

 public:
  explicit UpgradeDialogFrame(QWidget* context);
  PexaAlertDialog* card() const { return _card; }
  // Takes the card over and centres it.
  void setCard(PexaAlertDialog* card);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  PexaAlertDialog* _card = nullptr;
  // The window under the dialog as it was when the dialog opened.
  QPixmap _under;
};

// "Update Now" or Cancel for the published version, with its notes.
class UpgradeRemindDialogWidget final : public UpgradeDialogFrame {
  Q_OBJECT

 public:
  UpgradeRemindDialogWidget(QWidget* context, std::function<void()> cancelCallback, std::function<void()> updateCallback);
};

// "Updating n%" while the package downloads; closing it cancels the download, and after a
// version-closure update it ends the app.
class DownloadProgressDialogWidget final : public UpgradeDialogFrame {
  Q_OBJECT

 public:
  explicit DownloadProgressDialogWidget(QWidget* context);
  // n = progress - 4, never below 0.
  static int shownPercent(int progress);
  QString progressText() const;

 private:
  void refresh();
  QLabel* _text = nullptr;
  QWidget* _bar = nullptr;
};

// What is new, once after an update.
class UpgradeDescriptionDialog final : public UpgradeDialogFrame {
  Q_OBJECT

 public:
  UpgradeDescriptionDialog(QWidget* context, const QStringList& appLogs);
};

// What the update screens do outside the dialogs; each default reaches the app's owner.
struct UpgradeDialogServices {
  // The version-closure exit: mark the app as exiting, switch the local service off, quit.
  std::function<void()> versionClosureExit;
  std::function<void(QString page, QString action, QString value)> track;
  static UpgradeDialogServices& get();
};

// Makes the dialogs above the ones the update view model opens.
void installUpgradeDialogs();
