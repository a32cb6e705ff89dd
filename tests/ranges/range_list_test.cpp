#include "ranges/range_list.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

using Lines = std::vector<std::string>;

const Lines kFile = {
    "0:01:000  ->  0:02:000", // 0
    "garbage",                // 1: kept, no region
    "0:05:000  ->  0:06:000", // 2
    "0:03:000  ->  0:04:000", // 3
};

// Records what an observer is told, and checks that each change is told twice, first before
// and then after, with the list's size as each side should see it.
struct Recorder : RangeListObserver {
  explicit Recorder(const RangeList& list) : list_(list) {}
  void before_change(const RangeListChange& change) override {
    ASSERT_FALSE(pending_);
    pending_ = change;
    size_before_ = list_.size();
  }
  void after_change(const RangeListChange& change) override {
    ASSERT_TRUE(pending_);
    EXPECT_EQ(pending_->kind, change.kind);
    using Kind = RangeListChange::Kind;
    if (change.kind == Kind::Inserted) {
      EXPECT_EQ(list_.size(), size_before_ + change.count);
    } else if (change.kind == Kind::Removed) {
      EXPECT_EQ(list_.size() + change.count, size_before_);
    } else if (change.kind == Kind::Replaced) {
      EXPECT_EQ(list_.size(), size_before_);
    }
    pending_.reset();
    changes.push_back(change);
  }
  std::vector<RangeListChange> changes;

private:
  const RangeList& list_;
  std::optional<RangeListChange> pending_;
  std::size_t size_before_ = 0;
};

struct EditCase {
  const char* name;
  RangeEdit edit;
  Lines after;
  // (kind, row) of each change told forwards; backwards, one change is told too.
  std::vector<std::pair<RangeListChange::Kind, std::size_t>> told;
};

TEST(RangeList, EditsForwardsAndBackwards) {
  using Kind = RangeListChange::Kind;
  const EditCase cases[] = {
      {"append",
       {{}, "0:07:000  ->  0:08:000"},
       {kFile[0], kFile[1], kFile[2], kFile[3], "0:07:000  ->  0:08:000"},
       {{Kind::Inserted, 4}}},
      {"remove the unreadable line",
       {{{1, "garbage"}}, {}},
       {kFile[0], kFile[2], kFile[3]},
       {{Kind::Removed, 1}}},
      {"merge: remove two, append one",
       {{{0, kFile[0]}, {3, kFile[3]}}, "0:01:000  ->  0:04:000"},
       {kFile[1], kFile[2], "0:01:000  ->  0:04:000"},
       {{Kind::Reset, 0}}},
      {"remove a run of rows",
       {{{1, "garbage"}, {2, kFile[2]}}, {}},
       {kFile[0], kFile[3]},
       {{Kind::Removed, 1}}},
      {"replace in place",
       {{}, {}, RangeReplacement{2, kFile[2], "0:05:500  ->  0:06:000"}},
       {kFile[0], kFile[1], "0:05:500  ->  0:06:000", kFile[3]},
       {{Kind::Replaced, 2}}},
      {"replace, then remove rows around it",
       {{{0, kFile[0]}, {3, kFile[3]}},
        {},
        RangeReplacement{2, kFile[2], "0:01:000  ->  0:06:000"}},
       {kFile[1], "0:01:000  ->  0:06:000"},
       {{Kind::Reset, 0}}},
  };
  for (const auto& c : cases) {
    RangeList list(kFile);
    Recorder recorder(list);
    list.add_observer(&recorder);
    list.apply(c.edit, true);
    EXPECT_EQ(list.lines(), c.after) << c.name;
    ASSERT_EQ(recorder.changes.size(), c.told.size()) << c.name;
    for (std::size_t i = 0; i < c.told.size(); ++i) {
      EXPECT_EQ(recorder.changes[i].kind, c.told[i].first) << c.name << " change " << i;
      EXPECT_EQ(recorder.changes[i].first, c.told[i].second) << c.name << " change " << i;
    }
    EXPECT_TRUE(list.changed()) << c.name;
    ASSERT_EQ(list.regions().size(), list.size()) << c.name;
    for (std::size_t row = 0; row < list.size(); ++row) {
      EXPECT_EQ(list.region(row), region_of_line(list.line(row))) << c.name << " row " << row;
    }
    list.apply(c.edit, false);
    EXPECT_EQ(recorder.changes.size(), c.told.size() + 1) << c.name;
    EXPECT_EQ(list.lines(), kFile) << c.name;
    EXPECT_EQ(list.regions(), RangeList(kFile).regions()) << c.name;
    EXPECT_FALSE(list.changed()) << c.name;
    list.remove_observer(&recorder);
  }
}

