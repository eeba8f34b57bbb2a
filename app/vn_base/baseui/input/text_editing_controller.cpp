#include "text_editing_controller.h"

TextEditingController::TextEditingController(QString text, QObject* parent) : QObject(parent) {
  _value.text = std::move(text);
}

TextEditingController::~TextEditingController() = default;

void TextEditingController::setValue(TextEditingValue value) {
  if (value == _value) return;
  _value = std::move(value);
  Q_EMIT changed();
}

void TextEditingController::setText(QString text) {
  TextEditingValue value;
  value.text = std::move(text);
  setValue(std::move(value));
}
