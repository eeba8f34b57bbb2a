/*
 * Builds a centred column of a picture, a message and, for the operation type, a text button. All
 * of it is put together once in the constructor, and the layout does the positioning from then on.
 */
#include "stack_page/pexa_empty_widget.h"

#include <QtWidgets/QVBoxLayout>

#include "icon/glyph_icon.h"
#include "k_color.h"
#include "kit/kit_interaction.h"
#include "kit/kit_text.h"

namespace {

// A text button without any press or hover highlight.
class EmptyTextButton final : public QWidget {
 public:
  EmptyTextButton(const QString& text, std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    // Lets the button take focus by Tab as well as by click, which activation by the Return key
    // depends on.
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 0);
    auto* label = new vn::kit::KitText(
        {.text = text, .style = {.size = 12, .color = QColor::fromRgba(KColor::kBlue)}, .wrap = false}, this);
    // Without this the label would be the target of the mouse events; now they reach the button
    // around it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(label);
    auto* interaction = new vn::kit::KitInteraction(this, {.takesTaps = true, .activateOnReturn = true});
    interaction->onTap = std::move(onTap);
  }
};

}  // namespace

PexaEmptyWidget::PexaEmptyWidget(Options options, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Shares the spare height equally with the stretch at the end, which keeps the content in the
  // middle.
  column->addStretch(1);
  QWidget* icon = options.icon != nullptr
                      ? options.icon
                      : new GlyphIcon({.icon = PexaIconData(0xE6D2, PexaIconData::pexaColorIconFamily()), .size = 100},
                                      this);
  // Adding the icon to the layout also makes it a child of this widget, so a picture passed in is
  // owned from here on.
  column->addWidget(icon, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  _message = new vn::kit::KitText({.text = options.text,
                                   .style = {.size = 12, .color = options.textColor.value_or(QColor::fromRgba(0xFF8B8C92)),
                                             .weight = QFont::Normal},
                                   .alignment = Qt::AlignCenter},
                                  this);
  column->addWidget(_message, 0, Qt::AlignHCenter);
  if (options.type == PexaEmptyType::operation) {
    column->addSpacing(20);
    // A missing label gives a button with empty text. For the plain type this branch is skipped
    // and button() stays null.
    _button = new EmptyTextButton(options.buttonText.value_or(QString()), std::move(options.onTap), this);
    column->addWidget(_button, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
}

PexaEmptyWidget::~PexaEmptyWidget() = default;
