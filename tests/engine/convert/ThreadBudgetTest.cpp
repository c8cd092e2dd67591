// The converter's choice of a task's threads from the load of its lanes.

#include "engine/convert/ThreadBudget.h"

#include <gtest/gtest.h>

namespace {

// One table row: load is {cores, lanes, others running, waiting behind}, and every row expects
// either pipelining with codecThreads 0 or no pipelining with one codec thread.
struct BudgetCase {
    const char* name;
    engine::LaneLoad load;
    bool pipelined;
    int codecThreads;
};

class ThreadBudgetTable : public testing::TestWithParam<BudgetCase> {};

// Worked rows: {2, 2, 0, 7} starts the other lane at once, so two tasks share two cores and get
// one codec thread each without pipelining, while {2, 2, 1, 0} leaves the other lane idle soon and
// pipelines; zero counted cores is taken as one, so that row matches the one-core row.
TEST_P(ThreadBudgetTable, FollowsTheLanes)
{
    const BudgetCase& c = GetParam();
    engine::ThreadBudget budget = engine::threadBudget(c.load);
    EXPECT_EQ(budget.pipelined, c.pipelined);
    EXPECT_EQ(budget.codecThreads, c.codecThreads);
}

// cores, lanes, others running, waiting behind
INSTANTIATE_TEST_SUITE_P(Lanes, ThreadBudgetTable,
                         testing::Values(BudgetCase{"OneLaneRunsEachTaskAlone", {2, 1, 0, 7}, true, 0},
                                         BudgetCase{"ATaskAloneInItsBatch", {2, 2, 0, 0}, true, 0},
                                         BudgetCase{"FirstOfABatchWhoseOtherLaneStartsAtOnce", {2, 2, 0, 7}, false, 1},
                                         BudgetCase{"BothLanesBusyAndMoreWaiting", {2, 2, 1, 5}, false, 1},
                                         BudgetCase{"LastOfABatchTheOtherLaneFallsIdle", {2, 2, 1, 0}, true, 0},
                                         BudgetCase{"LastOfFourLanesOnTwoCoresStillCrowded", {2, 4, 3, 0}, false, 1},
                                         BudgetCase{"MoreLanesThanCoresShareThem", {4, 8, 7, 20}, false, 1},
                                         BudgetCase{"TwoLanesOnFourCoresEachGetTwo", {4, 2, 1, 9}, true, 0},
                                         BudgetCase{"FourLanesOnEightCoresBusy", {8, 8, 7, 9}, false, 1},
                                         BudgetCase{"FourBusyLanesOnEightCores", {8, 4, 3, 9}, true, 0},
                                         BudgetCase{"OneCoreNeverPipelines", {1, 1, 0, 0}, false, 1},
                                         BudgetCase{"NoCoresCountedIsOne", {0, 2, 1, 3}, false, 1}),
                         [](const testing::TestParamInfo<BudgetCase>& tested) { return std::string(tested.param.name); });

}  // namespace
