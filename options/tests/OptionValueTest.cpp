// Option values, option errors and the option library's log sink.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "options/mrv/MrvLog.h"
#include "options/mrv/OptionValue.h"

namespace {

using namespace mrv;

// Runs f and joins the name and message of the exception it throws with a bar, so that one string
// comparison checks both. Only Exception and types derived from it are caught; anything else
// leaves the helper and fails the test. The fixed text for a normal return cannot match an
// expected string, so a missing throw shows up as a mismatch.
template <typename F>
std::string ThrownMessage(F f) {
  try {
    f();
  } catch (const Exception& e) {
    return std::string(e.GetName()) + "|" + e.GetMessage();
  }
  return "no exception";
}

TEST(OptionValue, SetResetAndDefault) {
  COptionValueInt v("/ModiTrgt/Repeat_Count/", 3);
  EXPECT_TRUE(v.IsDefault());
  v.SetInt(5);
  EXPECT_FALSE(v.IsDefault());
  EXPECT_EQ(v.GetDefaultInt(), 3);
  v.Reset();
  EXPECT_TRUE(v.IsDefault());
  EXPECT_EQ(v.GetInt(), 3);
}

TEST(OptionValue, ForeignScalarOperationsThrowWithKindWords) {
  COptionValueInt i("/Plain/Overlap/", 200);
  EXPECT_EQ(ThrownMessage([&] { i.SetDouble(1.5); }),
            "options/invalid_type|Attempt to set double with non-double value /Plain/Overlap/");
  // The refused SetDouble must leave the stored 200 untouched, neither converted nor reset.
  EXPECT_EQ(i.GetInt(), 200);

  COptionValueString s("/Lang/Native Language/", "");
  EXPECT_EQ(ThrownMessage([&] { s.GetInt(); }),
            "options/invalid_type|Attempt to retrieve int with non-int value /Lang/Native Language/");
  EXPECT_EQ(ThrownMessage([&] { s.GetDefaultBool(); }),
            "options/invalid_type|Attempt to retrieve bool with non-bool value /Lang/Native Language/");

  COptionValueListString list("/L/");
  EXPECT_EQ(ThrownMessage([&] { list.GetString(); }),
            "options/invalid_type|Attempt to retrieve string with non-string value /L/");
}

TEST(OptionValue, ForeignListOperationsThrowWithListWord) {
  COptionValueListString list("/L/");
  BoolList b;
  EXPECT_EQ(ThrownMessage([&] { list.GetListBool(b); }),
            "options/array/invalid_type|Attempt to retrieve bool with non-bool list /L/");
  EXPECT_EQ(ThrownMessage([&] { list.InsertInt(3); }),
            "options/array/invalid_type|Attempt to insert int with non-int list /L/");
  EXPECT_EQ(ThrownMessage([&] { list.SetListDouble({1.0}); }),
            "options/array/invalid_type|Attempt to set double with non-double list /L/");
  // The error name and wording follow the operation called, not the object: a list getter on this
  // scalar still reports the array error and the word "list".
  COptionValueBool scalar("/B/", true);
  ColourList colours;
  EXPECT_EQ(ThrownMessage([&] { scalar.GetDefaultListColour(colours); }),
            "options/array/invalid_type|Attempt to retrieve colour with non-colour list /B/");
}

// NaN compares unequal even to itself, so a value built with NaN as its default reports
// non-default straight away.
TEST(OptionValue, NanIsNeverDefault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  COptionValueDouble d("/D/", nan);
  EXPECT_FALSE(d.IsDefault());
  COptionValueDouble e("/E/", 1.0);
  e.SetDouble(nan);
  EXPECT_FALSE(e.IsDefault());
}

TEST(OptionValue, TypesAndListsStartDefault) {
  std::unique_ptr<COptionValue> values[] = {
      std::unique_ptr<COptionValue>(new COptionValueString("a", "x")),
      std::unique_ptr<COptionValue>(new COptionValueInt("a", 1)),
      std::unique_ptr<COptionValue>(new COptionValueDouble("a", 1)),
      std::unique_ptr<COptionValue>(new COptionValueColour("a", "rgb(1,2,3)")),
      std::unique_ptr<COptionValue>(new COptionValueBool("a", true)),
      std::unique_ptr<COptionValue>(new COptionValueListString("a")),
      std::unique_ptr<COptionValue>(new COptionValueListInt("a")),
      std::unique_ptr<COptionValue>(new COptionValueListDouble("a")),
      std::unique_ptr<COptionValue>(new COptionValueListColour("a")),
      std::unique_ptr<COptionValue>(new COptionValueListBool("a")),
  };
  // Each code sits at the index of its value above, so both arrays must change together. A list
  // type's code is its scalar's code plus 100, for example 1 for int and 101 for a list of int.
  const int codes[] = {0, 1, 2, 3, 4, 100, 101, 102, 103, 104};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(values[i]->GetType(), codes[i]);
    EXPECT_TRUE(values[i]->IsDefault());
  }
  COptionValueListBool lb("/LB/");
  lb.InsertBool(true);
  EXPECT_FALSE(lb.IsDefault());
  lb.Reset();
  // The output starts with one element, so finding it empty proves that GetListBool replaces the
  // caller's content instead of appending to it.
  BoolList out{true};
  lb.GetListBool(out);
  EXPECT_TRUE(out.empty());
  // 7 is none of the type codes checked above, and the factory answers it with null, not with an
  // exception.
  EXPECT_EQ(NewEmptyOptionValue(7, "x"), nullptr);
}

