// JSON element model, reader and writer.
#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>
#include <string>

#include "options/json/JsonElements.h"
#include "options/json/JsonReader.h"
#include "options/json/JsonWriter.h"

namespace {

using json::Array;
using json::Boolean;
using json::Null;
using json::Number;
using json::Object;
using json::String;
using json::UnknownElement;

// Records which overloads ran.
class KindVisitor : public json::ConstVisitor {
 public:
  void Visit(const Null&) override { seen += "null;"; }
  void Visit(const Boolean&) override { seen += "bool;"; }
  void Visit(const String&) override { seen += "string;"; }
  void Visit(const Number&) override { seen += "number;"; }
  void Visit(const Object&) override { seen += "object;"; }
  void Visit(const Array&) override { seen += "array;"; }
  std::string seen;
};

// Accept picks the Visit overload for the held kind, and the visitor appends that kind's name. The
// result is compared whole, so a second visit would show as extra text.
std::string KindOf(const UnknownElement& e) {
  KindVisitor v;
  e.Accept(v);
  return v.seen;
}

// An exception from the reader passes straight to the caller and the local element is lost with
// it. Tests that look at a half-filled element call Reader::Read on their own variable instead.
UnknownElement ReadText(const std::string& text) {
  std::istringstream in(text);
  UnknownElement e;
  json::Reader::Read(e, in);
  return e;
}

std::string WriteText(const Object& o) {
  std::ostringstream out;
  json::Writer::Write(o, out);
  return out.str();
}

TEST(JsonModel, DefaultElementIsNullAndVisitsOnlyNull) {
  UnknownElement e;
  EXPECT_EQ(KindOf(e), "null;");
  EXPECT_EQ(e, UnknownElement(Null()));
  EXPECT_TRUE(UnknownElement() == UnknownElement());
}

TEST(JsonModel, AsMutableReshapesAndKeepsSameKind) {
  UnknownElement e = String("text");
  // Asking for a kind the element does not hold drops the old value and puts an empty one of the
  // asked kind in its place, without an exception.
  Object& o = e.AsMutable<Object>();
  EXPECT_TRUE(o.Empty());
  EXPECT_EQ(KindOf(e), "object;");

  o["x"] = Number(1);
  // The kind is already right, so the same contents must come back. The member added in between
  // shows this: a reset would give size 0.
  Object& again = e.AsMutable<Object>();
  ASSERT_EQ(again.Size(), 1u);
  EXPECT_EQ(again.Begin()->name, "x");
}

TEST(JsonModel, AsOnWrongKindThrowsBadCast) {
  const UnknownElement e;
  try {
    e.As<Number>();
    FAIL() << "no exception";
  } catch (const json::Exception& ex) {
    EXPECT_STREQ(ex.what(), "Bad cast");
  }
  EXPECT_THROW(UnknownElement(Boolean(true)).As<String>(), json::Exception);
  EXPECT_EQ(UnknownElement(Number(2.5)).As<Number>().Value(), 2.5);
}

TEST(JsonModel, IndexOperatorAppendsMissingMemberAtEnd) {
  Object o;
  o.Insert(Object::Member("a", Number(1)));
  o.Insert(Object::Member("c", Number(3)));
  // A lookup of an absent name is a write: it adds a null member and returns a reference to it.
  // The names then read a, c, b, which is insertion order and not sorted order.
  UnknownElement& b = o["b"];
  EXPECT_EQ(KindOf(b), "null;");
  std::string order;
  for (Object::const_iterator it = o.Begin(); it != o.End(); ++it) order += it->name;
  EXPECT_EQ(order, "acb");
}

TEST(JsonModel, DuplicateInsertThrowsAndLeavesObject) {
  Object o;
  o.Insert(Object::Member("a", Number(1)));
  try {
    // Insert refuses a name that is already there. The refusal must leave the object unchanged, so
    // the size stays 1 and the value stays 1, not 2.
    o.Insert(Object::Member("a", Number(2)));
    FAIL() << "no exception";
  } catch (const json::Exception& ex) {
    EXPECT_STREQ(ex.what(), "Object member already exists: a");
  }
  ASSERT_EQ(o.Size(), 1u);
  EXPECT_EQ(o.Begin()->element.As<Number>().Value(), 1);
}

TEST(JsonModel, CopiesAreDeepAndIndependent) {
  Object source;
  Object inner;
  inner["k"] = String("v");
  source["inner"] = inner;
  Array arr;
  arr.Insert(Number(1));
  source["arr"] = arr;

  Object copy = source;
  // This edit and the next go through containers nested in the copy. If the children were shared,
  // both would appear in source as well.
  copy["inner"].AsMutable<Object>()["k"] = String("changed");
  copy["arr"].AsMutable<Array>().Insert(Number(2));
  copy["new"] = Boolean(true);

  // Checked before the lookups below, because operator[] on a missing name would itself add a
  // member and alter the count.
  EXPECT_EQ(source.Size(), 2u);
  EXPECT_EQ(source["inner"].As<Object>()["k"].As<String>().Value(), "v");
  EXPECT_EQ(source["arr"].AsMutable<Array>().Size(), 1u);
  EXPECT_FALSE(UnknownElement(source) == UnknownElement(copy));
}

TEST(JsonModel, CompareByKindAndValue) {
  EXPECT_FALSE(UnknownElement(Number(1)) == UnknownElement(Boolean(true)));
  EXPECT_TRUE(UnknownElement(String("a")) == UnknownElement(String("a")));
  EXPECT_FALSE(UnknownElement(String("a")) == UnknownElement(String("A")));
  Object a, b;
  a["x"] = Number(1);
  a["y"] = Number(2);
  b["y"] = Number(2);
  b["x"] = Number(1);
  EXPECT_FALSE(UnknownElement(a) == UnknownElement(b)) << "member order matters";
  Array p, q;
  p.Insert(Null());
  q.Insert(Null());
  EXPECT_TRUE(UnknownElement(p) == UnknownElement(q));
}

// Located failures of the reader.
struct ReadFailure {
  const char* input;
  bool scan;  // ScanException, else ParseException
  const char* message;
  unsigned line;
  unsigned offset;
};

TEST(JsonReader, LocatedErrors) {
  const ReadFailure cases[] = {
      {"{\"a\":1,}", false, "Unexpected token: }", 0, 7},
      {"[1,2,]", false, "Unexpected token: ]", 0, 5},
      {"{\"a\":1,", false, "Unexpected End of token stream", 0, 0},
      {"{\n\t\"a\" : 1,\n\t\"a\" : 2\n}", false, "Duplicate object member token: a", 2, 1},
      {"\"x\\u0041\"", true, "Unrecognized escape sequence found in string: \\u", 0, 4},
      {"// comment\n{}", true, "Unexpected character in stream: /", 0, 0},
      {"1.5.2", false, "Unexpected character in NUMBER token: .", 0, 0},
      {"+1", true, "Unexpected character in stream: +", 0, 0},
      {"{}[]", false, "Expected End of token stream; found [", 0, 2},
      {"{\"a\" 1,\n\"b\":2,\n  @}", true, "Unexpected character in stream: @", 2, 2},
      {"tru", true, "Expected string: true", 0, 3},
      {"fals e", true, "Expected string: false", 0, 4},
      {"nul", true, "Expected string: null", 0, 3},
      {"\"abc", true, "Expected string: \"", 0, 4},
      {"", false, "Unexpected end of token stream", 0, 0},
      {" \r\n\t ", false, "Unexpected end of token stream", 0, 0},
      {"-", false, "Unexpected character in NUMBER token: -", 0, 0},
      {"[1-2]", false, "Unexpected character in NUMBER token: -", 0, 1},
      {"{\"a\" 1}", false, "Unexpected token: 1", 0, 5},
      {"{1:2}", false, "Unexpected token: 1", 0, 1},
      {"{\"a\":}", false, "Unexpected token: }", 0, 5},
      {"'a'", true, "Unexpected character in stream: '", 0, 0},
      {".5", true, "Unexpected character in stream: .", 0, 0},
      {"[\xc3\xa9]", true, "Unexpected character in stream: \xc3", 0, 1},
      {"1e999", false, "Number out of range in NUMBER token: 1e999", 0, 0},
  };
  for (const ReadFailure& c : cases) {
    SCOPED_TRACE(c.input);
    std::istringstream in(c.input);
    UnknownElement e;
    try {
      json::Reader::Read(e, in);
      ADD_FAILURE() << "no exception";
    } catch (const json::Reader::ScanException& ex) {
      EXPECT_TRUE(c.scan);
      EXPECT_EQ(std::string(ex.what()), c.message);
      EXPECT_EQ(ex.m_locError.m_nLine, c.line);
      EXPECT_EQ(ex.m_locError.m_nLineOffset, c.offset);
    } catch (const json::Reader::ParseException& ex) {
      EXPECT_FALSE(c.scan);
      EXPECT_EQ(std::string(ex.what()), c.message);
      // A parse fault is located at the start of its token, so 1.5.2 reports offset 0 although the
      // second point stands at offset 3. When the tokens run out there is none to point at, and
      // both numbers are 0.
      EXPECT_EQ(ex.m_locTokenBegin.m_nLine, c.line);
      EXPECT_EQ(ex.m_locTokenBegin.m_nLineOffset, c.offset);
    }
  }
}

TEST(JsonReader, ValuesOfEveryKind) {
  EXPECT_EQ(KindOf(ReadText("true")), "bool;");
  EXPECT_TRUE(ReadText("true").As<Boolean>().Value());
  EXPECT_FALSE(ReadText("false").As<Boolean>().Value());
  EXPECT_EQ(KindOf(ReadText(" null ")), "null;");
  EXPECT_EQ(ReadText("-0.5").As<Number>().Value(), -0.5);
  EXPECT_EQ(ReadText("007").As<Number>().Value(), 7);
  EXPECT_EQ(ReadText("1.").As<Number>().Value(), 1);
  EXPECT_EQ(ReadText("2E+2").As<Number>().Value(), 200);
  EXPECT_EQ(ReadText("25e-1").As<Number>().Value(), 2.5);
  // Two layers of escaping apply: the compiler turns each doubled backslash into one, and the
  // reader then resolves the JSON escapes. The escaped slash becomes a plain slash.
  EXPECT_EQ(ReadText("\"a\\\"b\\/c\\\\d\\b\\f\\n\\r\\t\"").As<String>().Value(), "a\"b/c\\d\b\f\n\r\t");
  // Raw control bytes and bytes above 127 pass unchanged; a final backslash is kept.
  EXPECT_EQ(ReadText("\"x\ny\xc3\xa9\"").As<String>().Value(), "x\ny\xc3\xa9");
  EXPECT_THROW(ReadText("\"x\\"), json::Reader::ScanException);
}

TEST(JsonReader, PartialResultAfterParseFault) {
  // The third section lacks a comma: the first two complete sections stay.
  std::istringstream in("{\"App\":{\"a\":1},\"Google\":{\"b\":2},\"Lang\":{\"c\":3 \"d\":4}}");
  UnknownElement e;
  // The reader fills e in place, so what was finished before the fault can still be read. A member
  // joins its object after its value is complete; Lang fails inside its value and is absent.
  EXPECT_THROW(json::Reader::Read(e, in), json::Reader::ParseException);
  const Object& o = e.As<Object>();
  ASSERT_EQ(o.Size(), 2u);
  EXPECT_EQ(o.Begin()->name, "App");
  EXPECT_EQ((++o.Begin())->name, "Google");

  // An array element enters before it is parsed.
  std::istringstream in2("[1,2,{\"x\":");
  UnknownElement a;
  EXPECT_THROW(json::Reader::Read(a, in2), json::Reader::ParseException);
  // The third element was already in the array when the input ran out inside its object, so the
  // count is 3 and not 2.
  EXPECT_EQ(a.As<Array>().Size(), 3u);

  // A scan fault leaves the element as it was.
  std::istringstream in3("{\"a\":1} #");
  UnknownElement s = String("kept");
  EXPECT_THROW(json::Reader::Read(s, in3), json::Reader::ScanException);
  EXPECT_EQ(s.As<String>().Value(), "kept");
}

TEST(JsonReader, NestingLimit) {
  // 64 open brackets are the deepest nesting accepted. The 65th stands at zero-based offset 64,
  // which is where the fault is located further down.
  const std::string ok = std::string(64, '[') + std::string(64, ']');
  EXPECT_NO_THROW(ReadText(ok));
  const std::string deep = std::string(65, '[') + std::string(65, ']');
  try {
    ReadText(deep);
    FAIL() << "no exception";
  } catch (const json::Reader::ParseException& ex) {
    EXPECT_STREQ(ex.what(), "Nesting deeper than 64 levels");
    EXPECT_EQ(ex.m_locTokenBegin.m_nLineOffset, 64u);
  }
  std::string objects;
  // Objects are limited as arrays are: 70 levels exceed 64, so the read must fail although every
  // brace is closed.
  for (int i = 0; i < 70; ++i) objects += "{\"a\":";
  objects += "1";
  for (int i = 0; i < 70; ++i) objects += "}";
  EXPECT_THROW(ReadText(objects), json::Reader::ParseException);
}

TEST(JsonWriter, Layout) {
  EXPECT_EQ(WriteText(Object()), "{}");

  Object o;
  o["list"] = Array();
  o["empty"] = Object();
  Object section;
  section["n"] = Number(200);
  section["m"] = Number(-3000);
  section["h"] = Number(0.5);
  // 0.1 has no exact double, and 20 significant digits show the difference. 0.5 and 200 are exact
  // and print without trailing zeros.
  section["p"] = Number(0.1);
  o["S"] = section;
  Array arr;
  Object item;
  item["int"] = Number(3);
  arr.Insert(item);
  arr.Insert(Null());
  arr.Insert(Boolean(false));
  o["arr"] = arr;
  // Members come out in insertion order, one tab per level. Empty containers stay on one line, and
  // no newline follows the last brace.
  EXPECT_EQ(WriteText(o),
            "{\n"
            "\t\"list\" : [],\n"
            "\t\"empty\" : {},\n"
            "\t\"S\" : {\n"
            "\t\t\"n\" : 200,\n"
            "\t\t\"m\" : -3000,\n"
            "\t\t\"h\" : 0.5,\n"
            "\t\t\"p\" : 0.10000000000000000555\n"
            "\t},\n"
            "\t\"arr\" : [\n"
            "\t\t{\n"
            "\t\t\t\"int\" : 3\n"
            "\t\t},\n"
            "\t\tnull,\n"
            "\t\tfalse\n"
            "\t]\n"
            "}");
}

TEST(JsonWriter, StringEscapes) {
  Object o;
  // The quote, the backslash and the five control characters with short escapes are escaped. The
  // slash, byte 1 and the UTF-8 bytes pass through raw.
  o["s"] = String("tab\tq\"b\\s/\x01\xc3\xa9\b\f\n\r");
  o["na\"me"] = Boolean(true);
  EXPECT_EQ(WriteText(o), "{\n\t\"s\" : \"tab\\tq\\\"b\\\\s/\x01\xc3\xa9\\b\\f\\n\\r\",\n\t\"na\"me\" : true\n}");
}

TEST(JsonWriter, RoundTripsEveryKind) {
  Object o;
  Object sect;
  sect["string"] = String("x \"q\" \\ / \t\n\xe2\x82\xac");
  sect["empty string"] = String("");
  sect["int"] = Number(-3000);
  // 2^53 + 1 lies between two doubles, so the literal is already 9007199254740992 when stored. All
  // 16 digits must survive the text form.
  sect["big"] = Number(9007199254740993.0);
  sect["double"] = Number(0.1);
  // A quarter of the smallest normal double is subnormal. The reader must accept such a tiny
  // number, although it rejects 1e999 as out of range.
  sect["tiny"] = Number(DBL_MIN / 4);
  sect["huge"] = Number(1e300);
  sect["third"] = Number(1.0 / 3.0);
  sect["true"] = Boolean(true);
  sect["false"] = Boolean(false);
  sect["null"] = Null();
  o["Sect"] = sect;
  Array list;
  for (const char* kind : {"string", "int", "double", "bool", "colour"}) {
    Object one;
    if (std::string(kind) == "bool")
      one[kind] = Boolean(true);
    else if (std::string(kind) == "string" || std::string(kind) == "colour")
      one[kind] = String("rgb(1,2,3)");
    else
      one[kind] = Number(42.25);
    list.Insert(one);
  }
  list.Insert(Array());
  list.Insert(Object());
  o["List"] = list;
  o["Empty"] = Object();

  const std::string text = WriteText(o);
  const UnknownElement back = ReadText(text);
  // Equality depends on member order too, so this check also shows that writing and reading keep
  // the order.
  EXPECT_TRUE(back == UnknownElement(o)) << text;
  // Printing again gives the same bytes.
  EXPECT_EQ(WriteText(back.As<Object>()), text);
}

}  // namespace
