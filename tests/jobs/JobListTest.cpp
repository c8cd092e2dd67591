// The jobs as plain data, without Qt: a job keeps its identity through
// moves and deletes, and whatever holds an identity finds its row, or
// learns that the job has gone.

#include "jobs/JobList.h"

#include <gtest/gtest.h>

namespace {

TEST(JobList, AJobKeepsItsIdentityWhereverItGoes)
{
    jobs::JobList list;
    for (const char* source : {"a", "b", "c"})
        list.append(source, {}, {}, {});
    const jobs::JobId a = list.at(0).id, b = list.at(1).id, c = list.at(2).id;
    EXPECT_TRUE(a != b && b != c && a != c);

    list.swap(0, 2);
    EXPECT_EQ(list.rowOf(a), 2);
    EXPECT_EQ(list.rowOf(c), 0);
    EXPECT_EQ(list.optionSlots().usedCount(), 3);

    list.remove(1);  // b
    EXPECT_EQ(list.rowOf(b), std::nullopt);
    EXPECT_EQ(list.rowOf(a), 1);
    EXPECT_EQ(list.at(1).caption, "a");

    // A new job never takes the identity of one that has gone.
    list.append("d", {}, {}, {});
    EXPECT_EQ(list.rowOf(b), std::nullopt);
    EXPECT_NE(list.at(2).id, b);

    list.clear();
    EXPECT_EQ(list.rowOf(a), std::nullopt);
    EXPECT_EQ(list.optionSlots().usedCount(), 0);
    // Nor after the list was cleared: a late end of the old batch finds
    // none of the new jobs.
    list.append("e", {}, {}, {});
    EXPECT_EQ(list.rowOf(a), std::nullopt);
    EXPECT_GT(list.at(0).id, c);
}

// A job's task is a link that sub-item 7 only shows (index + 1); no text
// written there can make a job hold another task.
TEST(JobList, SubItem7ShowsTheTaskAJobIsLinkedTo)
{
    jobs::JobList list;
    jobs::SubItemTexts texts;
    texts[jobs::siTaskNumber] = "9";
    list.append("a", texts, {}, {}, {.durationUs = 5, .task = jobs::TaskLink{2}});
    list.append("b", texts, {}, {});
    EXPECT_EQ(list.taskOf(0), jobs::TaskLink{2});
    EXPECT_EQ(list.subItem(0, jobs::siTaskNumber), "3");
    EXPECT_EQ(list.taskOf(1), std::nullopt);
    EXPECT_EQ(list.subItem(1, jobs::siTaskNumber), "");

    list.setTask(0, std::nullopt);
    list.setTask(1, jobs::TaskLink{0});
    EXPECT_EQ(list.subItem(0, jobs::siTaskNumber), "");
    EXPECT_EQ(list.subItem(1, jobs::siTaskNumber), "1");
    EXPECT_THROW(list.setSubItem(1, jobs::siTaskNumber, "2"), std::logic_error);
    EXPECT_EQ(list.taskOf(1), jobs::TaskLink{0});

    list.swap(0, 1);
    EXPECT_EQ(list.taskOf(0), jobs::TaskLink{0});
    EXPECT_EQ(list.at(1).facts.durationUs, 5);
}

}  // namespace
