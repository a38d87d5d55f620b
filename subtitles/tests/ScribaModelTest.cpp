// Times, styles, colours, override tags, attachments, dialogue lines and typed values.
#include <gtest/gtest.h>

#include "subtitles/AssAttachment.h"
#include "subtitles/AssDialogue.h"
#include "subtitles/AssDialogueBlockOverride.h"
#include "subtitles/AssStyle.h"
#include "subtitles/AssTagPrototype.h"
#include "subtitles/AssTimestamp.h"
#include "subtitles/CExeption.h"
#include "subtitles/OptionStore.h"
#include "subtitles/ScribaCommon.h"

namespace {

// Feeds literal text and numbers straight into the subtitle model classes and checks the values
// they hold and the text they print, with no loader or file in between. Three helpers shorten the
// table-driven cases: a time from text, a time from a number, and override tags parsed and printed
// again. Failures are part of the contract: styles, typed values and options throw a std::wstring,
// dialogue lines an NmUtils::CExeption. Each test builds its own objects, but within a test later
// steps often depend on what earlier ones stored.
int AssMs(const wchar_t* text) {
  AssTimestamp t;
  t.ParseAssText(text);
  return t.GetRawMilliseconds();
}

// The count may be negative or past ten hours, which lets the tests see what printing does with
// such times.
AssTimestamp Ms(int ms) {
  AssTimestamp t;
  t.SetMilliseconds(ms);
  return t;
}

// The result is printed from the parsed tags, so it shows what parsing drops or completes.
std::wstring TagRoundTrip(const std::wstring& text) {
  AssDialogueBlockOverride block(text);
  block.SplitIntoTags();
  return block.GetBlockText();
}

}  // namespace

TEST(ScribaTime, ReadsAssTexts) {
  // Fields count from the right: "75" is seconds, "2:30" minutes and seconds, and the leading 1 of
  // "1:2:3:4.5" is ignored, leaving 2 h 3 min 4.5 s. Digits past the third decimal are cut, so
  // .5059 gives 505 ms.
  struct { const wchar_t* text; int ms; } cases[] = {
      {L"0:00:01.5", 1500}, {L"0:00:01.505", 1505}, {L"0:00:01.5059", 1505}, {L"0:00:01,5", 1500},
      {L"1:02:03", 3723000}, {L"75", 75000}, {L"2:30", 150000}, {L"0:75:00.00", 4500000},
      {L"1:2:3:4.5", 2 * 3600000 + 3 * 60000 + 4500}, {L"0:0 1:02.50", 62500}, {L"0:00:-01.50", -1500},
      {L"", 0}, {L"1.2.3", 1200},
  };
  for (const auto& c : cases) EXPECT_EQ(c.ms, AssMs(c.text)) << c.text;
}

TEST(ScribaTime, ReadsSrtTexts) {
  // Unlike the ASS reader, a short text such as "00:00" is accepted here only as zero; spaces
  // around a full time do no harm.
  struct { const wchar_t* text; int ms; } cases[] = {
      {L"00:01:02,500", 62500}, {L" 00:00:05,000 ", 5000}, {L"01:00:00,001", 3600001}, {L"00:00", 0}, {L"", 0},
  };
  for (const auto& c : cases) {
    AssTimestamp t;
    t.ParseSrtText(c.text);
    EXPECT_EQ(c.ms, t.GetRawMilliseconds()) << c.text;
  }
}

TEST(ScribaTime, PrintsInCentiseconds) {
  // Reading drops the last digit towards zero, so 1234 gives 1230 and -15 gives -10, not -20.
  EXPECT_EQ(1230, Ms(1234).GetMilliseconds());
  EXPECT_EQ(-10, Ms(-15).GetMilliseconds());
  EXPECT_EQ(L"0:00:01.23", Ms(1234).ToAssText());
  EXPECT_EQ(L"00:00:01,230", Ms(1234).ToSrtText());
  // Ten hours is one step too far for the single hour digit of ASS, so the time is held just below
  // it. SRT shows the same limit with 999 ms, although ordinary times print whole centiseconds.
  EXPECT_EQ(L"9:59:59.99", Ms(36000000).ToAssText());
  EXPECT_EQ(L"09:59:59,999", Ms(36000000).ToSrtText());
  EXPECT_EQ(L"0:00:00.00", Ms(-500).ToAssText());
  EXPECT_EQ(L"00:00:00,000", Ms(-500).ToSrtText());
  EXPECT_EQ(L"[01:02.50]", Ms(62500).ToLrcTag());
  // An LRC tag has no hour field, so the minutes run on: 7200000 / 60000 = 120.
  EXPECT_EQ(L"[120:00.00]", Ms(7200000).ToLrcTag());
  EXPECT_EQ(L"[00:00.00]", Ms(-1).ToLrcTag());
  // Comparison works on centiseconds too: 1231 and 1239 both count as 1230 and are therefore
  // equal.
  EXPECT_FALSE(Ms(1231) < Ms(1239));
  EXPECT_FALSE(Ms(1231) > Ms(1239));
  EXPECT_TRUE(Ms(1231) >= Ms(1239));
}

