#pragma once

#include <QtCore/QMetaObject>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class PexaSwitch;
class QLabel;
class QPushButton;
class RemoteDesktopVM;

// Above the shortcut grid: the floating-bar switch on the left; on the right the edit entry, or
// in edit mode the Add and Done pills.
class RdShortcutListHeaderWidget final : public QWidget {
  Q_OBJECT

 public:
  RdShortcutListHeaderWidget(std::shared_ptr<RemoteDesktopVM> session, std::function<void()> onAdd,
                             QWidget* parent = nullptr);
  ~RdShortcutListHeaderWidget() override;
  Q_DISABLE_COPY_MOVE(RdShortcutListHeaderWidget)

  PexaSwitch* floatingSwitch() const { return _switch; }
  QWidget* editEntry() const { return _edit; }
  QPushButton* addButton() const { return _add; }
  QPushButton* doneButton() const { return _done; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _refresh();
  void _layoutPills();

  std::shared_ptr<RemoteDesktopVM> _session;
  std::function<void()> _onAdd;
  PexaSwitch* _switch = nullptr;
  QLabel* _switchText = nullptr;
  QWidget* _edit = nullptr;
  QLabel* _editText = nullptr;
  QPushButton* _add = nullptr;
  QPushButton* _done = nullptr;
  QMetaObject::Connection _changed;
};
