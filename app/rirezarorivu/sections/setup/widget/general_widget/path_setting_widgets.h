#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "text/pexa_link.h"

class PathOverflowText;
class QGraphicsOpacityEffect;
class QLabel;
class QVBoxLayout;
class VNRcConfigModel;

// The common row of the folder blocks: the read-only path, "Change" and "Open".
class PathSettingWidget : public QWidget {
  Q_OBJECT

 public:
  QLabel* pathText() const { return _path; }
  // The path the input shows, before it is fitted to the input's width.
  const QString& shownPath() const { return _shown; }
  QWidget* changeLink() const { return _change; }
  QWidget* openLink() const { return _open; }

 Q_SIGNALS:
  // A "Change" ended (whatever it stored, or nothing).
  void changed();
  void openedFolder();

 protected:
  PathSettingWidget(VNRcConfigModel& model, QWidget* parent);
  // `shortened`: the path shortened to the input's width (else shown whole, elided at its end).
  void build(const QString& title, const QString& description, bool shortened);
  void showPath(const QString& shown, const QString& tooltip);
  void changeEvent(QEvent* event) override;
  virtual void refresh() = 0;
  virtual QCoro::Task<> change() = 0;
  virtual QCoro::Task<> open() = 0;

  VNRcConfigModel& _model;

 private:
  QLabel* _path = nullptr;
  QWidget* _change = nullptr;
  QWidget* _open = nullptr;
  QString _shown;
};

// "Log Save": the log folder.
class LogPathWidget final : public PathSettingWidget {
  Q_OBJECT

 public:
  explicit LogPathWidget(VNRcConfigModel& model, QWidget* parent = nullptr);

 protected:
  void refresh() override;
  QCoro::Task<> change() override;
  QCoro::Task<> open() override;
};

// The cloud-disk helper's cache folder.
class CloudStorageCacheWidget final : public PathSettingWidget {
  Q_OBJECT

 public:
  explicit CloudStorageCacheWidget(VNRcConfigModel& model, QWidget* parent = nullptr);

  // The configured folder, else the helper's default: "Local/rclone" under the parent of
  // APPDATA; empty when that is unset.
  static QString shownCachePath(const QString& configured);

 protected:
  void refresh() override;
  QCoro::Task<> change() override;
  QCoro::Task<> open() override;
};

// "Save path for received files": the flash-transfer folder.
class AssistantPathWidget final : public PathSettingWidget {
  Q_OBJECT

 public:
  explicit AssistantPathWidget(VNRcConfigModel& model, QWidget* parent = nullptr);

 protected:
  void refresh() override;
  QCoro::Task<> change() override;
  QCoro::Task<> open() override;
};

class FolderPathEditor;

// The folder-share list's operations, which belong to the remote-control settings: the editor
// only shows the list and hands taps here.
struct FolderShareOperations {
  // The add road (picker, duplicate check through editor.showDuplicateDialog(), store).
  std::function<QCoro::Task<>(FolderPathEditor& editor)> add;
  std::function<void(FolderPathEditor& editor, int index)> remove;

  // Until the remote-control settings install theirs: logs and changes nothing.
  static FolderShareOperations& current();
};

// "Folder Mapping": up to four shared folders, each removable, and "Add".
class FolderPathEditor final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxFolders = 4;
  static constexpr int kRowHeight = 38;

  explicit FolderPathEditor(VNRcConfigModel& model, QWidget* parent = nullptr);

  const QStringList& folders() const { return _folders; }
  VNRcConfigModel& model() const { return _model; }
  QWidget* pathBox() const { return _box; }
  QWidget* addLink() const { return _add; }
  bool addEnabled() const { return _folders.size() < kMaxFolders; }
  // The delete target of row `index`, none when out of range.
  QWidget* deleteButton(int index) const;
  // The duplicate notice of the add road; its buttons only close it.
  void showDuplicateDialog();
  bool isDuplicateDialogOpen() const { return _duplicateOpen; }

 Q_SIGNALS:
  void rebuilt();

 private:
  void reload();
  void rebuildBox();

  VNRcConfigModel& _model;
  QStringList _folders;
  QWidget* _box = nullptr;
  QVBoxLayout* _boxLayout = nullptr;
  PexaLink* _add = nullptr;
  QGraphicsOpacityEffect* _addOpacity = nullptr;
  QList<QWidget*> _deletes;
  bool _duplicateOpen = false;
  bool _adding = false;
  bool _built = false;
};