TEST(OptionErrors, ChainedMessageAndCopy) {
  OptionErrorNotFound plain("Option value not found");
  EXPECT_EQ(plain.GetChainedMessage(), plain.GetMessage());

  OptionErrorNotFound inner("inner");
  OptionErrorDuplicateKey outer("outer", &inner);
  // The inner message comes first, and a carriage return and line feed separate the two.
  EXPECT_EQ(outer.GetChainedMessage(), "inner\r\nouter");
  // The caller owns the copy. It is examined through the base type to show that the concrete name
  // and the inner error both survive copying.
  std::unique_ptr<Exception> copy(outer.Copy());
  EXPECT_STREQ(copy->GetName(), "options/dump/duplicate");
  EXPECT_EQ(copy->GetChainedMessage(), "inner\r\nouter");
  ASSERT_NE(copy->GetInner(), nullptr);
  EXPECT_STREQ(copy->GetInner()->GetName(), "options/not_found");
}

// Keeps the text of each record it receives, in order of arrival, so that a test can tell
// delivered records from those that only reached the sink.
class RecordingEmitter : public log::Emitter {
 public:
  void Receive(const log::LogRecord& record) override { texts.push_back(record.Text()); }
  std::vector<std::string> texts;
};

TEST(OptionLog, StatementsBecomeRecords) {
  log::LogSink sink("mrv_log");
  // The statements below reach the sink through this process-wide pointer, so the earlier value is
  // kept for restoring at the end.
  log::LogSink* previous = log::GlobalSink;
  log::GlobalSink = &sink;
  {
    // The record is complete once the statement object goes out of scope, which is why each
    // statement has its own braces and the checks follow them.
    MRV_LOG_STATEMENT(st, "test/long", 4);
    st.Stream() << std::string(2000, 'x');
  }
  ASSERT_EQ(sink.RecordCount(), 1u);
  // Text is cut at 1024 characters, so the 2000 written here lose their last 976.
  EXPECT_EQ(sink.Record(0)->length, 1024u);
  EXPECT_EQ(sink.Record(0)->Text(), std::string(1024, 'x'));
  EXPECT_STREQ(sink.Record(0)->section, "test/long");

  { MRV_LOG_STATEMENT(st, "a", 4); st.Stream() << "first"; }
  { MRV_LOG_STATEMENT(st, "b", 4); st.Stream() << "second " << 42; }
  ASSERT_EQ(sink.RecordCount(), 3u);
  EXPECT_EQ(sink.Record(1)->Text(), "first");
  EXPECT_EQ(sink.Record(2)->Text(), "second 42");
  const log::LogRecord* r1 = sink.Record(1);
  const log::LogRecord* r2 = sink.Record(2);
  // Seconds and microseconds are merged into one number for comparing; equality is allowed because
  // both records can fall within the same microsecond.
  EXPECT_LE(r1->time.sec * 1000000 + r1->time.usec, r2->time.sec * 1000000 + r2->time.usec);

  {
    RecordingEmitter emitter;
    emitter.Attach();
    // Attaching writes a record of its own, which lands at index 3 after the three statements
    // above.
    EXPECT_EQ(sink.Record(3)->Text().substr(0, 11), "Subscribe: ");
    { MRV_LOG_STATEMENT(st, "c", 4); st.Stream() << "seen"; }
    ASSERT_EQ(emitter.texts.size(), 1u) << "the subscription record is not received";
    EXPECT_EQ(emitter.texts[0], "seen");
  }  // destroying the emitter unsubscribes it
  // The comparison covers the first 15 characters exactly as the log spells them, so changing that
  // spelling breaks this check.
  EXPECT_EQ(sink.Record(sink.RecordCount() - 1)->Text().substr(0, 15), "Un-Ssubscribe: ");

  RecordingEmitter detached;
  detached.Attach();
  detached.Detach();
  { MRV_LOG_STATEMENT(st, "d", 4); st.Stream() << "unseen"; }
  EXPECT_TRUE(detached.texts.empty());
  // The sink is a local object, so the global pointer must stop referring to it before the test
  // returns.
  log::GlobalSink = previous;
}

}  // namespace
