#pragma once

#include <QtWidgets/QWidget>

class GlyphIcon;

enum class PexaHintType { success, warning, error };

// A small card that states one line of status: the type's glyph, then the caller's content,
// which may shrink. Rounded, on the card background with its border and a soft shadow.
class PexaHint final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRadius = 6;
  static constexpr int kPaddingX = 12;
  static constexpr int kPaddingY = 6;
  static constexpr int kMaxWidth = 592;
  static constexpr int kMinHeight = 28;
  static constexpr int kIconSize = 20;

  // Takes over `content`.
  PexaHint(PexaHintType type, QWidget* content, QWidget* parent = nullptr);
  ~PexaHint() override;

  PexaHintType type() const { return _type; }
  GlyphIcon* icon() const { return _icon; }
  QWidget* content() const { return _content; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  PexaHintType _type;
  GlyphIcon* _icon = nullptr;
  QWidget* _content = nullptr;

  Q_DISABLE_COPY_MOVE(PexaHint)
};
