#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class PexaAlertDialog;

// A one-button alert of a fixed width for callers that want a single component: the standard
// alert dialog, 400 wide unless the caller names another width, with its close glyph, built from the few parameters below. It takes no
// cancel label, so only the sure button can show.
class UnifiedAlertDialog final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QPointer<QWidget> context;
    std::optional<QString> title;
    std::optional<QString> content;
    std::optional<QString> sureText;
    std::function<void()> sureCallback;
    std::function<void()> closeCallback;
    QWidget* bodyWidget = nullptr;
    bool showFooter = true;
    bool showCancelBtn = true;
    // Carried for the caller.
    std::optional<double> height;
    // The card's width, kWidth unless given.
    std::optional<double> width;
  };

  static constexpr double kWidth = 400;

  explicit UnifiedAlertDialog(Options options, QWidget* parent = nullptr);
  ~UnifiedAlertDialog() override;

  PexaAlertDialog* dialog() const { return _dialog; }
  double dialogWidth() const { return _width; }
  std::optional<double> dialogHeight() const { return _height; }

 private:
  PexaAlertDialog* _dialog = nullptr;
  std::optional<double> _height;
  double _width = kWidth;

  Q_DISABLE_COPY_MOVE(UnifiedAlertDialog)
};
