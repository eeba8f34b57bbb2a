#pragma once

// Common base of every listener that the core's messages are routed to.
class BaseListener {
 public:
  virtual ~BaseListener() = default;
};
