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
  explicit NabbitDirCleanupFailedException(const std::string& message = "Failed to clear Nabbit directory")
      : std::runtime_error("NabbitDirCleanupFailedException: " + message), _message(message) {}
  const std::string& message() const { return _message; }

 private:
  std::string _message;
};

// The user cancelled the agent's download.
class NabbitUserCancelException : public std::runtime_error {
 public:
  NabbitUserCancelException() : std::runtime_error("User cancelled download") {}
};

// The unpacking program could not be started (not on PATH).
class NabbitProgramMissingException : public std::runtime_error {
 public:
  explicit NabbitProgramMissingException(const std::string& what) : std::runtime_error(what) {}
};

// A failure of one of the agent's own steps; its text is what the log and the toast show.
class NabbitException : public std::runtime_error {
 public:
  explicit NabbitException(const std::string& what) : std::runtime_error(what) {}
};