TEST(ScribaStyle, DefaultLineReadsBack) {
  const std::wstring line =
      L"Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1";
  EXPECT_EQ(line, AssStyle().GetLineText());
  // The second argument selects the field layout: 1 for this line, 0 for the v4 line in the next
  // test.
  AssStyle s(line, 1);
  EXPECT_EQ(line, s.GetLineText());
  EXPECT_EQ(L"Default", s.name);
  EXPECT_EQ(255, s.primary.red);
  // The hex digits run alpha, blue, green, red, so the final FF of &H000000FF is red.
  EXPECT_EQ(255, s.secondary.red);
  EXPECT_EQ(0, s.secondary.blue);
  EXPECT_EQ(10, s.margin[3]);
  // one field fewer or more fails
  EXPECT_THROW(AssStyle(line.substr(0, line.rfind(L',')), 1), std::wstring);
  EXPECT_THROW(AssStyle(line + L",1", 1), std::wstring);
}

TEST(ScribaStyle, FieldRules) {
  AssStyle a(L"Style: S,Font,20.5,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,1,1.5,2,2,12000,-5,10,1", 1);
  // The font size loses its fraction while the outline width 1.5 keeps it; margins are held to
  // 0..9999, so 12000 becomes 9999 and -5 becomes 0.
  EXPECT_EQ(20, a.fontsize);
  EXPECT_TRUE(a.bold);
  EXPECT_EQ(9999, a.margin[0]);
  EXPECT_EQ(0, a.margin[1]);
  EXPECT_EQ(L"Style: S,Font,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,-1,0,0,0,100,100,0,0,1,1.5,2,2,9999,0,10,1",
            a.GetLineText());
  // The space before the first margin is enough to reject the line; a dialogue's margins are read
  // more loosely, with "12a" giving 12.
  try {
    AssStyle(L"Style: S,Font,20,&H0,&H0,&H0,&H0,0,0,0,0,100,100,0,0,1,2,2,2, 10,10,10,1", 1);
    FAIL();
  } catch (const std::wstring& e) {
    EXPECT_EQ(L"Invalid margin value", e);
  }
  // v4: alignment 10 reads as 5 and prints as 10; the fourth colour is outline and shadow
  AssStyle v4(L"Style: Old,Arial,18,16777215,255,123,65280,0,0,1,2,2,10,10,10,10,0,1", 0);
  EXPECT_EQ(5, v4.alignment);
  // 65280 is 0x00FF00, so only the green byte is set.
  EXPECT_EQ(255, v4.outline.green);
  EXPECT_EQ(255, v4.shadow.green);
  // The third colour does not survive the round trip: 123 comes back as 0.
  EXPECT_EQ(L"Style: Old,Arial,18,16777215,255,0,65280,0,0,1,2,2,10,10,10,10,0,1", v4.GetSsaLineText());
  AssStyle named;
  named.name = L"A,B";
  // A comma would split the name into two fields, so it becomes a semicolon, in the stored name as
  // well as in the line.
  named.UpdateStyleLine();
  EXPECT_EQ(0u, named.GetLineText().find(L"Style: A;B,"));
  EXPECT_EQ(L"A;B", named.name);
}

