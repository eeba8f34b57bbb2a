#include "file_transfer_enums.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

QString toString(FileTransferType value) {
  return value == FileTransferType::upload ? u"FileTransferType.upload"_s : u"FileTransferType.download"_s;
}

QString toString(FileTransferState value) {
  static const std::array<QString, 6> kNames = {u"transferring"_s, u"waiting"_s,  u"paused"_s,
                                                u"transferred"_s,  u"canceled"_s, u"failed"_s};
  return u"FileTransferState."_s + kNames.at(static_cast<std::size_t>(value));
}

QString toString(FileTransferSourceType value) {
  static const std::array<QString, 4> kNames = {u"remoteFile"_s, u"flashTransfer"_s, u"remoteFileToFlashTransfer"_s,
                                                u"flashTransferToRemoteFile"_s};
  return u"FileTransferSourceType."_s + kNames.at(static_cast<std::size_t>(value));
}

QString toString(const std::optional<FileTransferState>& value) { return value ? toString(*value) : u"null"_s; }

QString toString(const std::optional<FileTransferType>& value) { return value ? toString(*value) : u"null"_s; }
