#pragma once
// Landlock through its system calls: a ruleset of what a confined process
// may reach in the file system, at the best ABI the kernel offers.

#include "engine/base/Result.h"
#include "engine/convert/UniqueFd.h"

namespace engine::sandbox {

struct Rules;

// The Landlock ABI of the running kernel; 0 when it has none (or it is
// switched off).
int landlockAbi();

// A ruleset of `rules` for ABI `abi` (> 0), not yet applied.
Result<UniqueFd> landlockRuleset(const Rules& rules, int abi);

// Applies a ruleset to the calling thread (and the threads it starts);
// no new privileges must already hold for it.
Result<void> restrictThread(const UniqueFd& ruleset);

}  // namespace engine::sandbox
