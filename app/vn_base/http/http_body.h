#pragma once

#include <QtCore/QCborValue>

#include <optional>

#include "pexa_form_data.h"

// A request body: a text, a map or a list (QCborValue; undefined means no body), or multipart
// form data.
struct HttpBody {
  HttpBody() = default;
  HttpBody(QCborValue v) : value(std::move(v)) {}  // NOLINT: a body is naturally written as a value
  HttpBody(PexaFormData f) : form(std::move(f)) {}  // NOLINT

  bool isNone() const { return !form && (value.isUndefined() || value.isNull()); }

  QCborValue value{QCborValue::Undefined};
  std::optional<PexaFormData> form;
};