TEST(RangeList, ReadsEachRegionOnceAndKeepsUnreadableLines) {
  const RangeList list({" 0:01:000  ->  0:02:000", "1  ->  2", "0:5:0  ->  0:7:0", "a -> b -> c"});
  EXPECT_EQ(list.line(0), " 0:01:000  ->  0:02:000");
  EXPECT_EQ(list.region(0), (Region{1.0, 2.0}));
  EXPECT_EQ(list.region(1), std::nullopt);
  EXPECT_EQ(list.region(2), (Region{5.0, 7.0}));
  EXPECT_EQ(list.line(3), "a -> b -> c");
  EXPECT_EQ(list.region(3), std::nullopt);
}

TEST(RangeList, ChangedAgainstTheSnapshot) {
  RangeList list;
  list.reset(kFile, false);
  EXPECT_FALSE(list.changed());
  EXPECT_FALSE(list.read_whole());

  // The same line removed and typed again at the end: a different order is a change.
  const RangeEdit remove_first{{{0, kFile[0]}}, {}};
  const RangeEdit append_first{{}, kFile[0]};
  list.apply(remove_first, true);
  list.apply(append_first, true);
  EXPECT_TRUE(list.changed());

  // A line replaced by its own text, and an append undone: no change.
  list.reset(kFile, true);
  list.apply({{}, {}, RangeReplacement{0, kFile[0], kFile[0]}}, true);
  EXPECT_FALSE(list.changed());
  list.apply(append_first, true);
  list.apply(append_first, false);
  EXPECT_FALSE(list.changed());

  // Saving makes the current lines the snapshot and the file read whole.
  list.apply(remove_first, true);
  list.mark_saved();
  EXPECT_FALSE(list.changed());
  EXPECT_TRUE(list.read_whole());
  list.apply(remove_first, false);
  EXPECT_TRUE(list.changed());

  // Reading a file again drops every change.
  list.reset({}, true);
  EXPECT_FALSE(list.changed());
  EXPECT_TRUE(list.empty());

  // Whole lists swapped (a reload and its undo) are compared with the snapshot as it stands.
  list.reset(kFile, false);
  list.replace_lines({"a"});
  EXPECT_TRUE(list.changed());
  EXPECT_FALSE(list.read_whole());
  EXPECT_EQ(list.region(0), std::nullopt);
  list.replace_lines(kFile);
  EXPECT_FALSE(list.changed());
}

TEST(RangeList, ChangedSeesAnEditFarFromTheEnd) {
  // Rows compared once stay known equal; an edit before them must still be seen.
  RangeList list(kFile);
  EXPECT_FALSE(list.changed());
  list.apply({{}, {}, RangeReplacement{3, kFile[3], "x"}}, true);
  EXPECT_TRUE(list.changed());
  list.apply({{}, {}, RangeReplacement{0, kFile[0], "y"}}, true);
  list.apply({{}, {}, RangeReplacement{3, "x", kFile[3]}}, true);
  EXPECT_TRUE(list.changed());
  list.apply({{}, {}, RangeReplacement{0, "y", kFile[0]}}, true);
  EXPECT_FALSE(list.changed());
}

TEST(RangeList, ResetIsToldAsOneChange) {
  RangeList list(kFile);
  Recorder recorder(list);
  list.add_observer(&recorder);
  list.reset({"a"}, true);
  list.replace_lines(kFile);
  ASSERT_EQ(recorder.changes.size(), 2u);
  EXPECT_EQ(recorder.changes[0].kind, RangeListChange::Kind::Reset);
  EXPECT_EQ(recorder.changes[1].kind, RangeListChange::Kind::Reset);
  list.remove_observer(&recorder);
  list.reset({}, true);
  EXPECT_EQ(recorder.changes.size(), 2u);
}

} // namespace
} // namespace silences
