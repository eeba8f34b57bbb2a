#pragma once
// A scripted system resolver under the cache: names it knows answer with
// their addresses, every other name fails; calls are counted.

#include <map>
#include <string>
#include <vector>

namespace http::test {

struct FakeLowerResolver {
    // Installs itself as the lower resolver; the destructor restores the system's.
    FakeLowerResolver();
    ~FakeLowerResolver();

    void answer(const std::string& name, const std::vector<std::string>& addresses);
    void forget(const std::string& name);
    int hostCalls(const std::string& name) const;
    int addrCalls(const std::string& name) const;
};

} // namespace http::test
