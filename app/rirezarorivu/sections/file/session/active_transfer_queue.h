#pragma once

class TransferQueue;

// The transfer queue of the file session assembled last in this window engine, or null; what the
// window's quit question reads when a file session window closes.
TransferQueue* activeTransferQueue();
void setActiveTransferQueue(TransferQueue* queue);
// Clears it only when it is still `queue`.
void clearActiveTransferQueue(const TransferQueue* queue);

// The current item of the active queue is being transferred (a paused or waiting one is not).
bool isActiveFileTransferring();
// Makes the quit question of a file session window ask the active queue; idempotent.
void installFileTransferringHook();
