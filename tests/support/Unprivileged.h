#pragma once
// Root may write in any folder, so a test that needs a folder its user
// cannot write runs that part, when it is root, in a child process that
// first becomes the unprivileged user "nobody".

#include <sys/types.h>

namespace testsupport {

inline constexpr uid_t kNobody = 65534;

// In a child process of root: drops the supplementary groups, then the
// group and the user, to nobody. False when any step was refused.
bool becomeNobody();

}  // namespace testsupport
