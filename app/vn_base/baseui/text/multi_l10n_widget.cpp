/*
 * Splits a template at its placeholders, turns the pieces into runs and hands them to a child
 * KitSpanText to draw. The view reports hover, press and tap by key: press and tap go to that
 * key's recognizer, hover goes straight to setHoveredKey(). A changed hovered or active key leads
 * back to redraw(), which splits the template again with the new colours. Widgets made for
 * components are kept between redraws until setOptions() brings new values.
 */
#include "multi_l10n_widget.h"

#include <QtCore/QEvent>

#include <algorithm>


#include "text/kit_span_text.h"

using namespace Qt::Literals::StringLiterals;

MultiL10nWidget::MultiL10nWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  _view = new KitSpanText({}, this);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // The view reports "no key" as an empty string; the members here hold it as std::nullopt.
  _view->onHoverKey = [this](const QString& key) {
    setHoveredKey(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
  };
  // A release arrives with an empty key, so its recognizer is found through _activeKey, which the
  // press set by way of onTapDown and setActiveKey().
  _view->onPressKey = [this](const QString& key) {
    if (!key.isEmpty()) {
      if (auto recognizer = _recognizers.value(key); recognizer && recognizer->onTapDown) recognizer->onTapDown();
      return;
    }
    if (_activeKey) {
      if (auto recognizer = _recognizers.value(*_activeKey); recognizer && recognizer->onTapUp) recognizer->onTapUp();
    }
  };
  // The handler runs from a local copy: it may call setOptions(), which empties or refills the
  // recognizer and would destroy the function while it runs.
  _view->onTapKey = [this](const QString& key) {
    const std::shared_ptr<MultiL10nTapRecognizer> recognizer = _recognizers.value(key);
    if (recognizer && recognizer->onTap) {
      const std::function<void()> tap = recognizer->onTap;
      tap();
    }
  };
  redraw();
}

// Recognizers are emptied as well as released, since a caller may still hold one from
// recognizerOf() or spans().
MultiL10nWidget::~MultiL10nWidget() {
  // Their handlers point into this widget.
  for (const std::shared_ptr<MultiL10nTapRecognizer>& recognizer : std::as_const(_recognizers)) *recognizer = {};
  _recognizers.clear();
}

void MultiL10nWidget::setOptions(Options options) {
  _options = std::move(options);
  for (auto it = _recognizers.begin(); it != _recognizers.end();) {
    if (_options.params.contains(it.key())) {
      ++it;
      continue;
    }
    *it.value() = {};
    it = _recognizers.erase(it);
  }
  // Has to come before redraw(), which builds the component widgets just while this is false.
  _componentsBuilt = false;
  redraw();
}

// The key match is lazy: "<?a?> and <?b?>" yields the keys a and b, where a greedy match would
// yield the single key "a?> and <?b".
const QRegularExpression& MultiL10nWidget::placeholderPattern() {
  // No line break of any kind inside a key, as the translations' own tooling reads them.
  static const QRegularExpression pattern(u"<\\?([^\\n\\r\\x{2028}\\x{2029}]+?)\\?>"_s);
  return pattern;
}

QList<MultiL10nSpan> MultiL10nWidget::buildSpanList(const std::optional<KitSpanStyle>& style,
                                                    const std::optional<KitSpanStyle>& paramStyle,
                                                    const QHash<QString, MultiL10nValue>& params, const QString& text,
                                                    const SpanHooks& hooks) {
  // `last` is the end of the template consumed so far. In "Hi <?n?>!" with n = "Bo" the match
  // spans 3 to 8, so the pieces are "Hi ", "Bo" and, from 8 on, "!".
  QList<MultiL10nSpan> spans;
  qsizetype last = 0;
  QRegularExpressionMatchIterator matches = placeholderPattern().globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    if (match.capturedStart() > last) {
      spans.append({.text = text.mid(last, match.capturedStart() - last), .style = style});
    }
    const QString key = match.captured(1);
    // A missing key gives a default-constructed variant, which holds std::monostate, so it falls
    // through the branches below without a check of its own.
    const MultiL10nValue value = params.value(key);
    if (const auto* words = std::get_if<QString>(&value)) {
      spans.append({.text = *words, .style = paramStyle});
    } else if (const auto* action = std::get_if<MultiL10nAction>(&value)) {
      // Pressed is tested before hovered, because a pressed key is normally under the pointer too.
      const QRgb rgb = hooks.activeKey == key    ? kActiveColor
                       : hooks.hoveredKey == key ? kHoverColor
                                                 : kActionColor;
      KitSpanStyle look = paramStyle.value_or(KitSpanStyle{});
      look.color = QColor::fromRgba(rgb);
      std::shared_ptr<MultiL10nTapRecognizer> recognizer =
          hooks.getRecognizer ? hooks.getRecognizer(key, *action) : std::make_shared<MultiL10nTapRecognizer>();
      recognizer->onTap = action->onTap;
      if (hooks.onActiveChange) {
        // Copied because the recognizer outlives `hooks`, which is a local of redraw() when the
        // widget calls this.
        const auto onActiveChange = hooks.onActiveChange;
        recognizer->onTapDown = [onActiveChange, key] { onActiveChange(key); };
        recognizer->onTapUp = [onActiveChange] { onActiveChange(std::nullopt); };
        recognizer->onTapCancel = [onActiveChange] { onActiveChange(std::nullopt); };
      }
      spans.append({.kind = MultiL10nSpan::Kind::action,
                    .text = action->text,
                    .style = look,
                    .key = key,
                    .recognizer = std::move(recognizer),
                    .reportsHover = bool(hooks.onHoverChange)});
    } else if (const auto* component = std::get_if<MultiL10nComponent>(&value); component && *component) {
      spans.append({.kind = MultiL10nSpan::Kind::component, .key = key, .component = *component});
    }
    // No value, or one of no known kind: the placeholder vanishes.
    last = match.capturedEnd();
  }
  if (last < text.size()) spans.append({.text = text.mid(last), .style = style});
  return spans;
}

