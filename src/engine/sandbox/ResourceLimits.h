#pragma once
// The limits of a confined process: no core dump (a crash of a decoder
// leaves no copy of the user's media, nor of the process's memory, on
// disk), and a limit on its data that no normal task comes near, so that
// a decoder that allocates without end fails its task instead of pushing
// the machine into swap.

#include "engine/base/Result.h"

#include <cstdint>

namespace engine::sandbox {

// Three quarters of the machine's memory, at least 2 GiB and at most
// 16 GiB: a 4K task with every frame thread uses well below 2 GiB.
uint64_t taskMemoryLimit(uint64_t physicalMemory);

// Sets both limits for the calling process. Sanitizer builds keep their
// memory unlimited: their shadow memory alone is larger than any limit.
Result<void> limitResources();

}  // namespace engine::sandbox
