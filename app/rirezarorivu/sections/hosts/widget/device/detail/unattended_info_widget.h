#pragma once

#include <QtWidgets/QWidget>

class UnattendedSwitchWidget;

// The "Unattended Mode" row of this PC's panel: the bold title on the left, the unattended switch
// on the right.
class UnattendedInfoWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit UnattendedInfoWidget(QWidget* parent = nullptr);
  ~UnattendedInfoWidget() override;

  UnattendedSwitchWidget* switchWidget() const { return _switch; }

 private:
  UnattendedSwitchWidget* _switch = nullptr;

  Q_DISABLE_COPY_MOVE(UnattendedInfoWidget)
};
