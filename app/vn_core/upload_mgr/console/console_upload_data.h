#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <vector>

// The error part of an upload answer, as it crosses windows.
struct ConsoleUploadError {
  std::optional<int> code;
  QString message;
};

// The server's answer to an upload, or the error that took its place. Listeners are told after
// every update.
class ConsoleUploadData {
 public:
  std::optional<QString> name;
  std::optional<QString> type;
  std::optional<QString> file_name;
  std::optional<QString> download_url;
  std::optional<ConsoleUploadError> error;

  void addListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }

  // "error" holding both "code" and "message" becomes the error; then the four texts (a value of
  // another type reads as none).
  void updateFromJson(const QCborMap& map);
  void setError(ConsoleUploadError value);
  // "file_name", "type", "download_url", "name", and "error" {"code" (-1 without one),
  // "message"} when there is an error.
  QCborMap toJson() const;

 private:
  void notify() const;
  std::vector<std::function<void()>> _listeners;
};
