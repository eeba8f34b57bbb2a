#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "text/kit_span_style.h"

class KitSpanText;

// Words shown in place of a placeholder; pressing them runs onTap (none: they only change colour).
struct MultiL10nAction {
  QString text;
  std::function<void()> onTap;
};

// A component in place of a placeholder, built for each place the placeholder takes.
using MultiL10nComponent = std::function<QWidget*()>;

// A placeholder's value: a text, an action or a component. std::monostate stands for a value of
// any other kind, which vanishes like a missing one.
using MultiL10nValue = std::variant<std::monostate, QString, MultiL10nAction, MultiL10nComponent>;

// The press handling of one key's action, shared by every place the key takes in the template.
class MultiL10nTapRecognizer final {
 public:
  std::function<void()> onTap;
  std::function<void()> onTapDown;
  std::function<void()> onTapUp;
  std::function<void()> onTapCancel;
};

// One piece of a split template.
struct MultiL10nSpan {
  enum class Kind { text, action, component };
  Kind kind = Kind::text;
  // The words of a text or an action.
  QString text;
  // None: the surrounding style.
  std::optional<KitSpanStyle> style;
  // The placeholder's key (actions and components).
  QString key;
  std::shared_ptr<MultiL10nTapRecognizer> recognizer;
  MultiL10nComponent component;
  // The action reports the pointer entering and leaving it.
  bool reportsHover = false;
};

// A translated template with named placeholders, "<?key?>", turned into one rich text: text values
// in `paramStyle`, actions as words in the brand blue (lighter under the pointer, darker while
// pressed, in every theme) that run their action, components in the line. A placeholder without a
// value vanishes with its marks. The marks need at least one character between them on one line;
// anything else stays as written.
class MultiL10nWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    QHash<QString, MultiL10nValue> params;
    std::optional<KitSpanStyle> style;
    std::optional<KitSpanStyle> paramStyle;
  };

  // What the pointer marks and how recognizers are kept; without them every action gets a new
  // recognizer and no hover or press reports.
  struct SpanHooks {
    std::optional<QString> hoveredKey;
    std::optional<QString> activeKey;
    std::function<std::shared_ptr<MultiL10nTapRecognizer>(const QString& key, const MultiL10nAction& action)>
        getRecognizer;
    std::function<void(const std::optional<QString>& key)> onHoverChange;
    std::function<void(const std::optional<QString>& key)> onActiveChange;
  };

  static constexpr QRgb kActionColor = 0xFF3773F5;
  static constexpr QRgb kHoverColor = 0xFF5991F7;
  static constexpr QRgb kActiveColor = 0xFF2252CB;

  explicit MultiL10nWidget(Options options, QWidget* parent = nullptr);
  ~MultiL10nWidget() override;

  const Options& options() const { return _options; }
  // New template or values; the recognizers of keys no longer in `params` are dropped.
  void setOptions(Options options);

  // The template split into pieces, left to right.
  static QList<MultiL10nSpan> buildSpanList(const std::optional<KitSpanStyle>& style,
                                            const std::optional<KitSpanStyle>& paramStyle,
                                            const QHash<QString, MultiL10nValue>& params, const QString& text,
                                            const SpanHooks& hooks = {});
  // "<?" + key + "?>": the shortest key of at least one character, without line breaks.
  static const QRegularExpression& placeholderPattern();

  const std::optional<QString>& hoveredKey() const { return _hoveredKey; }
  const std::optional<QString>& activeKey() const { return _activeKey; }
  // The pieces drawn now.
  const QList<MultiL10nSpan>& spans() const { return _spans; }
  int recognizerCount() const { return int(_recognizers.size()); }
  std::shared_ptr<MultiL10nTapRecognizer> recognizerOf(const QString& key) const { return _recognizers.value(key); }
  KitSpanText* textView() const { return _view; }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void redraw();
  std::shared_ptr<MultiL10nTapRecognizer> getRecognizer(const QString& key);
  void setHoveredKey(const std::optional<QString>& key);
  void setActiveKey(const std::optional<QString>& key);

  Options _options;
  KitSpanText* _view = nullptr;
  QList<MultiL10nSpan> _spans;
  std::optional<QString> _hoveredKey;
  std::optional<QString> _activeKey;
  QHash<QString, std::shared_ptr<MultiL10nTapRecognizer>> _recognizers;
  // The components built for the current values, in the order they appear.
  QList<QPointer<QWidget>> _components;
  bool _componentsBuilt = false;

  Q_DISABLE_COPY_MOVE(MultiL10nWidget)
};
