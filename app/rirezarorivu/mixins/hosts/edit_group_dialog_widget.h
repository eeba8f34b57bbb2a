#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class VNHostGroup;
class VNHostMgr;

// The add or edit dialog of a group: a name of at most 100 code points without emoji, Save
// disabled while empty (and, when renaming, while unchanged). Saving checks the name against every
// cached group, closes the dialog and then runs the request through `onSubmit`.
class EditGroupDialogWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kNameLimit = 100;
  static constexpr int kInputWidth = 360;

  struct Actions {
    // The dialog goes (Cancel, close, or before a request).
    std::function<void()> close;
    std::function<void(const QString& text)> toast;
    // Adding: the name and the parent's tag id as a number (0 for the top level). Renaming: the
    // group's tag id and the new name.
    std::function<void(const QString& name, qint64 parentTagId)> add;
    std::function<void(const QString& tagId, const QString& name)> rename;
  };

  EditGroupDialogWidget(bool isEdit, std::shared_ptr<VNHostGroup> group, VNHostMgr& hostMgr, Actions actions,
                        QWidget* parent = nullptr);

  bool isEdit() const { return _isEdit; }
  const QString& groupName() const { return _groupName; }
  QLabel* titleLabel() const { return _title; }
  QLineEdit* input() const { return _input; }
  QPushButton* saveButton() const { return _save; }
  QPushButton* cancelButton() const { return _cancel; }

  // The name filters: emoji removed, then cut to its first 100 code points.
  static QString filterName(const QString& text);
  void _operateGroup();

 private:
  void onEdited(const QString& text);
  void updateSave();

  bool _isEdit;
  std::shared_ptr<VNHostGroup> _group;
  VNHostMgr& _hostMgr;
  Actions _actions;
  QString _groupName;
  QLabel* _title = nullptr;
  QLineEdit* _input = nullptr;
  QPushButton* _save = nullptr;
  QPushButton* _cancel = nullptr;
};
