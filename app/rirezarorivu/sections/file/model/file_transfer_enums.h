#pragma once

#include <QtCore/QString>

#include <optional>

// The enums of the transfer feature. The indexes of the first three are written to the records
// and compared, so their order is fixed.
enum class FileTransferType { upload = 0, download = 1 };
// The queue sorts by this index.
enum class FileTransferState { transferring = 0, waiting = 1, paused = 2, transferred = 3, canceled = 4, failed = 5 };
enum class FileTransferSourceType {
  remoteFile = 0,
  flashTransfer = 1,
  remoteFileToFlashTransfer = 2,
  flashTransferToRemoteFile = 3,
};
enum class FileConflictType { transferListConflict, sendConflict, renameConflict };
enum class SendConflictType { overwrite, resumeTransfer };
enum class FileOperationType { send, rename };
enum class ConfirmKind { overwrite, skipOrCancel, delete_ };
enum class FileOperateConfirmType { isNameExist };
enum class FileOperateErrorType { createFolderFailed, pathIsNotValid };
// Which list the flash-transfer history shows.
enum class FileTransferInfoType { waiting, completed };

// "FileTransferState.paused" and the like, as log lines write them; "null" for none.
QString toString(FileTransferType value);
QString toString(FileTransferState value);
QString toString(FileTransferSourceType value);
QString toString(const std::optional<FileTransferState>& value);
QString toString(const std::optional<FileTransferType>& value);

inline int indexOf(FileTransferState state) { return static_cast<int>(state); }
