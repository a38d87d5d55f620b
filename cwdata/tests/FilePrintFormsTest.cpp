// The three files are printed straight from the model as they are saved. Their bytes must be
// those of the tree the same model parts build through the XML store, printed by its tree
// printer with CR LF line ends, the Body's element hash in the version list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CwFixture.h"
#include "CwTestSupport.h"
#include "base/CMemFileV2.h"
#include "cwdata/CCwFileCommon.h"
#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/CCwIfoTrgt.h"
#include "xmlstore/CIXmlParser.h"

using namespace NmCwFileV3;
using namespace CwTest;

namespace {

// PrintTo and Read share one stream, so Seek(0) is needed to read from the first printed byte. A
// CR then goes in front of every LF without a look at what precedes it: "a\nb" becomes "a\r\nb",
// and a CR already in the text would end up doubled.
std::string TreeBytes(NmXml::CIXmlDocument& doc) {
  NmDataBuf::CMemFileV2 mem(0x10000);
  doc.PrintTo(&mem);
  std::string lf(static_cast<size_t>(mem.GetSize()), '\0');
  mem.Seek(0);
  mem.Read(&lf[0], static_cast<int>(lf.size()));
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A script as a tree: MainHdr, Versions stamped with the Body's element hash, Body.
std::string TreeScript(CFileMainHdr& hdr, CAuthor& author,
                       const std::function<void(NmXml::IXmlElement*)>& fillBody) {
  NmXml::CIXmlDocument doc;
  doc.NewDocument();
  NmXml::IXmlElement* root = doc.AddRootElement("Tellimor");
  // EXPECT, because ASSERT returns without a value and does not compile in a function that returns
  // a string.
  EXPECT_EQ(hdr.aSaveToXmlElem(root->AddChildElement("MainHdr")), 0);
  NmXml::IXmlElement* vers = root->AddChildElement("Versions");
  // Versions stands before Body in the file but holds Body's hash. Both elements are therefore
  // added in file order first, then Body is filled and hashed, and only then is Versions filled.
  NmXml::IXmlElement* body = root->AddChildElement("Body");
  fillBody(body);
  char hash[NmXml::kXmlHashBufSize] = {};
  EXPECT_EQ(NmXml::GetXmlUtil()->HashElement(body, hash, sizeof hash), 0);
  EXPECT_EQ(CCwFileCommon::aSaveScriptVersions(vers, hash, author, 1, 2), 0);
  return TreeBytes(doc);
}

std::string TreeTrgt(CCwIfoTrgt& t) {
  return TreeScript(t.aGetMainHdr(), t.aGetAuthor(), [&](NmXml::IXmlElement* body) {
    EXPECT_EQ(t.aGetBodyHdr().aSaveToXmlElem(body->AddChildElement("Hdr")), 0);
    EXPECT_EQ(t.aGetPrgp().aSaveToXmlElem(body->AddChildElement("Prgp")), 0);
    EXPECT_EQ(t.aGetDilgs().aSaveToXmlElem(body->AddChildElement("DilgSet")), 0);
  });
}

// A native Body has no Prgp block. The order in which the children are added matters, since it
// decides the bytes and the hash.
std::string TreeNatv(CCwIfoNatv& n) {
  return TreeScript(n.aGetMainHdr(), n.aGetAuthor(), [&](NmXml::IXmlElement* body) {
    EXPECT_EQ(n.aGetBodyHdr().aSaveToXmlElem(body->AddChildElement("Hdr")), 0);
    EXPECT_EQ(n.aGetDilgs().aSaveToXmlElem(body->AddChildElement("DilgSet")), 0);
  });
}

// The history has neither Versions nor Body: its four blocks hang directly under the root and no
// hash is taken.
std::string TreePriv(CCwIfoPriv& p) {
  NmXml::CIXmlDocument doc;
  doc.NewDocument();
  NmXml::IXmlElement* root = doc.AddRootElement("Tellimor");
  EXPECT_EQ(p.aGetMainHdr().aSaveToXmlElem(root->AddChildElement("MainHdr")), 0);
  p.aGetLrnMode().aSaveToXmlElem(root->AddChildElement("LrnModeHist"));
  EXPECT_EQ(p.aGetSetting().aSaveToXmlElem(root->AddChildElement("Setting")), 0);
  p.aGetDilgs().aSaveToXmlElem(root->AddChildElement("DilgSet"));
  return TreeBytes(doc);
}

// The literal is split after \x9F because a hex escape takes in every hex digit that follows, so
// the e would become part of it. The text holds the five characters that XML has entities for, a
// tab, and UTF-8 sequences of two and four bytes.
const char kSpecial[] = "a & b < c > \"d\" 'e' \t tab Gr\xC3\xBC\xC3\x9F" "e \xC2\xA5 \xF0\x9F\x98\x80";

// palette must have room for 64 bytes and colours for 16. Packet bytes wrap at 256: index 19 gives
// 248, index 20 gives 261 - 256 = 5. The pattern repeats only after 256 bytes, so a copy shifted
// by a few bytes would differ.
void Picture(std::vector<uint8_t>* packet, uint8_t* palette, uint8_t* colours) {
  packet->resize(700);
  for (size_t i = 0; i < packet->size(); ++i) (*packet)[i] = static_cast<uint8_t>(i * 13 + 1);
  for (int i = 0; i < 64; ++i) palette[i] = static_cast<uint8_t>(255 - i);
  for (int i = 0; i < 16; ++i) colours[i] = static_cast<uint8_t>(i * 3);
}

}  // namespace

TEST(FilePrintForms, TargetScriptWithWordsPicturesAndSpecialText) {
  CTempDir dir;
  // Optional attributes and words occur on some lines and are absent on others, d3 has an empty
  // text, and word zz comes before aa, so the order of printing and the handling of absent values
  // both count.
  const std::string dilgs =
      "<Hdr><DlgCnt>3</DlgCnt></Hdr>"
      "<Dlg Nm=\"d1\" BMs=\"0\" EMs=\"1000\" Txt=\"one &amp; &quot;1&quot; &#x09;\" bS=\"true\" "
      "bC=\"true\"><w n=\"zz\" s=\"two\" ex=\"x&lt;\" /><w n=\"aa\" b=\"3\" e=\"4\" bc=\"1\" "
      "s=\"&apos;one&apos;\" /></Dlg>"
      "<Dlg Nm=\"d2\" BMs=\"2000\" EMs=\"3000\" Txt=\"\xC3\xA9t\xC3\xA9\" r=\"R\" c=\"C\" />"
      "<Dlg Nm=\"d3\" BMs=\"4000\" EMs=\"5000\" Txt=\"\" />";
  WriteBytes(dir.File("t.mt1"),
             TrgtFileText(DefaultMainHdr("Tellimor.MainScript"), DefaultTrgtBodyHdr(60000),
                          "<Hdr><Count>2</Count></Hdr><Prgp BMs=\"0\" EMs=\"3000\"><Nam>P &amp; 1"
                          "</Nam></Prgp><Prgp BMs=\"3000\" EMs=\"60000\"><Nam /></Prgp>",
                          dilgs));
  CCwIfoTrgt trgt;
  ASSERT_EQ(trgt.aLoadFromMtrlTrgtFile(dir.WFile("t.mt1")), 0);
  std::vector<uint8_t> packet;
  uint8_t palette[64], colours[16];
  Picture(&packet, palette, colours);
  CDilgTrgt& d = trgt.aGetDilgs();
  ASSERT_EQ(d.aSetVobSubHdr(false, palette, colours), 0);
  ASSERT_EQ(d.aSetVobSubPacket(2, packet.data(), 700, 650), 0);
  d.aSetDilgComment(0, kSpecial);
  d.aSetDilgRole(2, kSpecial);
  trgt.aGetBodyHdr().aSetCwNm(kSpecial);
  trgt.aSetCID(kSpecial);

  ASSERT_EQ(trgt.aUpdateForced(), 0);
  const std::string saved = ReadBytes(dir.File("t.mt1"));
  // The two finds guard the comparison below: were the picture or the words missing from file and
  // tree alike, the two would still be equal.
  ASSERT_NE(saved.find("<VsOP>"), std::string::npos);
  ASSERT_NE(saved.find("<w n=\"aa\""), std::string::npos);
  EXPECT_EQ(saved, TreeTrgt(trgt));
}

TEST(FilePrintForms, NativeScriptWithUnconfirmedEmptyAndPictureLines) {
  CTempDir dir;
  const SFixtureLine lines[] = {
      {"n1", 0, 6000, "", kSpecial},
      {"n2", 5000, 9000, "", "fitted"},
      {"n3", 8000, 10000, "", ""},
      {"n4", 11000, 12000, "", "last"},
  };
  CCwIfoNatv natv;
  FillNatv(natv, dir.WFile("n.mn1"), lines, 4);
  CDilgInfoNatv& d = natv.aGetDilgs();
  // n2 has text and n3 has none. Both lose their confirmation, and the saved file is expected to
  // count 3 of the 4 lines.
  d.aSetDilgConfirmed(1, false);
  d.aSetDilgConfirmed(2, false);
  d.aSetDilgComment(3, kSpecial);
  std::vector<uint8_t> packet;
  uint8_t palette[64], colours[16];
  Picture(&packet, palette, colours);
  ASSERT_EQ(d.aSetVobSubHdr(true, palette, colours), 0);
  ASSERT_EQ(d.aSetVobSubPacket(0, packet.data(), 700, 10), 0);
  natv.aGetBodyHdr().aSetDscr(kSpecial);

  ASSERT_EQ(natv.aUpdateForced(), 0);
  const std::string saved = ReadBytes(dir.File("n.mn1"));
  ASSERT_NE(saved.find("<DlgCnt>3</DlgCnt>"), std::string::npos);
  ASSERT_NE(saved.find("<VsMW>"), std::string::npos);
  EXPECT_EQ(saved, TreeNatv(natv));
}

TEST(FilePrintForms, HistoryWithFullSettings) {
  CTempDir dir;
  CCwIfoPriv priv;
  priv.aCreateNew(dir.WFile("h.mh1"));
  priv.aSetCID(kSpecial);
  CDilgInfoPriv& d = priv.aGetDilgs();
  d.aInitDilgs(3);
  for (int i = 0; i < 3; ++i) {
    d.aSetDilgName(i, i == 1 ? kSpecial : "n");
    d.aSetDilgBeginMs(i, i * 1000);
    d.aSetDilgEndMs(i, i * 1000 + 900);
    d.aSetDiff(i, 1 + i, static_cast<uint8_t>(i + 1));
  }
  priv.aGetLrnMode().iSetLrnPos(kLrnMode_Listen, 2);
  ASSERT_EQ(priv.aUpdateForced(), 0);
  const std::string saved = ReadBytes(dir.File("h.mh1"));
  ASSERT_NE(saved.find("<PlayRule>"), std::string::npos);
  EXPECT_EQ(saved, TreePriv(priv));
}
