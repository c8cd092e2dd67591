/*
 * The groups are dropped first, because once setuid succeeds, changing them would be refused.
 */
#include "support/Unprivileged.h"

#include <grp.h>
#include <unistd.h>

namespace testsupport {

bool becomeNobody()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

}  // namespace testsupport
