/*
 * Parses one command line at a time for a client and answers it. The first blank separates the
 * word from the argument, paths are resolved against the client's current folder and then mapped
 * to real ones by the owner. Replies go out through add_reply as a code, a text and a line end;
 * LIST and RETR also start sending data once their first reply has gone.
 */
#include "vftpd_filesystem.h"

#include "vftpd_path.h"

#include "plinth/mem_alloctor.h"
#include "plinth/module_log.h"

#include <strings.h>

#include <cstdio>

namespace share_module {

namespace {

// The one answer for an unknown share, a missing file and a wrong kind of target, so a client
// cannot tell these cases apart.
constexpr const char* kNoSuchFile = "No such file or directory.";
constexpr const char* kNotSupported = "Command is not supported.";

bool same_word(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::string last_component(const std::string& virtualPath)
{
    const size_t slash = virtualPath.find_last_of('/');
    return slash == std::string::npos ? virtualPath : virtualPath.substr(slash + 1);
}

} // namespace

// The word is used for the log alone and is not part of the reply.
void vftpd_filesystem::handler::add_reply(const std::string& word, int code, const std::string& text)
{
    plinth::module_log(1, "[vftpd_filesystem::handler::add_reply:%u][%s] reply %d %s", client_id, word.c_str(),
                       code, text.c_str());
    const std::string line = std::to_string(code) + " " + text + "\r\n";
    owner_->send_reply(client_id, plinth::create_buffer(line.data(), static_cast<uint32_t>(line.size())));
}

std::string vftpd_filesystem::handler::resolve_path(const std::string& argument) const
{
    std::string a = owner_->to_local(argument);
    // A bare name is joined to the current folder: "sub" in "/docs" gives "/docs/sub", and ".."
    // gives "/docs/..", which normalizes to "/". An argument with a slash anywhere is not joined.
    // The ends_with check avoids a double slash at the root.
    if (a.find('/') == std::string::npos)
        a = cwd + (cwd.ends_with('/') ? "" : "/") + a;
    return normalize_virtual_path(a);
}

void vftpd_filesystem::handler::on_command(const char* line, uint32_t length)
{
    // The text need not end in a zero byte, and a null pointer counts as an empty line. No line
    // end is stripped, so the caller must pass the command without one: "PWD\r\n" would not match
    // "PWD".
    const std::string text(line ? line : "", line ? length : 0);
    const size_t blank = text.find(' ');
    const std::string word = text.substr(0, blank);
    const bool hasArgument = blank != std::string::npos;
    // Everything after the first blank is kept, so "RETR my file.txt" asks for "my file.txt". "CWD
    // " with nothing after the blank has an empty argument, which resolves to the current folder,
    // whereas plain "CWD" gets 502.
    const std::string argument = hasArgument ? text.substr(blank + 1) : std::string();

    if (same_word(word, "PWD")) {
        add_reply(word, 257, "\"" + owner_->to_display(cwd) + "\"");
    } else if (same_word(word, "LIST")) {
        add_reply(word, 150, "Data connection accepted; transfer starting.");
        // Any argument to LIST is ignored; the current folder is listed. The folder is mapped anew
        // each time, so a share removed meanwhile gives an empty listing.
        owner_->send_listing(client_id, owner_->map_path(cwd));
    } else if (same_word(word, "CWD") && hasArgument) {
        const std::string target = resolve_path(argument);
        if (owner_->is_directory(target)) {
            // Set only after the check, so a failed CWD leaves the client where it was.
            cwd = target;
            add_reply(word, 250, "Directory successfully changed.");
        } else {
            add_reply(word, 550, kNoSuchFile);
        }
    } else if (same_word(word, "SIZE") && hasArgument) {
        uint64_t size = 0;
        if (vftpd_filesystem::file_size(owner_->map_path(resolve_path(argument)), &size))
            add_reply(word, 213, std::to_string(size));
        else
            add_reply(word, 550, kNoSuchFile);
    } else if (same_word(word, "RETR") && hasArgument) {
        do_retr(word, argument);
    } else if (same_word(word, "OPTS") && hasArgument) {
        do_opts(word, argument);
    } else {
        // Also CWD, SIZE, RETR and OPTS without any argument.
        add_reply(word, 502, kNotSupported);
    }
}

void vftpd_filesystem::handler::do_retr(const std::string& word, const std::string& argument)
{
    const std::string target = resolve_path(argument);
    const std::string real = owner_->map_path(target);
    uint64_t size = 0;
    if (!vftpd_filesystem::file_size(real, &size)) {
        add_reply(word, 550, kNoSuchFile);
        return;
    }
    // With nothing to send, both the opening and the closing reply go out here and no transfer is
    // created.
    if (size == 0) {
        add_reply(word, 125, "Data connection already open; Transfer starting.");
        add_reply(word, 226, "Transfer complete.");
        return;
    }
    char text[10241];
    // A very long name is cut to fit the buffer, and the byte count after it is then lost from the
    // reply. The transfer is not affected, since it uses the real path.
    std::snprintf(text, sizeof text, "Opening BINARY mode data connection for %s (%llu bytes)",
                  owner_->to_display(last_component(target)).c_str(), static_cast<unsigned long long>(size));
    // The reply must go first: once send_file has run, the reactor may send a chunk at any moment.
    // The size read above serves the reply, and the file can still vanish before it is read.
    add_reply(word, 150, text);
    owner_->send_file(client_id, real);
}

void vftpd_filesystem::handler::do_opts(const std::string& word, const std::string& argument)
{
    const size_t blank = argument.find(' ');
    if (blank == std::string::npos) {
        add_reply(word, 502, kNotSupported);
        return;
    }
    const std::string option = argument.substr(0, blank);
    // The value is the whole remainder, so "UTF8 ON" matches but "UTF8 ON x" gets 502.
    const std::string value = argument.substr(blank + 1);
    if (same_word(option, "utf8") && same_word(value, "on")) {
        // Stored on the owner and not per client, so the last client to send the option decides.
        owner_->utf8 = true;
        add_reply(word, 200, "Always in UTF8 mode.");
    } else if (same_word(option, "utf8") && same_word(value, "off")) {
        owner_->utf8 = false;
        add_reply(word, 200, "Change to ASCII mode.");
    } else {
        add_reply(word, 502, kNotSupported);
    }
}

} // namespace share_module
