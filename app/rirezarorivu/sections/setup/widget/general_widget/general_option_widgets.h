#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "pexa_theme_mode.h"

class SetpCheckboxItemWidget;
class PathOverflowText;
class VNRcConfigModel;

// What the general blocks reach outside the settings: the driver installers, the folder picker,
// the shell, the cloud-disk helper, the host list and analytics. Tests hand in their own.
struct GeneralOptionServices {
  std::function<QCoro::Task<bool>()> isGameDriverInstall;
  std::function<QCoro::Task<bool>(bool install, PexaThemeMode theme)> gameDriverInstall;
  std::function<QCoro::Task<bool>()> isRemotePrintInstall;
  std::function<QCoro::Task<bool>(bool install)> remotePrintInstall;
  std::function<bool(const QString& section, const QString& key, const QString& value)> setConfig;
  // A folder chosen from `start`, none when cancelled.
  std::function<std::optional<QString>(QWidget* parent, const QString& start)> pickFolder;
  std::function<QCoro::Task<bool>()> openLogPath;
  std::function<QCoro::Task<bool>(QWidget* context)> openHistoryRules;
  // Opens a folder in the file manager.
  std::function<QCoro::Task<bool>(QString folder)> openFolder;
  // The signed-in account's cloud-disk helper moves its cache to `folder`.
  std::function<QCoro::Task<bool>(QString folder, QString title)> moveCloudCache;
  // The host list leaves a shown sub-group without hosts for the "all" entry.
  std::function<void()> leaveEmptySubGroup;
  std::function<void(const QString& page, const QString& action, const QString& value)> track;

  static GeneralOptionServices defaults();
  // What the blocks use: defaults() unless replaced (tests).
  static GeneralOptionServices& current();
};

// A check box cell that follows one boolean of the configuration model: rebuilt when the model
// reports another value, and handing the opposite of the shown value to `store`.
class ModelCheckbox final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<bool()> value;
    std::function<void(bool on)> store;
    QString title;
    QString description;
    bool stacked = false;
    int topSpacing = 0;
  };

  ModelCheckbox(VNRcConfigModel& model, Options options, QWidget* parent = nullptr);

  SetpCheckboxItemWidget* cell() const { return _cell; }
  // Shows the model's value again (no-op when unchanged).
  void refresh();

 private:
  void rebuild();

  Options _options;
  SetpCheckboxItemWidget* _cell = nullptr;
};

// A driver option (game driver, remote printing): its check box, and the install dialog when the
// driver is missing. Only the dialog this block opened is ever closed.
class DriverOptionWidget : public QWidget {
  Q_OBJECT

 public:
  bool isDialogOpen() const { return _dialogOpen; }
  SetpCheckboxItemWidget* checkbox() const;
  // The model's current value of the option.
  virtual bool value() const = 0;

 Q_SIGNALS:
  // An install or removal ended, or the dialog closed, and the option was stored.
  void settled();

 protected:
  DriverOptionWidget(VNRcConfigModel& model, QWidget* parent);
  void build(const QString& title, const QString& description, const QString& remark);
  QCoro::Task<> toggled(bool current);
  void showInstallDialog();

  virtual void store(bool on) = 0;
  virtual QCoro::Task<bool> installed() = 0;
  // Runs the installer and stores the outcome.
  virtual QCoro::Task<> install(bool install) = 0;
  virtual QString dialogTitle() const = 0;
  virtual QString dialogText() const = 0;
  virtual QString dialogSure() const = 0;
  virtual void dialogClosed() = 0;

  VNRcConfigModel& _model;

 private:
  QCoro::Task<> runInstall(bool install);

  ModelCheckbox* _checkbox = nullptr;
  bool _dialogOpen = false;
};

// "Game Driver": base/enable_game_driver.
class GameDriverWidget final : public DriverOptionWidget {
  Q_OBJECT

 public:
  explicit GameDriverWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  bool value() const override;

 protected:
  void store(bool on) override;
  QCoro::Task<bool> installed() override;
  QCoro::Task<> install(bool install) override;
  QString dialogTitle() const override;
  QString dialogText() const override;
  QString dialogSure() const override;
  void dialogClosed() override;
};

// "Remote Print": base/enable_remote_print, with base/enable_print following the switch.
class RemotePrintWidget final : public DriverOptionWidget {
  Q_OBJECT

 public:
  explicit RemotePrintWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  bool value() const override;

 protected:
  void store(bool on) override;
  QCoro::Task<bool> installed() override;
  QCoro::Task<> install(bool install) override;
  QString dialogTitle() const override;
  QString dialogText() const override;
  QString dialogSure() const override;
  void dialogClosed() override;
};

// "This Device Control Log" with its "查看" link.
class HistoryRulesWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryRulesWidget(QWidget* parent = nullptr);
  QWidget* viewLink() const { return _link; }

 Q_SIGNALS:
  void opened(bool ok);

 private:
  QWidget* _link = nullptr;
};

// "Show empty groups": the preference empty_group; hiding them leaves an empty sub-group shown.
class EmptyGroupWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit EmptyGroupWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  ModelCheckbox* checkbox() const { return _checkbox; }

 Q_SIGNALS:
  void stored();

 private:
  QCoro::Task<> toggled(bool current);

  VNRcConfigModel& _model;
  ModelCheckbox* _checkbox = nullptr;
};

// "Does not display the desktop wallpaper.": kept on the server; a refused write keeps the box.
class ShowWallpaperWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit ShowWallpaperWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  ModelCheckbox* checkbox() const { return _checkbox; }

 Q_SIGNALS:
  void stored(bool accepted);

 private:
  ModelCheckbox* _checkbox = nullptr;
};

// "List view": the empty-group and wallpaper options.
class ListShowWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit ListShowWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  EmptyGroupWidget* emptyGroup() const { return _emptyGroup; }
  ShowWallpaperWidget* wallpaper() const { return _wallpaper; }

 private:
  EmptyGroupWidget* _emptyGroup = nullptr;
  ShowWallpaperWidget* _wallpaper = nullptr;
};

// "Fusion Mode": whether the controlled applications are listed; kept on the server.
class AppMergeApplicationsWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppMergeApplicationsWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  ModelCheckbox* checkbox() const { return _checkbox; }

 Q_SIGNALS:
  void stored(bool accepted);

 private:
  ModelCheckbox* _checkbox = nullptr;
};

// The host list's reaction to hiding empty groups while a sub-group without hosts is shown:
// back to the "all" entry. `hosts` may be none (only the group model is reset then).
class GroupViewModel;
class HostManagerVm;
void leaveEmptySubGroup(GroupViewModel& groups, HostManagerVm* hosts);
