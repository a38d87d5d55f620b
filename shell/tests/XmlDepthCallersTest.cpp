// Every reader of the program's XML files, and the option file's JSON reader, on a file that
// nests very deep: a parse error and no crash. A file of ordinary depth still loads.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "CwErr.h"
#include "NorvelIntf.h"
#include "cwdata/tests/NorvelTestSupport.h"
#include "manager/CCwTreeItem.h"
#include "material2/CMtrlInfoHistV2.h"
#include "options/json/JsonReader.h"
#include "options/mrv/OptionMgr.h"
#include "settings/ISetting.h"

namespace {

using NorvelTest::ReadBytes;
using NorvelTest::W;
using NorvelTest::WriteBytes;

// kOtherFailure also covers a set-up that went wrong, so a broken fixture cannot pass for either
// expected outcome.
enum EOutcome { kRead, kParseError, kOtherFailure };

// Turns the outcome into words, so that a failed comparison reads as text and not as a number.
std::string OutcomeText(EOutcome o) {
  return std::string(o == kRead ? "read" : o == kParseError ? "parse error" : "other failure");
}

// Reserves the full size first, since the pieces run to 100000: the opening tags alone take 300000
// bytes.
std::string Repeated(const std::string& piece, int times) {
  std::string s;
  s.reserve(piece.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// levels nested elements, closed, as one element of the file.
std::string XmlChain(int levels) { return Repeated("<a>", levels) + "x" + Repeated("</a>", levels); }

// Inserts before the last occurrence of the mark. A missing mark gives an empty string, which the
// caller takes as a failed set-up.
std::string InsertBefore(const std::string& text, const std::string& mark, const std::string& what) {
  const size_t at = text.rfind(mark);
  return at == std::string::npos ? std::string() : text.substr(0, at) + what + text.substr(at);
}

// Each reader is handed a file of its own format that holds one extra element (or array) of
// the given nesting and a value that shows whether the file was read.
struct SCaller {
  const char* name;
  int ordinaryDepth;  // loads
  std::function<EOutcome(const std::string& dir, int levels)> load;
};

EOutcome LoadCourseware(const std::string& dir, int levels) {
  if (!NorvelTest::Table()) return kOtherFailure;
  const std::string base = dir + "/film";
  if (!NorvelTest::MakeCw(base, false, false)) return kOtherFailure;
  // Placed before the last closing root tag, so that the chain is a child of the root and the rest
  // of the file stays as it was made.
  const std::string mt1 = InsertBefore(ReadBytes(base + ".mt1"), "</Tellimor>", XmlChain(levels) + "\r\n");
  if (mt1.empty()) return kOtherFailure;
  WriteBytes(base + ".mt1", mt1);
  // Declared before trgt, which it creates, so that trgt is destroyed first.
  std::unique_ptr<NiCwIfo::NiV3::ICwFiles> files(NorvelTest::Table()->NewCwFiles());
  std::unique_ptr<NiCwIfo::NiV3::ICwFilesTrgt> trgt(files->createIntfTrgt());
  const int r = trgt->iLoadFromFile(W(base + ".mt1").c_str());
  // Success alone is not enough: the audio extension read back shows that the contents were taken
  // in too.
  if (r == 0) return std::string(trgt->iGetAuExtn()) == "ogg" ? kRead : kOtherFailure;
  return r == kCwErr_TrgtFormat ? kParseError : kOtherFailure;
}

EOutcome LoadLibraryIndex(const std::string& dir, int levels) {
  WriteBytes(dir + "/Stavik.dat",
             "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Root>\r\n <Item Type=\"lib\" Name=\"Films\">\r\n"
             "  <Item Type=\"cw\" Name=\"film\">\r\n   <NdUp Cw=\"false\" Tg=\"false\" Ts=\"false\" />\r\n"
             "   <Hash>0123456789ABCDEF0123456789ABCDEF</Hash>\r\n  </Item>\r\n </Item>\r\n" +
                 XmlChain(levels) + "\r\n</Root>\r\n");
  // Declared first because the root item keeps a pointer to it. On return the lock goes first,
  // then the root, then this context.
  NmStavik::SRootCtx ctx;
  NmStavik::CCwTreeRootItem root(&ctx, QString::fromStdString(dir));
  NmStavik::CRootLock lock(ctx.mutex);
  if (root.aLoadXml() != 0) return kParseError;
  const auto& libs = root.Children();
  // Exactly one library with one courseware in it: the extra chain must not show up as an item.
  return libs.size() == 1 && libs[0]->Children().size() == 1 ? kRead : kOtherFailure;
}

EOutcome LoadSettings(const std::string& dir, int levels) {
  const std::string path = dir + "/appSetting";
  WriteBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Ver>1</Ver>\r\n<Glbl>\r\n"
                   "  <ShowTips>true</ShowTips>\r\n  <LrnMode>3</LrnMode>\r\n  <LrnMtrl></LrnMtrl>\r\n</Glbl>\r\n"
                   "<MtrlMake>\r\n  <AudioQ>FM</AudioQ>\r\n  <RawStffDir></RawStffDir>\r\n</MtrlMake>\r\n"
                   "<PlayRule>\r\n</PlayRule>\r\n" +
                       XmlChain(levels) + "\r\n");
  std::unique_ptr<NmSetting::ISetting> s(NmSetting::CreateSetting());
  if (s->LoadFromSettingFile(W(path).c_str()) != 0) return kParseError;
  // The mode is written as 3 above, so reading 3 back shows that the elements before the chain
  // were used.
  return s->GetGlbl()->GetLrnMode() == 3 ? kRead : kOtherFailure;
}

// The file holds -1234 and the built-in defaults -3000, so the value tells which one won. "Plain"
// stands after "Deep", so a fault in the nesting leaves the default in place.
EOutcome LoadOptionFile(const std::string& dir, int levels) {
  const std::string path = dir + "/CfgApp";
  WriteBytes(path, "{\n\t\"Deep\" : " + Repeated("[", levels) + Repeated("]", levels) +
                       ",\n\t\"Plain\" : {\n\t\t\"Begin_Offset\" : -1234\n\t}\n}\n");
  // the start-up's read: a member from the fault on is not taken
  mrv::COptionMgr mgr(path, "{ \"Plain\" : { \"Begin_Offset\" : -3000 } }");
  mgr.aConfigUser();
  const int64_t offset = mgr.aGetOption("Plain/Begin_Offset")->GetInt();
  json::UnknownElement element;
  // Read a second time with the JSON reader itself, because the option manager shows a fault only
  // through its values, while the reader throws.
  std::istringstream in(ReadBytes(path));
  try {
    json::Reader::Read(element, in);
  } catch (const json::Reader::ParseException& e) {
    // The exact message is compared, so that another syntax error does not count as the depth
    // limit. Changing the limit or the wording in the reader means changing it here.
    const bool depth = std::string(e.what()) == "Nesting deeper than 64 levels";
    return depth && offset == -3000 ? kParseError : kOtherFailure;
  } catch (...) {
    return kOtherFailure;
  }
  return offset == -1234 ? kRead : kOtherFailure;
}

EOutcome LoadMaterialHistory(const std::string& dir, int levels) {
  const std::string path = dir + "/film.mha";
  std::string mha = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ver>1</Ver>\n<Hdr><Extn><FrstTime>10</FrstTime>"
                    "<LastTime>20</LastTime><TotalDurS>30</TotalDurS><LastPos>0</LastPos></Extn></Hdr>\n"
                    "<DilgSet><DilgCount>1</DilgCount>\n<Dlg><Im>1</Im><Ls>1</Ls><Pr>0</Pr><Vo>0</Vo><Wr>255</Wr>"
                    "<Cmnt>c</Cmnt><Wrd>w</Wrd></Dlg>\n</DilgSet>\n";
  WriteBytes(path, mha + XmlChain(levels) + "\n");
  NmPellory::CMtrlInfoHistV2 hist;
  // Load returns 0 even for a file that does not parse, so the two outcomes are told apart by the
  // total time: 30 from the file, or 0 for a fresh history.
  if (hist.Load(path, 1, false) != 0) return kOtherFailure;
  // a file that does not parse has no elements: the history starts anew
  return hist.LrnTotalS(0) == 30 ? kRead : (hist.LrnTotalS(0) == 0 ? kParseError : kOtherFailure);
}

}  // namespace

// Each reader gets two files, one of ordinary depth and one with 100000 levels. A reader that
// recursed without a limit could exhaust the stack and end the whole test process.
TEST(XmlDepthCallers, DeepFileIsAParseErrorOrdinaryFileLoads) {
  const SCaller callers[] = {
      {"courseware script (Norvel.so)", 200, LoadCourseware},
      {"library index Stavik.dat", 200, LoadLibraryIndex},
      {"settings file", 200, LoadSettings},
      // the JSON reader's own limit is 64 levels
      {"option file", 60, LoadOptionFile},
      {"version-2 material history", 200, LoadMaterialHistory},
  };
  // Stops here when the library's table is missing, because the courseware loader could then
  // report nothing but kOtherFailure.
  ASSERT_NE(NorvelTest::Table(), nullptr);
  for (const SCaller& c : callers) {
    for (const int levels : {c.ordinaryDepth, 100000}) {
      SCOPED_TRACE(std::string(c.name) + ", nesting " + std::to_string(levels));
      // A fresh folder for each run, so that no file of the previous depth or reader is picked up.
      NorvelTest::STempDir dir;
      const EOutcome got = c.load(dir.path, levels);
      EXPECT_EQ(OutcomeText(got), OutcomeText(levels == 100000 ? kParseError : kRead));
    }
  }
}
