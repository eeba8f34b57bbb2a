#pragma once
// Name resolution for the tests and nettool: names under the reserved
// ".invalid" domain can never resolve, so they are refused here instead of
// being sent to a name server beyond this machine; every other name goes to
// the system resolver.

namespace tidestream::test {

void install_offline_resolver();

} // namespace tidestream::test
