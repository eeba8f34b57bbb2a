#pragma once

#include <QtCore/QString>

#include <optional>

// FileTransferState, by whose index the queue sorts (transferring first): the kit's transfer
// glyphs show it too and the kit may not reach up here, so its one definition is the kit's.
#include "hover/file_transfer_state.h"

// The enums of the transfer feature. The indexes of FileTransferType, FileTransferState and
// FileTransferSourceType are written to the records and compared, so their order is fixed.
enum class FileTransferType { upload = 0, download = 1 };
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
enum class FileOperateErrorType { createFolderFailed, pathIsNotValid, renameFailed };
// Which list the flash-transfer history shows.
enum class FileTransferInfoType { waiting, completed };

// "FileTransferState.paused" and the like, as log lines write them; "null" for none.
QString toString(FileTransferType value);
QString toString(FileTransferState value);
QString toString(FileTransferSourceType value);
QString toString(const std::optional<FileTransferState>& value);
QString toString(const std::optional<FileTransferType>& value);

inline int indexOf(FileTransferState state) { return static_cast<int>(state); }
