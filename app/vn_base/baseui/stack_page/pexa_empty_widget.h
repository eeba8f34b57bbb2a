#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class PexaButton;

// What an empty list shows: a picture and the message (plain), and a text button (operation).
enum class PexaEmptyType { plain, operation };

// The placeholder where a list has nothing to show, centred in all the room it gets.
class PexaEmptyWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaEmptyType type = PexaEmptyType::plain;
    QString text;
    // None: 0xFF8B8C92, the light theme's faintest text.
    std::optional<QColor> textColor;
    // Taken over; none: the colour picture 0xE6D2 at 100.
    QWidget* icon = nullptr;
    // The button's label and action (operation only).
    std::optional<QString> buttonText;
    std::function<void()> onTap;
  };

  explicit PexaEmptyWidget(Options options, QWidget* parent = nullptr);
  ~PexaEmptyWidget() override;

  // None for plain.
  QWidget* button() const { return _button; }
  QWidget* message() const { return _message; }

 private:
  QWidget* _button = nullptr;
  QWidget* _message = nullptr;

  Q_DISABLE_COPY_MOVE(PexaEmptyWidget)
};
