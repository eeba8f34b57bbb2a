#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class UnattendedQuestionWidget;
class UnattendedSwitchWidget;

// The "Unattended Mode" row of this PC's panel: the bold title and the question mark explaining the
// mode on the left, the unattended switch on the right, drawn `kSwitchShift` further right than its
// slot (the owner leaves that much of its inner space free on the right).
class UnattendedInfoWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSwitchShift = 12;

  // `onHelpLink`: the question mark's link; none opens the remote-access help page (the setting
  // [host_links] unattended_help_url) in the browser.
  explicit UnattendedInfoWidget(QWidget* parent = nullptr, std::function<void()> onHelpLink = {});
  ~UnattendedInfoWidget() override;

  UnattendedSwitchWidget* switchWidget() const { return _switch; }
  UnattendedQuestionWidget* questionWidget() const { return _question; }

 private:
  UnattendedSwitchWidget* _switch = nullptr;
  UnattendedQuestionWidget* _question = nullptr;

  Q_DISABLE_COPY_MOVE(UnattendedInfoWidget)
};
