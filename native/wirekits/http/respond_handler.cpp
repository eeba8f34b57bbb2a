/*
 * Splits the status line at spaces, keeping the first word as the version and the leading digits
 * of the second as the status.
 */
#include "http/respond_handler.h"

#include <vector>

namespace http {

bool CRespondHandler::on_status_line(const char* text, std::size_t length, const char** consumed)
{
    if (consumed)
        *consumed = text;
    std::vector<std::string> words;
    std::string word;
    // Runs one step past the text so that the last word is stored too.
    for (std::size_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == ' ') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(text[i]);
        }
    }
    if (words.size() < 2)
        return false;
    m_version = words[0];
    uint64_t value = 0;
    for (const char c : words[1]) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Clamping in each round keeps the 64-bit product from overflowing, however many digits
        // arrive.
        if (value > 0xFFFFFFFFu)
            value = 0xFFFFFFFFu;
    }
    m_status = static_cast<uint32_t>(value);
    if (consumed)
        *consumed = text + length;
    return true;
}

} // namespace http
