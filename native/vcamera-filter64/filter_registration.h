#pragma once
// The registry side of the filter: the instance count, the class keys and the DirectShow entries.

namespace vcam {

int ReadInstanceCount();
void WriteInstanceCount(int count);
// Registers (or removes) instances 0 .. count - 1; true only when every step succeeded.
bool RegisterComClasses(bool doRegister, int count);
bool RegisterFilters(bool doRegister, int count);

}  // namespace vcam
