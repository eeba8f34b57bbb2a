#pragma once

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class PexaButton;

// The alert card of bottom sheets: full width, 20-pixel rounded top corners meeting the sheet's
// bottom edge squarely, a bold title, a text body and centred buttons up to 320 wide each. A
// button is shown when it has a label; pressing it calls its action and closes nothing.
class AppAlertDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButtonMaxWidth = 320;

  struct Options {
    std::optional<QString> title;
    std::optional<QString> content;
    std::optional<QString> cancelText;
    std::optional<QString> sureText;
    std::function<void()> cancelCallback;
    std::function<void()> sureCallback;
    // Taken over; each replaces its part.
    QWidget* headerWidget = nullptr;
    QWidget* bodyWidget = nullptr;
    QWidget* footWidget = nullptr;
    // Replaces title, body and buttons together.
    QWidget* customContent = nullptr;
    // Below the buttons.
    QWidget* bottomExtra = nullptr;
    // None: 16 left and right, 0 above, 16 below (desktop windows have no bottom safe area).
    std::optional<QMargins> padding;
  };

  explicit AppAlertDialog(Options options, QWidget* parent = nullptr);
  ~AppAlertDialog() override;

  const Options& options() const { return _options; }
  PexaButton* cancelButton() const { return _cancel; }
  PexaButton* sureButton() const { return _sure; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* buttonRow();

  Options _options;
  PexaButton* _cancel = nullptr;
  PexaButton* _sure = nullptr;

  Q_DISABLE_COPY_MOVE(AppAlertDialog)
};
