#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "plugin_type.h"
#include "text_editing_value.h"

class PluginTextField;
class QLabel;
class TextEditingController;

namespace vn::toolkit {
class Timer;
}

// The verification-code filter of the loading step: the whole text must be letters, digits, the
// underscore and the listed marks; an edit that leaves any other character empties the field.
class VerifyCodeFormatter final : public TextInputFormatter {
 public:
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;
};

// The progress step while a remote feature connects: a turning picture, a status text and, while
// the partner still has to accept the request, a countdown of 60 s with an optional field for a
// verification code and a link that cancels. The countdown starts once per view; it stops when
// the owner moves the state away from the waiting states and never starts again.
class PluginLoadingWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    PluginState state = PluginState::init;
    std::function<void()> onCancel;
    bool noCheckCode = false;
    bool needVerifyCode = false;
    std::function<void()> onTimeout;
    int verifyCodeTimes = 0;
    bool isFirstSeamless = false;
    bool isFastCodeProject = false;
    std::function<void(const QString& code)> onVerifyCode;
  };

  static constexpr int kWaitSeconds = 60;

  explicit PluginLoadingWidget(Inputs inputs, QWidget* parent = nullptr);
  ~PluginLoadingWidget() override;

  // The owner's rebuild with new inputs; the countdown and the typed code stay.
  void setInputs(Inputs inputs);
  const Inputs& inputs() const { return _inputs; }

  int secondsLeft() const { return _secondsLeft; }
  bool countdownRunning() const;
  // The shown texts, for owners and tests.
  QString statusText() const;
  PluginTextField* codeField() const { return _codeField; }
  QLabel* cancelLink() const { return _cancel; }
  QWidget* picture() const { return _picture; }
  // The picture's turn, 0..1.
  double turn() const { return _turn; }

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool _isShowTimeLoading() const;
  void _evaluate();
  void _tick();
  void _submitCode(const QString& code);

  Inputs _inputs;
  int _secondsLeft = kWaitSeconds;
  bool _startTime = false;
  std::unique_ptr<vn::toolkit::Timer> _countdown;
  std::unique_ptr<vn::toolkit::Timer> _animation;
  double _turn = 0;
  QString _errorText;
  TextEditingController* _controller = nullptr;
  QWidget* _picture = nullptr;
  QLabel* _status = nullptr;
  PluginTextField* _codeField = nullptr;
  QLabel* _cancel = nullptr;

  Q_DISABLE_COPY_MOVE(PluginLoadingWidget)
};
