#pragma once

// Where one transfer of the file transfer engine stands; the transfer history shows it as a glyph.
// The transfer records store its index and the queue sorts by it: the order is fixed.
enum class FileTransferState { transferring = 0, waiting = 1, paused = 2, transferred = 3, canceled = 4, failed = 5 };
