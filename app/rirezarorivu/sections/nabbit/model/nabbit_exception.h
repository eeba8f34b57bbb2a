#pragma once

#include <stdexcept>
#include <string>

// The agent refused the link's upgrade with 401: its token is not the one of its start.
class NabbitWebSocketAuthException : public std::runtime_error {
 public:
  NabbitWebSocketAuthException() : std::runtime_error("401 Unauthorized") {}
};

// The agent's program folder could not be removed (a file of it is in use).
class NabbitDirCleanupFailedException : public std::runtime_error {
 public:
  explicit NabbitDirCleanupFailedException(const std::string& what) : std::runtime_error(what) {}
};

// A failure of one of the agent's own steps; its text is what the log and the toast show.
class NabbitException : public std::runtime_error {
 public:
  explicit NabbitException(const std::string& what) : std::runtime_error(what) {}
};
