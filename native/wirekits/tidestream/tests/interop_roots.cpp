// The trusted roots of the interop test programs: only the authority the test run made, so the
// real servers' certificates are checked exactly as the shipped roots would check a real server.
#include "tidestream/ssl_roots.h"

#include "test_pki.h"

#include <vector>

namespace tidestream {

const SslRoot* ssl_builtin_roots(std::size_t* count)
{
    static const std::vector<unsigned char> der = vn::test::peers::TestPki::instance().caDer();
    static const SslRoot roots[] = {{der.data(), der.size()}};
    if (count)
        *count = 1;
    return roots;
}

} // namespace tidestream