std::shared_ptr<MultiL10nTapRecognizer> MultiL10nWidget::getRecognizer(const QString& key) {
  // operator[] inserts a null entry for a new key, and the reference lets the next line fill it in
  // place.
  std::shared_ptr<MultiL10nTapRecognizer>& recognizer = _recognizers[key];
  if (!recognizer) recognizer = std::make_shared<MultiL10nTapRecognizer>();
  return recognizer;
}

// Leaving is accepted at once; a key counts if one of the current pieces carries it and reports
// hover.
void MultiL10nWidget::setHoveredKey(const std::optional<QString>& key) {
  if (_hoveredKey == key) return;
  // Only actions that report the pointer mark it.
  bool reports = !key.has_value();
  for (const MultiL10nSpan& span : std::as_const(_spans)) reports = reports || (span.key == key && span.reportsHover);
  if (!reports) return;
  _hoveredKey = key;
  redraw();
}

void MultiL10nWidget::setActiveKey(const std::optional<QString>& key) {
  if (_activeKey == key) return;
  _activeKey = key;
  redraw();
}

void MultiL10nWidget::redraw() {
  bool hasAction = false;
  for (const MultiL10nValue& value : std::as_const(_options.params)) {
    hasAction = hasAction || std::holds_alternative<MultiL10nAction>(value);
  }
  SpanHooks hooks;
  // buildSpanList() reads the hooks for actions alone, so without an action they stay empty.
  if (hasAction) {
    hooks = {.hoveredKey = _hoveredKey,
             .activeKey = _activeKey,
             .getRecognizer = [this](const QString& key, const MultiL10nAction&) { return getRecognizer(key); },
             .onHoverChange = [this](const std::optional<QString>& key) { setHoveredKey(key); },
             .onActiveChange = [this](const std::optional<QString>& key) { setActiveKey(key); }};
  }
  _spans = buildSpanList(_options.style, _options.paramStyle, _options.params, _options.text, hooks);
  if (!_componentsBuilt) {
    // Built once per set of values and kept across redraws; the view deletes the ones it drops.
    _components.clear();
    // One entry per component piece, in order, even when the factory returns null. The loop below
    // counts the same pieces, so with A, null, C it places A and C and skips the middle one.
    for (const MultiL10nSpan& span : std::as_const(_spans)) {
      if (span.kind == MultiL10nSpan::Kind::component) _components.append(span.component());
    }
    _componentsBuilt = true;
  }
  QList<KitSpan> runs;
  int component = 0;
  for (const MultiL10nSpan& span : std::as_const(_spans)) {
    switch (span.kind) {
      case MultiL10nSpan::Kind::text:
        runs.append({.text = span.text, .style = span.style.value_or(KitSpanStyle{})});
        break;
      case MultiL10nSpan::Kind::action:
        runs.append({.text = span.text, .style = *span.style, .key = span.key});
        break;
      case MultiL10nSpan::Kind::component:
        if (component < _components.size() && _components[component]) runs.append({.widget = _components[component]});
        ++component;
        break;
    }
  }
  // Starts from the view's present options so that settings made through textView(), such as a
  // line limit, survive the redraw.
  KitSpanText::Options view = _view->options();
  view.spans = std::move(runs);
  _view->setOptions(std::move(view));
}

QSize MultiL10nWidget::sizeHint() const { return _view->sizeHint(); }

QSize MultiL10nWidget::minimumSizeHint() const { return _view->minimumSizeHint(); }

int MultiL10nWidget::heightForWidth(int width) const {
  // A layout asks at the width it has, even for a text held narrower than that.
  return _view->heightForWidth(std::min(width, maximumWidth()));
}

void MultiL10nWidget::resizeEvent(QResizeEvent*) { _view->setGeometry(rect()); }

// This widget has no layout, so Qt posts it a LayoutRequest when the view's size hint changes.
bool MultiL10nWidget::event(QEvent* event) {
  // The text's size changed: the owner's layout hears it from here.
  if (event->type() == QEvent::LayoutRequest) updateGeometry();
  return QWidget::event(event);
}
