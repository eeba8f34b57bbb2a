#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class GlyphIcon;
class PexaCheckbox;
class QLabel;

// The warning line of a notice: an orange warning icon and one line of text on a tinted ground;
// without a text, the advice to use the daily code.
class UbwConnectGroupBadgeRiskWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kIconColor = 0xFFFF7D00;

  explicit UbwConnectGroupBadgeRiskWidget(std::optional<QString> riskText = std::nullopt, QWidget* parent = nullptr);

  QString text() const;
  GlyphIcon* icon() const { return _icon; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void retranslate();

  std::optional<QString> _riskText;
  GlyphIcon* _icon = nullptr;
  QLabel* _label = nullptr;
};

// The permission line: keyboard and mouse, clipboard and file transfer as check boxes. A change
// acts only when the mouse helper says the local mouse is in use; no answer drops it, a failing
// helper lets it act.
class UbwCheckBoxBadgeWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool hasKeyMouse = false;
    bool hasClip = false;
    bool hasTranFile = false;
    bool clipDisabled = false;
    bool fileDisabled = false;
    std::function<void(bool)> onKeyMouseChanged;
    std::function<void(bool)> onClipChanged;
    std::function<void(bool)> onFileChanged;
  };

  explicit UbwCheckBoxBadgeWidget(Options options, QWidget* parent = nullptr);

  // The owner shows new rights by giving the line new options.
  void setOptions(Options options);
  PexaCheckbox* keyMouseBox() const { return _keyMouse; }
  PexaCheckbox* clipBox() const { return _clip; }
  PexaCheckbox* fileBox() const { return _file; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  enum class Box { keyMouse, clip, file };
  void apply();
  void change(Box box);

  Options _options;
  PexaCheckbox* _keyMouse = nullptr;
  PexaCheckbox* _clip = nullptr;
  PexaCheckbox* _file = nullptr;
};
