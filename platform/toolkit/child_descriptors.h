#pragma once

#include <QtCore/QProcess>

#include <functional>
#include <vector>

namespace vn {

// A program the app starts gets its standard input, output and error and the descriptors it is
// handed by name, nothing else: the app's sockets, shared memory and logs stay the app's own,
// whether or not whoever opened them asked for close-on-exec.
//
// Sets `process`'s child modifier: between fork and exec every descriptor above 2 that `kept` does
// not name is marked close-on-exec (QProcess's own report pipe is close-on-exec already, so the
// parent still learns whether the exec worked), each one it names is cleared of that mark, and then
// `also` runs (what the start needs besides, such as PR_SET_PDEATHSIG). `also` runs in the forked
// child: it may make system calls only.
void keepOnlyNamedDescriptors(QProcess& process, std::vector<int> kept = {}, std::function<void()> also = {});

// The work of that modifier, for a child made some other way; `kept` sorted ascending. Only
// system calls: safe between fork and exec.
void closeUnnamedDescriptorsOnExec(const int* kept, int count);

}  // namespace vn
