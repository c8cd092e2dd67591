#pragma once
// Plays the rest of a batch forward on a machine whose cores the tasks
// running at once share evenly: each task's speed follows how many run
// beside it at each moment, tasks end, and waiting ones take the freed
// lanes in order.

#include <cstddef>
#include <vector>

namespace run {

// `work`: the core-microseconds each task still needs, the `running` ones
// first, then the waiting ones in the order they take lanes. Returns the
// microseconds until each of them ends.
std::vector<double> playLanes(const std::vector<double>& work, size_t running, int lanes, int cores);

}  // namespace run
