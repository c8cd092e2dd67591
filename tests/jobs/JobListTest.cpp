// The jobs as plain data, without Qt: a job keeps its identity through
// moves and deletes, and whatever holds an identity finds its row, or
// learns that the job has gone.

#include "jobs/JobList.h"

#include <gtest/gtest.h>

namespace {

jobs::SubItemTexts textsWithTask(const std::string& taskNumber)
{
    jobs::SubItemTexts texts;
    texts[jobs::siTaskNumber] = taskNumber;
    return texts;
}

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
}

TEST(JobList, TheTaskOfAJobIsItsSubItem7LessOne)
{
    jobs::JobList list;
    list.append("a", textsWithTask("3"), {}, {});
    list.append("b", textsWithTask(""), {}, {});
    list.append("c", textsWithTask("x"), {}, {});
    EXPECT_EQ(list.taskOf(0), 2);
    EXPECT_EQ(list.taskOf(1), std::nullopt);
    EXPECT_THROW(list.taskOf(2), std::runtime_error);
}

}  // namespace
