#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "input/input_size.h"

class PexaInput;
class QLabel;
class TextEditingController;

namespace vn::kit {
class KitInteraction;
}
namespace vn::toolkit {
class Timer;
}

// A numeric field for a verification code with a "Get Code" link inside it: a tap asks the owner
// to send a code and then counts down 60 seconds (on the time seam) before the link takes taps
// again. The owner's send callback is not awaited; whether sending worked is the owner's business,
// and the countdown runs either way. `reset()` ends the countdown and clears the field.
class GetVerifyCodeInput final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void(const QString&)> onChanged;
    std::function<void()> onSend;
    bool sendDisabled = false;
    std::function<void(const QString&)> onSubmitted;
    std::optional<InputSize> size;
    // The owner's; the field makes and owns one when none is given.
    TextEditingController* controller = nullptr;
  };

  static constexpr int kCountdownSeconds = 60;
  static constexpr int kMaxLength = 8;

  explicit GetVerifyCodeInput(Options options, QWidget* parent = nullptr);
  ~GetVerifyCodeInput() override;

  // Owners rebuilding with new arguments (the disabled flag); the countdown and the text stay.
  void setSendDisabled(bool disabled);
  // Stops the countdown, shows "Get Code" again and clears the field.
  void reset();

  int secondsLeft() const { return _secondsLeft; }
  bool isCounting() const;
  QString linkText() const;
  PexaInput* field() const { return _field; }
  QLabel* link() const { return _link; }

 private:
  void onLinkTap();
  void startTimer();
  void tick();
  void applyLink();

  Options _options;
  PexaInput* _field = nullptr;
  QLabel* _link = nullptr;
  vn::kit::KitInteraction* _interaction = nullptr;
  int _secondsLeft = 0;
  std::unique_ptr<vn::toolkit::Timer> _timer;

  Q_DISABLE_COPY_MOVE(GetVerifyCodeInput)
};
