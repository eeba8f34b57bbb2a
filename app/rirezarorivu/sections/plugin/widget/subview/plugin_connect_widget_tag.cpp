#include "plugin_connect_widget_tag.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTabWidth = 200;
constexpr int kBarHeight = 40;
constexpr int kIndicatorInset = 72;

class TagBar final : public QWidget {
 public:
  TagBar(PluginConnectWidgetTag* owner, const QStringList* labels, const int* index,
         const PluginConnectWidgetTag::Options* options)
      : QWidget(owner), _owner(owner), _labels(labels), _index(index), _options(options) {
    setFixedHeight(kBarHeight);
    setObjectName(u"pluginConnectTagBar"_s);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int total = kTabWidth * int(_labels->size());
    const int left = (width() - total) / 2;
    painter.fillRect(QRect(left, height() - 1, total, 1), _options->dividerColor);
    painter.setFont(vn::kit::font(this, 14));
    for (int i = 0; i < _labels->size(); ++i) {
      const QRect tab(left + i * kTabWidth, 0, kTabWidth, height() - 2);
      painter.setPen(i == *_index ? _options->selectedColor : _options->unselectedColor);
      painter.drawText(tab, Qt::AlignCenter, _labels->at(i));
      if (i == *_index) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(_options->selectedColor);
        painter.drawRoundedRect(QRectF(tab.left() + kIndicatorInset, height() - 2, kTabWidth - 2 * kIndicatorInset, 2),
                                1, 1);
      }
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const int total = kTabWidth * int(_labels->size());
    const int left = (width() - total) / 2;
    const int x = int(event->position().x()) - left;
    if (x >= 0 && x < total) _owner->tapTab(x / kTabWidth);
  }

 private:
  PluginConnectWidgetTag* _owner;
  const QStringList* _labels;
  const int* _index;
  const PluginConnectWidgetTag::Options* _options;
};

}  // namespace

PluginConnectWidgetTag::PluginConnectWidgetTag(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"pluginConnectWidgetTag"_s);
  if (_options.tabs.isEmpty()) {
    for (const QString& name : {u"Tag 1"_s, u"Tag 2"_s}) {
      auto* placeholder = new QLabel(name + u" Content"_s);
      placeholder->setAlignment(Qt::AlignCenter);
      _options.tabs.append({name, placeholder});
    }
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addSpacing(int(_options.topSpacing));
  _bar = new TagBar(this, &_labels, &_index, &_options);
  column->addWidget(_bar);
  _views = new QStackedWidget(this);
  column->addWidget(_views, 1);
  for (const auto& [label, view] : std::as_const(_options.tabs)) {
    _labels.append(label);
    _views->addWidget(view);
  }
  _index = std::clamp(_options.currentIndex, 0, int(_labels.size()) - 1);
  _lastReportedTabIndex = _options.currentIndex;
  _views->setCurrentIndex(_index);
}

PluginConnectWidgetTag::~PluginConnectWidgetTag() = default;

QWidget* PluginConnectWidgetTag::view(int index) const { return _views->widget(index); }

void PluginConnectWidgetTag::tapTab(int index) {
  if (_options.enableTap && !_options.enableTap()) return;
  select(index);
}

void PluginConnectWidgetTag::swipeTo(int index) { select(index); }

void PluginConnectWidgetTag::select(int index) {
  if (index < 0 || index >= _labels.size()) return;
  _index = index;
  _views->setCurrentIndex(index);
  _bar->update();
  if (index != _lastReportedTabIndex) {
    _lastReportedTabIndex = index;
    if (_options.onTagChanged) _options.onTagChanged(index);
  }
}
