#pragma once
// The channel handler behind the module object: reads messages on the core's
// thread, hands commands to the file server and writes its packets back.

#include "plugin_interfaces.h"

#include "message_separation.h"
#include "receive_messages.h"
#include "vftpd_filesystem.h"

#include "plinth/crt_section.h"
#include "plinth/ref_obj.h"

namespace share_module {

class FolderShareRemotePluginRaw final : public IPluginRaw,
                                         public plinth::CReference,
                                         public CMessageSeparation,
                                         public vftpd_filesystem::ilistener {
public:
    FolderShareRemotePluginRaw() = default;

    int AutoConfig() override { return 0; }
    int AttachChannel(IRawChannel* channel) override;
    int RunChannel() override;
    int StopChannel() override;

    const MessageMapEntry* GetMessageMap() override;
    bool CallEntry(uint64_t index, const uint8_t* body, uint64_t length, plinth::IBuffer* buffer) override;
    bool Receive(const uint8_t* message, uint64_t length, plinth::IBuffer* buffer) override;

    void on_send(uint32_t clientId, uint8_t type, plinth::CRefObj<plinth::IBuffer> data, uint32_t sequence,
                 bool last) override;

    vftpd_filesystem& filesystem() { return filesystem_; }
    // Longest message body accepted from the far side.
    void SetMaxMessageBody(uint64_t bytes) { maxBody_ = bytes; }

    bool OnFwCmd(const uint8_t* body, uint64_t length, plinth::IBuffer* buffer);
    bool OnClientConnected(const uint8_t* body, uint64_t length, plinth::IBuffer* buffer);
    bool OnClientDisconnected(const uint8_t* body, uint64_t length, plinth::IBuffer* buffer);
    bool OnDataAck(const uint8_t* body, uint64_t length, plinth::IBuffer* buffer);

private:
    ~FolderShareRemotePluginRaw() override;

    plinth::CCrtSection channelLock_; // the worker writes while the core may re-attach
    plinth::CRefObj<IRawChannel> channel_;
    plinth::CRefObj<plinth::IMemAlloctor> allocator_;
    uint64_t maxBody_ = kDefaultMaxBody;
    vftpd_filesystem filesystem_;
};

} // namespace share_module
