/*
 * Simulates the rest of the batch event by event. Between two task ends, each active task advances
 * at cores divided by the active count, so the task with the least work left always ends next.
 */
#include "run/SharedLanes.h"

#include <algorithm>

namespace run {

std::vector<double> playLanes(const std::vector<double>& work, size_t running, int lanes, int cores)
{
    struct Lane {
        size_t task;
        double work;
    };
    std::vector<double> ends(work.size(), 0.0);
    std::vector<Lane> active;
    size_t next = 0;
    const auto fill = [&] {
        // Running tasks always join, whatever the lane count. Lane and core counts below 1 count
        // as 1, and negative work counts as 0.
        while (next < work.size() && (next < running || active.size() < static_cast<size_t>(std::max(lanes, 1)))) {
            active.push_back({next, std::max(work[next], 0.0)});
            ++next;
        }
    };
    double now = 0;
    fill();
    while (!active.empty()) {
        // Every running task gets the same share, so the one with the least
        // work left ends first.
        const double share = static_cast<double>(std::max(cores, 1)) / static_cast<double>(active.size());
        const double least = std::min_element(active.begin(), active.end(), [](const Lane& a, const Lane& b) {
                                 return a.work < b.work;
                             })->work;
        // Example: work {4, 2}, both running, one core. The share is 0.5, so task 1 ends at 4;
        // task 0 then runs alone and ends at 6.
        now += least / share;
        for (Lane& lane : active) {
            lane.work -= least;
            if (lane.work <= 0)
                ends[lane.task] = now;
        }
        std::erase_if(active, [](const Lane& lane) { return lane.work <= 0; });
        fill();
    }
    return ends;
}

}  // namespace run
