#pragma once

#include "multi_window.h"

// The error answer of a session window to a forwarded tool command: thrown by the handler, it
// reaches the sending engine as an error answer with this message, never as a result.
class SubResponseException final : public vn::toolkit::WindowAnswerError {
 public:
  using vn::toolkit::WindowAnswerError::WindowAnswerError;
};