TEST(ScribaStyle, Colours) {
  // Decimal and hex forms share one byte order with red lowest, so 255 and &HFF& are the same red.
  // Missing alpha digits mean 0, and a number too long for 32 bits still gives 255 in every
  // channel.
  struct { const wchar_t* text; int r, g, b, a; } cases[] = {
      {L"&H00FF8040&", 0x40, 0x80, 0xFF, 0}, {L"&H00ff8040", 0x40, 0x80, 0xFF, 0}, {L"&HFF&", 255, 0, 0, 0},
      {L"16777215", 255, 255, 255, 0}, {L"255", 255, 0, 0, 0}, {L"&HFFFFFFFFFF", 255, 255, 255, 255},
      {L"", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    AssRgbaColour col;
    col.ParseColourText(c.text);
    EXPECT_EQ(c.r, col.red) << c.text;
    EXPECT_EQ(c.g, col.green) << c.text;
    EXPECT_EQ(c.b, col.blue) << c.text;
    EXPECT_EQ(c.a, col.alpha) << c.text;
  }
  AssRgbaColour white(255, 255, 255, 255);
  // All 32 bits set read as a signed number are -1, which is how the decimal form prints it.
  EXPECT_EQ(L"-1", white.ToSsaColourNumber());
  EXPECT_EQ(L"&HFFFFFFFF", white.ToAssStyleColourText());
  // Alpha 255 arrives as 0, so the alpha values of the two colour types are not interchangeable.
  EXPECT_EQ(0, white.ToPlatformColour().alpha);
}

TEST(ScribaTags, PrintBack) {
  // Omitted arguments stay omitted, text after a closing parenthesis is dropped, and a missing
  // parenthesis is added. An unknown tag is kept as written, and the empty tag between two
  // backslashes disappears.
  struct { const wchar_t* in; const wchar_t* out; } cases[] = {
      {L"\\pos(10,20)", L"\\pos(10,20)"},
      {L"\\pos(10,20)junk", L"\\pos(10,20)"},
      {L"\\move(1,2,3,4)", L"\\move(1,2,3,4)"},
      {L"\\move(1,2,3,4,5,6)", L"\\move(1,2,3,4,5,6)"},
      {L"\\t(\\fs20)", L"\\t(\\fs20)"},
      {L"\\t(0,500,\\fs20)", L"\\t(0,500,\\fs20)"},
      {L"\\t(0,500,\\fs20", L"\\t(0,500,\\fs20)"},
      {L"\\clip(1,2,3,4)", L"\\clip(1,2,3,4)"},
      {L"\\clip(m 0 0 l 10 10)", L"\\clip(m 0 0 l 10 10)"},
      {L"\\fn Arial ", L"\\fnArial"},
      {L"\\xyz", L"\\xyz"},
      {L"\\i1\\\\b1", L"\\i1\\b1"},
      {L"\\fs20.5\\bord2\\1c&HFF&", L"\\fs20.5\\bord2\\1c&HFF&"},
      {L"\\b", L"\\b0"},
      {L"\\b(1,2)", L"\\b"},
      {L"\\kf!x", L"\\kf!x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, TagRoundTrip(c.in)) << c.in;
}

TEST(ScribaTags, ParsedParameters) {
  AssDialogueBlockOverride move(L"\\move(1,2,3,4)");
  move.SplitIntoTags();
  ASSERT_EQ(1u, move.GetTags().size());
  const auto& mp = move.GetTags()[0]->GetParams();
  // All six slots exist even when four arguments are given, so an index means the same in both
  // forms of the tag; the omitted flag tells whether a time was written.
  ASSERT_EQ(6u, mp.size());
  EXPECT_EQ(4, mp[3]->ToInt());
  EXPECT_TRUE(mp[4]->omitted);
  EXPECT_TRUE(mp[5]->omitted);
  EXPECT_EQ(kParamRelativeTimeStart, mp[4]->classification);

  AssDialogueBlockOverride t(L"\\t(0,500,\\fs20)");
  t.SplitIntoTags();
  const auto& tp = t.GetTags()[0]->GetParams();
  // With three arguments the tags still go to the last slot and the acceleration before them is
  // marked omitted. That last value is a block with parsed tags of its own.
  ASSERT_EQ(4u, tp.size());
  EXPECT_FALSE(tp[0]->omitted);
  EXPECT_EQ(500, tp[1]->ToInt());
  EXPECT_TRUE(tp[2]->omitted);
  ASSERT_EQ(kVarBlock, tp[3]->GetValueKind());
  EXPECT_EQ(L"\\fs", tp[3]->ToBlock()->GetTags()[0]->GetName());
  EXPECT_EQ(20.0, tp[3]->ToBlock()->GetTags()[0]->GetParams()[0]->ToFloat());

  // A parameter that cannot be used keeps its kind but counts as omitted, which is why this \b
  // prints bare in the table above. Unknown tags stay in the list, hence three.
  AssDialogueBlockOverride b(L"\\b(1,2)\\kf!x\\xyz");
  b.SplitIntoTags();
  ASSERT_EQ(3u, b.GetTags().size());
  EXPECT_EQ(kVarBool, b.GetTags()[0]->GetParams()[0]->GetValueKind());
  EXPECT_TRUE(b.GetTags()[0]->GetParams()[0]->omitted);
  EXPECT_EQ(kVarText, b.GetTags()[1]->GetParams()[0]->GetValueKind());
  EXPECT_FALSE(b.GetTags()[2]->IsKnown());
  // Pins the size of the prototype table: adding or removing a tag has to change this number.
  EXPECT_EQ(45u, TagPrototypes().size());
}

TEST(ScribaTags, Blocks) {
  AssDialogue d;
  d.text = L"{\\i1}Hello{\\i0}";
  d.SplitBlocks();
  // No empty plain block follows the closing override, so the count is three.
  ASSERT_EQ(3u, d.blocks.size());
  EXPECT_EQ(kBlockOverride, d.blocks[0]->GetBlockKind());
  EXPECT_EQ(L"Hello", d.blocks[1]->GetBlockText());
  auto* last = static_cast<AssDialogueBlockOverride*>(d.blocks[2].get());
  EXPECT_FALSE(last->GetTags()[0]->GetParams()[0]->ToBool());

  // \p1 turns the text after it into a drawing of scale 1 until \p0 ends it: override, drawing,
  // override, plain.
  d.text = L"{\\p1}m 0 0 l 10 10{\\p0}text";
  d.SplitBlocks();
  ASSERT_EQ(4u, d.blocks.size());
  EXPECT_EQ(kBlockDrawing, d.blocks[1]->GetBlockKind());
  EXPECT_EQ(1, static_cast<AssDialogueBlockDrawing*>(d.blocks[1].get())->GetScale());
  EXPECT_EQ(kBlockPlain, d.blocks[3]->GetBlockKind());

  d.text = L"{comment}x";
  d.SplitBlocks();
  ASSERT_EQ(2u, d.blocks.size());
  EXPECT_EQ(L"{comment}", d.blocks[0]->GetBlockText());

  // Even an empty text yields one block.
  d.text = L"";
  d.SplitBlocks();
  ASSERT_EQ(1u, d.blocks.size());
  EXPECT_EQ(kBlockPlain, d.blocks[0]->GetBlockKind());

  // An override that is never closed runs to the end of the text.
  d.text = L"{\\i1";
  d.SplitBlocks();
  ASSERT_EQ(1u, d.blocks.size());
  EXPECT_EQ(L"\\i1", static_cast<AssDialogueBlockOverride*>(d.blocks[0].get())->GetStoredText());

  // deep nesting stays finite
  std::wstring deep;
  // Each \t( opens an argument that can hold tags itself, so nesting without a limit would recurse
  // once per level.
  for (int i = 0; i < 2000; ++i) deep += L"\\t(";
  d.text = L"{" + deep + L"}";
  d.SplitBlocks();
  EXPECT_EQ(1u, d.blocks.size());
}

TEST(ScribaAttachment, EncodesAndDecodes) {
  // Three bytes become four characters of six bits, each plus 33: "abc" splits into 24, 22, 9, 35
  // and prints as 97*D. A remainder of one or two bytes gives two or three characters, without
  // padding.
  struct { std::string bytes; const wchar_t* text; } cases[] = {
      {"abc", L"97*D"}, {"a", L"91"}, {"ab", L"97)"},
  };
  for (const auto& c : cases) {
    AssAttachment a(L"f.ttf");
    a.SetGroup(L"[Fonts]");
    a.SetBytes(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(std::wstring(L"fontname: f.ttf\r\n") + c.text, a.GetLineText());
    AssAttachment back(L"f.ttf");
    back.AppendEncodedLine(c.text);
    // A last group shorter than four characters is complete only once no more lines follow.
    back.FinishDecoding();
    EXPECT_EQ(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()), back.GetBytes());
  }
  AssAttachment one(L"x.png");
  // One character carries six bits, less than a byte, so nothing is decoded.
  one.AppendEncodedLine(L"9");
  one.FinishDecoding();
  EXPECT_TRUE(one.GetBytes().empty());

  std::vector<uint8_t> bytes(61);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  AssAttachment big(L"logo.png");
  big.SetGroup(L"[Graphics]");
  // 60 bytes make 20 groups, exactly the 80 characters of one line, and no line break follows. The
  // 61st byte adds a break and two characters: 80 + 2 + 2 = 84. The 22 skipped characters are the
  // header line.
  big.SetBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60));
  std::wstring text = big.GetLineText();
  EXPECT_EQ(L"filename: logo_0.png\r\n", text.substr(0, 22));
  EXPECT_EQ(80u, text.size() - 22);
  big.SetBytes(bytes);
  text = big.GetLineText().substr(22);
  ASSERT_EQ(84u, text.size());
  EXPECT_EQ(L"\r\n", text.substr(80, 2));
  // With no group set the header is "filename", even for a font; only the [Fonts] case above
  // prints "fontname".
  AssAttachment empty(L"e.ttf");
  EXPECT_EQ(L"filename: e.ttf\r\n", empty.GetLineText());
  // Clone hands over a new entry that the caller has to delete.
  std::unique_ptr<AssEntry> clone(big.Clone());
  EXPECT_EQ(big.GetLineText(), clone->GetLineText());
}

TEST(ScribaAttachment, Names) {
  // The .ttf names and those with an underscore stay as they are; the plain .png names gain _0,
  // and the extension is then written in lower case.
  struct { const wchar_t* in; const wchar_t* out; } cases[] = {
      {L"arial.ttf", L"arial.ttf"}, {L"Arial_B0.TTF", L"Arial_B0.TTF"}, {L"logo.png", L"logo_0.png"},
      {L"LOGO.PNG", L"LOGO_0.png"}, {L"my_logo.png", L"my_logo.png"}, {L"font_0", L"font_0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, AssAttachment(c.in).GetFileName()) << c.in;
}

TEST(ScribaDialogue, ParsesLineForms) {
  // The text is the last field, so its own commas do not split it.
  AssDialogue a(L"Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,Hello, world", 1);
  EXPECT_EQ(1000, a.start.GetMilliseconds());
  EXPECT_EQ(2500, a.end.GetMilliseconds());
  EXPECT_EQ(L"Default", a.style);
  EXPECT_EQ(L"Hello, world", a.text);
  EXPECT_FALSE(a.comment);

  // SSA lines carry a Marked field where ASS has the layer.
  AssDialogue ssa(L"Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,Bob,0000,0000,0000,,Hi", 1);
  EXPECT_EQ(0, ssa.layer);
  EXPECT_EQ(L"Bob", ssa.actor);
  EXPECT_EQ(L"Hi", ssa.text);

  AssDialogue c(L"Comment: 3,0:00:01.00,0:00:02.00, Default ,,12a,-5,12345,,x", 1);
  EXPECT_TRUE(c.comment);
  EXPECT_EQ(3, c.layer);
  EXPECT_EQ(L"Default", c.style);
  EXPECT_EQ(12, c.margin[0]);
  EXPECT_EQ(0, c.margin[1]);
  EXPECT_EQ(9999, c.margin[2]);
  // The line has three margins, and the fourth takes the value of the third.
  EXPECT_EQ(9999, c.margin[3]);

  AssDialogue nb(L"Dialogue:5,0:00:01.00,0:00:02.00,Default,,0,0,0,, Hello", 1);
  EXPECT_EQ(0, nb.layer);
  EXPECT_EQ(L" Hello", nb.text);

  AssDialogue ext(L"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,1,2,3,4,fx,text", 2);
  EXPECT_EQ(3, ext.margin[2]);
  EXPECT_EQ(L"fx", ext.effect);
  EXPECT_EQ(L"text", ext.text);
  // Layout 2 allows a fourth margin, but "fx" is no number and is taken as the effect instead.
  AssDialogue ext1(L"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,1,2,3,fx,text", 2);
  EXPECT_EQ(L"fx", ext1.effect);
  EXPECT_EQ(L"text", ext1.text);

  try {
    AssDialogue bad(L"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0", 1);
    FAIL();
  } catch (const NmUtils::CExeption& e) {
    EXPECT_EQ(0x40005, e.GetCode());
    EXPECT_EQ("Failed parsing line.", e.GetMessage());
  }
  // Margin indexes run from 0 to 3.
  EXPECT_THROW(a.GetMarginText(4, true), NmUtils::CExeption);
}

TEST(ScribaDialogue, PrintsLineForms) {
  EXPECT_EQ(L"Dialogue: 0,0:00:00.00,0:00:05.00,Default,,0000,0000,0000,,", AssDialogue().GetLineText());
  AssDialogue d;
  d.actor = L"A,B";
  d.text = L"x\r\ny";
  // An event has to fit on one line, so the break is left out of the output only; d.text keeps it,
  // as the SSA line below shows. The actor's comma, in contrast, is replaced in the object itself.
  EXPECT_EQ(L"Dialogue: 0,0:00:00.00,0:00:05.00,Default,A;B,0000,0000,0000,,xy", d.GetLineText());
  EXPECT_EQ(L"A;B", d.actor);
  EXPECT_EQ(L"Dialogue: Marked=0,0:00:00.00,0:00:05.00,Default,A;B,0000,0000,0000,,x\r\ny", d.GetSsaLineText());
}

TEST(ScribaDialogue, TagConversions) {
  // A second opening brace inside a block starts no new level, and an unclosed block hides
  // everything to the end.
  struct { const wchar_t* in; const wchar_t* out; } without[] = {
      {L"{\\i1}Hello{\\i0} world", L"Hello world"}, {L"a}b", L"ab"}, {L"x{unclosed", L"x"}, {L"{a{b}c", L"c"},
  };
  for (const auto& c : without) {
    AssDialogue d;
    d.text = c.in;
    EXPECT_EQ(c.out, d.GetTextWithoutTags()) << c.in;
  }
  AssDialogue s;
  s.text = L"{a{b}c";
  // Here the block starts at the innermost opening brace: only {b} goes, and the first brace stays
  // as text.
  s.StripOverrideBlocks();
  EXPECT_EQ(L"{ac", s.text);

  // HTML colours are red first and ASS colours blue first, so FF8C00 turns into 008CFF. A closing
  // font tag becomes \r, which resets every style, so an enclosing italic has to be set again
  // after it. Neighbouring blocks are merged into one.
  struct { const wchar_t* in; const wchar_t* out; } html[] = {
      {L"<i>Hi</i>", L"{\\i1}Hi{\\i0}"},
      {L"<I>Hi</I>", L"<I>Hi</I>"},
      {L"<font color=\"#FF8C00\">x</font>", L"{\\c&H008CFF&}x{\\r}"},
      {L"<font face=\"Arial\" size=\"20\">x</font>", L"{\\fnARIAL\\fs20}x{\\r}"},
      {L"<i><font color=\"#000000\">x</font></i>", L"{\\i1\\c&H000000&}x{\\r\\i1\\i0}"},
      {L"<font color=\"red\">x</font>", L"x{\\r}"},
      {L"a <font color=\"#FF0000\" b", L"a <font color=\"#FF0000\" b"},
      {L"<FONT size=\"3\">x</font><font", L"{\\fs3}x{\\r}<font"},
      {L"{\\i1}{\\b1}x", L"{\\i1\\b1}x"},
  };
  for (const auto& c : html) {
    AssDialogue d;
    d.text = c.in;
    d.ConvertHtmlTags();
    EXPECT_EQ(c.out, d.text) << c.in;
  }
  // Tags with no HTML counterpart are dropped, and no closing tag is added for a style still on at
  // the end.
  struct { const wchar_t* in; const wchar_t* out; } back[] = {
      {L"{\\i1}Hi{\\i0} there", L"<i>Hi</i> there"}, {L"{\\b1\\i1}x", L"<b><i>x"}, {L"{\\pos(1,2)}x", L"x"},
  };
  for (const auto& c : back) {
    AssDialogue d;
    d.text = c.in;
    d.ConvertTagsToHtml();
    EXPECT_EQ(c.out, d.text) << c.in;
  }
}

TEST(ScribaValues, Conversions) {
  VariableData v;
  try {
    // A value that was never stored throws, whereas a stored text read as a number quietly gives
    // 0.
    v.ToInt();
    FAIL();
  } catch (const std::wstring& e) {
    EXPECT_EQ(L"Null parameter", e);
  }
  v.StoreText(L"12");
  EXPECT_EQ(0, v.ToInt());
  v.StoreFloat(2.9);
  // Conversion to int cuts towards zero, in both directions.
  EXPECT_EQ(2, v.ToInt());
  v.StoreFloat(-2.9);
  EXPECT_EQ(-2, v.ToInt());
  v.StoreFloat(2.5);
  EXPECT_EQ(L"2.5", v.ToText());
  v.StoreFloat(100);
  EXPECT_EQ(L"100", v.ToText());
  v.StoreBool(true);
  try {
    v.ToFloat();
    FAIL();
  } catch (const std::wstring& e) {
    EXPECT_EQ(L"Wrong parameter type, should be float", e);
  }
  v.StoreText(L"&H0000FF&");
  EXPECT_EQ(255, v.ToColour().red);
  VariableData c;
  c.StoreColour(v.ToColour());
  // The printed form is red first, the reverse of the ASS text it came from.
  EXPECT_EQ(L"#FF0000", c.ToText());
  VariableData copy(c);
  EXPECT_EQ(L"#FF0000", copy.ToText());
}

TEST(ScribaValues, OptionStore) {
  OptionStore store;
  store.SetTextOption(L"Text Actor Separator", L";");
  EXPECT_EQ(L";", store.GetTextOption(L"text actor separator"));
  EXPECT_TRUE(store.HasOption(L"TEXT ACTOR SEPARATOR"));
  // Text is not converted to a number on reading, so "3" gives 0.
  store.SetTextOption(L"Number", L"3");
  EXPECT_EQ(0, store.GetIntOption(L"Number"));
  // the plain-text format's options have values from the start
  EXPECT_EQ(5000, store.GetIntOption(L"Timing Default Duration"));
  EXPECT_EQ(L"UTF-8", store.GetTextOption(L"Save Charset"));
  try {
    store.GetIntOption(L"No Such Option");
    FAIL();
  } catch (const std::wstring& e) {
    EXPECT_EQ(L"No Such Option", e);
  }
  // The list's "max" option must exist before the first push.
  EXPECT_THROW(store.PushRecentEntry(L"a.srt", L"Recent sub"), std::wstring);
  store.SetIntOption(L"Recent sub max", 0);
  // A limit of 0 still keeps the newest entry.
  store.PushRecentEntry(L"a.srt", L"Recent sub");
  EXPECT_EQ(L"a.srt", store.GetTextOption(L"Recent sub #1"));
  EXPECT_FALSE(store.HasOption(L"Recent sub #2"));
  store.SetIntOption(L"Recent sub max", 3);
  store.PushRecentEntry(L"b.srt", L"Recent sub");
  // Pushing a known entry moves it to the front instead of listing it twice, so b.srt slips to
  // second place.
  store.PushRecentEntry(L"a.srt", L"Recent sub");
  EXPECT_EQ(L"a.srt", store.GetTextOption(L"Recent sub #1"));
  EXPECT_EQ(L"b.srt", store.GetTextOption(L"Recent sub #2"));
}

TEST(ScribaValues, Numbers) {
  using namespace NmScriba;
  EXPECT_EQ(L"20", FloatToText(20));
  EXPECT_EQ(L"0", FloatToText(0));
  EXPECT_EQ(L"2.5", FloatToText(2.5));
  EXPECT_EQ(12, LeadingInt(L" 12a"));
  // Overflow stops at the largest int.
  EXPECT_EQ(2147483647, LeadingInt(L"99999999999"));
  EXPECT_DOUBLE_EQ(1.5, LeadingDouble(L" 1.5x"));
  // The word for infinity, which strtod would accept, does not count as a number here.
  EXPECT_DOUBLE_EQ(0.0, LeadingDouble(L"inf"));
  // Matches may overlap: "aa" is found at positions 0 and 1.
  EXPECT_EQ(2, CountOccurrences(L"aaa", L"aa"));
}
