/*
 * Ties together the clients, the shares and the running transfers of one server. A command goes to
 * the handler of its client, which keeps the current folder and calls back into the server for
 * paths and sending. Replies and listings go out on the thread that brought the command, while
 * file chunks need the reactor to be running and are paced by data_ack. Two locks guard the
 * tables, one for clients and shares and one for transfers.
 */
#pragma once
// A socket-less, read-only FTP-style server over the shared folders. Commands
// come in through `client_command`; replies, listings and file chunks leave
// through the installed packet sink.

#include "vftpd_sendfile_object.h"

#include "plinth/buffer.h"
#include "plinth/crt_section.h"
#include "plinth/ref_obj.h"
#include "tidestream/reactor.h"

#include <cstdint>
#include <atomic>
#include <map>
#include <string>

namespace share_module {

// Sent as the packet's type byte, so the numbers are part of the protocol with the receiver.
enum FolderSharePacketType : uint8_t { Reply = 0, ListData = 3, FileData = 4 };

class vftpd_filesystem {
public:
    class ilistener {
    public:
        virtual ~ilistener() = default;
        // data may be null, as for an empty listing. sequence is 0 for replies and the transfer id
        // for listings and file data, so all chunks of one file share it. Calls can come from the
        // reactor while a command is being answered on another thread, so an implementation needs
        // its own locking.
        virtual void on_send(uint32_t clientId, uint8_t type, plinth::CRefObj<plinth::IBuffer> data,
                             uint32_t sequence, bool last) = 0;
    };

    // Counted by reference, with a private destructor so that it cannot be deleted directly or put
    // on the stack. The owner is a plain pointer, so no command may run on a handler once the
    // server is gone.
    class handler final : public plinth::CReference {
    public:
        handler(uint32_t clientId, vftpd_filesystem* owner) : client_id(clientId), owner_(owner) {}
        void on_command(const char* line, uint32_t length);

        const uint32_t client_id;
        // A virtual path starting with "/", changed by CWD after the target proved to be a folder.
        // It has no lock, so the commands of one client must come one after another.
        std::string cwd = "/";

    private:
        ~handler() override = default;
        void add_reply(const std::string& word, int code, const std::string& text);
        void do_retr(const std::string& word, const std::string& argument);
        void do_opts(const std::string& word, const std::string& argument);
        std::string resolve_path(const std::string& argument) const;
        vftpd_filesystem* owner_;
    };

    vftpd_filesystem();
    ~vftpd_filesystem();
    vftpd_filesystem(const vftpd_filesystem&) = delete;
    vftpd_filesystem& operator=(const vftpd_filesystem&) = delete;

    bool add_share(const std::string& name, const std::string& path, bool replace);
    bool remove_share(const std::string& name);
    void client_connected(uint32_t clientId);
    void client_disconnected(uint32_t clientId);
    void client_command(uint32_t clientId, const char* text, uint32_t length);
    void set_listener(ilistener* sink);

    void send_reply(uint32_t clientId, plinth::CRefObj<plinth::IBuffer> text);
    void send_listing(uint32_t clientId, const std::string& realPath);
    void send_file(uint32_t clientId, const std::string& realPath);
    // The transfer is found by its id alone; an unknown id changes nothing. count is in bytes.
    void data_ack(uint32_t clientId, uint32_t transferId, uint32_t count);
    void send_data(uint32_t clientId, uint32_t transferId, plinth::CRefObj<plinth::IBuffer> chunk, bool last);

    // Empty when the virtual path names nothing or leaves its share.
    std::string map_path(const std::string& virtualPath);
    // True for the virtual root even when there are no shares.
    bool is_directory(const std::string& virtualPath);
    // False for a path that cannot be opened as a file (also a folder).
    static bool file_size(const std::string& realPath, uint64_t* size);

    std::string to_local(const std::string& text) const;
    std::string to_display(const std::string& text) const;

    // The constructor does not start the reactor; the user of the class does so through this. The
    // destructor stops it.
    tidestream::CReactor& reactor() { return reactor_; }
    size_t transfer_count();

private:
    plinth::CRefObj<handler> find_client(uint32_t clientId);
    plinth::CRefObj<plinth::IBuffer> list_shares();
    static plinth::CRefObj<plinth::IBuffer> list_folder(const std::string& realPath);
    void send_step(plinth::CRefObj<vftpd_sendfile_object> transfer);
    void schedule_step(const plinth::CRefObj<vftpd_sendfile_object>& transfer);
    static plinth::CRefObj<plinth::IBuffer> read_chunk(vftpd_sendfile_object& transfer, bool* last);

    friend class handler;

    tidestream::CReactor reactor_;
    plinth::CCrtSection tables_lock;
    std::map<uint32_t, plinth::CRefObj<handler>> clients;
    // Virtual name with its leading slash to real folder, such as "/docs". The map's order is the
    // order of the root listing.
    std::map<std::string, std::string> shares;
    std::atomic<ilistener*> listener{nullptr}; // swapped by the core while the worker sends
    // Raised before each use, so the first id given out is 2 and 0 stays free for replies.
    uint32_t next_transfer_id = 1;
    bool utf8 = true;
    plinth::CCrtSection transfers_lock;
    std::map<uint32_t, plinth::CRefObj<vftpd_sendfile_object>> transfers;
};

} // namespace share_module
