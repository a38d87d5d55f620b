// The courseware and learning-setting adapters over objects of the built Norvel.so: part pointers,
// forwarding of every slot, the two out-arguments passed through a temporary, the crossed listen
// rules and the item-wrapper cache.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QString>

#include "BindingTestSupport.h"
#include "base/CFilesAside.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/Privileges.h"
#include "shell/CErrorProcessing.h"
#include "shell/CICwIfo.h"
#include "shell/CMtrlInfoV3DllWrapper.h"
#include "shell/CwIfoDlls.h"

using namespace BindingTest;
namespace Lib = NiCwIfo::NiV3;
namespace LibSet = NiCwIfo::NiV3::NiCwSetting;
namespace AppSet = NiCwIfo::NiCwSetting;

namespace {

// Set alike in the target, translation and history files that MakeCwAt writes, so the three carry
// one hash.
const char kHash[] = "0123456789ABCDEF0123456789ABCDEF";

// The virtual slot of a pointer to a virtual member function (Itanium C++ ABI).
template <class M>
long SlotOf(M member) {
  // Mirrors how this ABI stores a pointer to a member function: one word for the function and one
  // for the adjustment of this. For a virtual function the first word is 1 plus the byte offset in
  // the vtable, for any other it is the function's address.
  struct {
    uintptr_t ptr;
    ptrdiff_t adj;
  } raw;
  // Stops the build on a platform whose member pointers have another size, where the copy below
  // would read nonsense.
  static_assert(sizeof(raw) == sizeof(member), "member pointer layout");
  std::memcpy(&raw, &member, sizeof raw);
  // The low bit marks a virtual function. With 8-byte pointers slot 18 is stored as 18 * 8 + 1 =
  // 145, and (145 - 1) / 8 gives 18 again; a function that is not virtual answers -1.
  return (raw.ptr & 1) ? static_cast<long>((raw.ptr - 1) / sizeof(void*)) : -1;
}

std::string Show(int v) { return std::to_string(v); }
std::string Show(bool v) { return v ? "true" : "false"; }
// The letter keeps the character types apart from int in a record: the value 5 shows as "c5", "u5"
// or "5" depending on its type, so a result of a different type is noticed as well as a different
// value.
std::string Show(signed char v) { return "c" + std::to_string(v); }
std::string Show(unsigned char v) { return "u" + std::to_string(v); }
// Quotes tell a text from a missing one: a null pointer shows as null, the word itself as "null"
// in quotes. The characters are recorded and not the address.
std::string Show(const char* v) { return v ? std::string("\"") + v + "\"" : "null"; }
// Recorded by its fields, so two pointers to equal pauses count as the same answer.
std::string Show(SPlayPause* v) { return v ? "pause " + Show(v->type) + "/" + Show(v->value) : "null"; }

// Calls every forwarded slot of a list on one object and records result and out-values.
#define NM_RECORD_F(obj, name, args) rec.push_back(#name ": " + Show(obj->name args) + " | " + outs());
// Slots that a list marks S expand to nothing, so the recording runs neither call nor compare
// them; they need tests of their own.
#define NM_RECORD_S(obj, name, args)
// The kind is pasted into the name of the macro to use, and that macro is looked up where a list
// is expanded. A later redefinition of NM_RECORD_F therefore applies to the expansions after it.
// The place of use must have rec, outs and the argument names of the list in scope.
#define NM_RECORD(kind, obj, result, name, params, args) NM_RECORD_##kind(obj, name, args)

// Gives each test an application folder of its own with a small courseware written into it, the
// adapter pointed at the library, and log and prompt replaced by recording ones. What the scripted
// prompt reports through its callback becomes a test failure.
class AdapterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before MakeCw, which is the first to create a courseware object here.
    NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::SetDll(
        W(std::string(TELLIMOR_APP_DIR) + "/Norvel.dll").c_str(), nullptr);
    base = app.path + "/cw";
    // A fatal failure in SetUp keeps googletest from running the test body, so the tests can take
    // the three files for granted.
    ASSERT_TRUE(MakeCw());
  }

  // Three dialogues in one paragraph, a translation and an empty history, through the writer.
  bool MakeCw() { return MakeCwAt(base, "", 0); }

  // The same at base, its texts headed by label, every dialogue's first level at level.
  static bool MakeCwAt(const std::string& base, const std::string& label, int level) {
    // The creator owns the three part writers, so t, n and p are not deleted here, and every early
    // return releases them with cr. The target file is made first because the other two take their
    // dialogue names from it.
    std::unique_ptr<NiCwIfo::ICwCreate> cr(NewCwCreate());
    NiCwIfo::ICwCreateTrgt* t = cr->getIntfTrgtCreate();
    NiCwIfo::ICwCreateNatv* n = cr->getIntfNatvCreate();
    NiCwIfo::ICwCreatePriv* p = cr->getIntfPrivCreate();
    if (!t || !n || !p) return false;
    if (t->iCreateTrgtFile(W(base).c_str(), 1, 3, "ogg", 10000) != 0) return false;
    t->iSetHash(kHash);
    t->iSetLang("en");
    t->iSetCwNm("Name");
    for (int i = 0; i < 3; ++i) {
      // The dialogues run from 1000 to 2000, 3000 to 4000 and 5000 to 6000 ms, with a gap of 1000
      // ms between them. The tests' position 3500 therefore lies inside dialogue 1. The
      // translation and the history below repeat the same times.
      t->iSetDilgBeginMs(i, 1000 + 2000 * i);
      t->iSetDilgEndMs(i, 2000 + 2000 * i);
      t->iSetDilgOrigTxt(i, (label + "target " + std::to_string(i)).c_str());
    }
    // iUpdateTrgtFile ends the setters; its result is checked like that of the create call, so a
    // courseware that could not be written makes MakeCwAt answer false.
    if (t->iUpdateTrgtFile() != 0) return false;
    if (n->iCreateNatvFile(W(base).c_str(), 3) != 0) return false;
    n->iSetHash(kHash);
    n->iSetLang("de");
    for (int i = 0; i < 3; ++i) {
      // Read back from the target writer instead of being made up, so that a dialogue has the same
      // name in both files.
      n->iSetDilgName(i, t->iGetDilgName(i));
      n->iSetDilgBeginMs(i, 1000 + 2000 * i);
      n->iSetDilgEndMs(i, 2000 + 2000 * i);
      n->iSetDilgTranTxt(i, (label + "native " + std::to_string(i)).c_str());
    }
    if (n->iUpdateNatvFile() != 0) return false;
    if (p->iCreatePrivFile(W(base).c_str(), 3) != 0) return false;
    p->iSetHash(kHash);
    // Level 0 skips the loop altogether and leaves a history without names, times or levels, which
    // is the empty history MakeCw promises.
    for (int i = 0; level != 0 && i < 3; ++i) {
      p->iSetDilgName(i, t->iGetDilgName(i));
      p->iSetDilgBeginMs(i, 1000 + 2000 * i);
      p->iSetDilgEndMs(i, 2000 + 2000 * i);
      p->iSetDilgDiff(i, 1, static_cast<uint8_t>(level));
    }
    return p->iUpdatePrivFile() == 0;
  }

  // The caller owns the result and puts it in a unique_ptr. The load is checked with EXPECT
  // because googletest's ASSERT macros need a function returning void; after a failed load the
  // object is still returned, with the failure already recorded.
  NiCwIfo::ICwIfo* LoadedCw() {
    NiCwIfo::ICwIfo* cw = NewCwIfo();
    EXPECT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
    return cw;
  }

  // The cast is unchecked, so cw must be an adapter object such as NewCwIfo makes. The library
  // object stays the adapter's; it is valid no longer than cw.
  static Lib::ICwIfo* LibOf(NiCwIfo::ICwIfo* cw) { return static_cast<NmCwIfo::CICwIfo*>(cw)->GetLib(); }

  SAppFolder app;
  std::string base;
  NmTest::CScopedRecordingLog log;
  NmTest::CScriptedPrompt prompt{[](const std::string& m) { ADD_FAILURE() << m; }};
};

}  // namespace

// Takes only the class and the name from a list entry and ignores the kind, so the slots marked S
// are compared too, unlike in the recording runs. Each failure prints the class and operation
// whose position differs.
#define NM_SLOT_SAME(kind, cls, result, name, params, args) \
  EXPECT_EQ(SlotOf(&NiCwIfo::cls::name), SlotOf(&NiCwIfo::NiV3::cls::name)) << #cls "::" #name;

TEST(CwDeclarationTest, EveryOperationHasTheLibrarysSlot) {
  // Compares declarations alone: no object is made and no courseware is loaded. The adapter's
  // interfaces and the library's are declared separately, and a virtual call goes by position, so
  // one operation out of order would make a call run a different one.
  NM_SLOTS_CW_FMT_GLBL(NM_SLOT_SAME, ICwFmtGlbl)
  NM_SLOTS_AUTHOR(NM_SLOT_SAME, IAuthor)
  NM_SLOTS_CW_IFO_GLBL(NM_SLOT_SAME, ICwIfoGlbl)
  NM_SLOTS_CW_IFO_TRGT(NM_SLOT_SAME, ICwIfoTrgt)
  NM_SLOTS_CW_IFO_NATV(NM_SLOT_SAME, ICwIfoNatv)
  NM_SLOTS_CW_IFO_PRIV(NM_SLOT_SAME, ICwIfoPriv)
  NM_SLOTS_CW_IFO_DILG(NM_SLOT_SAME, ICwIfoDilg)
  NM_SLOTS_CW_IFO_PRGP(NM_SLOT_SAME, ICwIfoPrgp)
  NM_SLOTS_CW_IFO_EVT(NM_SLOT_SAME, ICwIfoEvt)
  NM_SLOTS_CW_IFO_MODI(NM_SLOT_SAME, ICwIfoModi)
  NM_SLOTS_CW_IFO(NM_SLOT_SAME, ICwIfo)
  NM_SLOTS_CW_CREATE_TRGT(NM_SLOT_SAME, ICwCreateTrgt)
  NM_SLOTS_CW_CREATE_NATV(NM_SLOT_SAME, ICwCreateNatv)
  NM_SLOTS_CW_CREATE_PRIV(NM_SLOT_SAME, ICwCreatePriv)
  NM_SLOTS_CW_CREATE(NM_SLOT_SAME, ICwCreate)
  NM_SLOTS_CW_GET_TRGT(NM_SLOT_SAME, ICwGetTrgt)
  NM_SLOTS_CW_GET_NATV(NM_SLOT_SAME, ICwGetNatv)
  NM_SLOTS_CW_GET_PRIV(NM_SLOT_SAME, ICwGetPriv)
  NM_SLOTS_CW_GET(NM_SLOT_SAME, ICwGet)
  NM_SLOTS_SET_DRAW_DILG(NM_SLOT_SAME, NiCwSetting::ISettingDrawDilg)
  NM_SLOTS_SET_DICTIONARY(NM_SLOT_SAME, NiCwSetting::ISettingDictionary)
  NM_SLOTS_SET_PLAY_CTRL_BASE(NM_SLOT_SAME, NiCwSetting::ISettingPlayCtrlBase)
  NM_SLOTS_SET_PLAY_CTRL_DILG(NM_SLOT_SAME, NiCwSetting::ISettingPlayCtrlDilg)
  NM_SLOTS_PLAY_RULE_BASE(NM_SLOT_SAME, NiCwSetting::IPlayRuleBase)
  NM_SLOTS_PLAY_EXTN_RULE(NM_SLOT_SAME, NiCwSetting::IPlayExtnRule)
  NM_SLOTS_PLAY_DILG_RULE_REPEAT(NM_SLOT_SAME, NiCwSetting::IPlayDilgRuleRepeat)
  NM_SLOTS_PLAY_DILG_RULE_SMPL(NM_SLOT_SAME, NiCwSetting::IPlayDilgRuleSmpl)
  NM_SLOTS_PLAY_DILG_RULE_ITEM_BASE(NM_SLOT_SAME, NiCwSetting::IPlayDilgRuleItemBase)
  NM_SLOTS_PLAY_DILG_RULE_ITEM_MEDIUM(NM_SLOT_SAME, NiCwSetting::IPlayDilgRuleItemMedium)
  NM_SLOTS_PLAY_DILG_RULE_ITEM_CMPLX(NM_SLOT_SAME, NiCwSetting::IPlayDilgRuleItemCmplx)
  NM_SLOTS_PLAY_DILG_RULE_MEDIUM(NM_SLOT_SAME, NiCwSetting::IPlayDilgRuleMedium)
  NM_SLOTS_PLAY_DILG_RULE_CMPLX(NM_SLOT_SAME, NiCwSetting::IPlayDilgRuleCmplx)
  NM_SLOTS_PLAY_LSTN_RULES_MGR(NM_SLOT_SAME, NiCwSetting::IPlayLstnRulesMgr)
  NM_SLOTS_SET_EXTN(NM_SLOT_SAME, NiCwSetting::ISettingExtn)
  NM_SLOTS_SET_LISTEN(NM_SLOT_SAME, NiCwSetting::ISettingListen)
  NM_SLOTS_SET_IMITATE(NM_SLOT_SAME, NiCwSetting::ISettingImitate)
  NM_SLOTS_CW_IFO_SETTING(NM_SLOT_SAME, NiCwSetting::ICwIfoSetting)
  NM_SLOTS_CW_IFO_MODI_AFTER_DTOR(NM_SLOT_SAME, ICwIfoModi)
  NM_SLOTS_CW_IFO_GLBL_AFTER_DTOR(NM_SLOT_SAME, ICwIfoGlbl)
  NM_SLOTS_CW_IFO_AFTER_DTOR(NM_SLOT_SAME, ICwIfo)
  NM_SLOTS_CW_CREATE_TRGT_AFTER_DTOR(NM_SLOT_SAME, ICwCreateTrgt)
  NM_SLOTS_CW_CREATE_NATV_AFTER_DTOR(NM_SLOT_SAME, ICwCreateNatv)
  NM_SLOTS_CW_CREATE_PRIV_AFTER_DTOR(NM_SLOT_SAME, ICwCreatePriv)
}

// Operations added after a destructor leave every older slot, the destructor's two included, in
// place.
TEST(CwDeclarationTest, OperationsAfterTheDestructorFollowItsTwoSlots) {
  // A virtual destructor takes two slots in this ABI. Here they are 19 and 20, after the last
  // older operation at 18, so iInsDilgs comes to 21 and iDelDilgs to 22.
  const long last = SlotOf(&NiCwIfo::NiV3::ICwIfoModi::iSetPrgpDlmtMs);
  // The literal number matters beside the relative checks: an operation inserted among the older
  // ones would move this one and everything after it together, and the differences alone would
  // still agree.
  EXPECT_EQ(last, 18);
  EXPECT_EQ(SlotOf(&NiCwIfo::NiV3::ICwIfoModi::iInsDilgs), last + 3);
  EXPECT_EQ(SlotOf(&NiCwIfo::NiV3::ICwIfoModi::iDelDilgs), last + 4);
  EXPECT_EQ(SlotOf(&NiCwIfo::ICwIfoModi::iInsDilgs), last + 3);
  EXPECT_EQ(SlotOf(&NiCwIfo::ICwIfoModi::iDelDilgs), last + 4);
  // The same count for the courseware itself: 17 is the last older operation, 18 and 19 belong to
  // the destructor, and the added operations start at 20.
  const long lastOfCw = SlotOf(&NiCwIfo::NiV3::ICwIfo::iGetLoadMode);
  EXPECT_EQ(lastOfCw, 17);
  EXPECT_EQ(SlotOf(&NiCwIfo::NiV3::ICwIfo::iGetLoadReadError), lastOfCw + 3);
  EXPECT_EQ(SlotOf(&NiCwIfo::ICwIfo::iGetLoadReadError), lastOfCw + 3);
  EXPECT_EQ(SlotOf(&NiCwIfo::NiV3::ICwIfo::iGetSaveError), lastOfCw + 4);
  EXPECT_EQ(SlotOf(&NiCwIfo::ICwIfo::iGetSaveError), lastOfCw + 4);
  // The three writers each have one operation checked after the destructor: 19 + 3 = 22 for the
  // target, 11 + 3 = 14 for the translation and 10 + 3 = 13 for the history.
  const long lastOfTrgt = SlotOf(&NiCwIfo::NiV3::ICwCreateTrgt::getIntfAuthor);
  EXPECT_EQ(lastOfTrgt, 19);
  EXPECT_EQ(SlotOf(&NiCwIfo::NiV3::ICwCreateTrgt::iGetSaveError), lastOfTrgt + 3);
  EXPECT_EQ(SlotOf(&NiCwIfo::ICwCreateTrgt::iGetSaveError), lastOfTrgt + 3);
  const long lastOfNatv = SlotOf(&NiCwIfo::NiV3::ICwCreateNatv::getIntfAuthor);
  EXPECT_EQ(lastOfNatv, 11);
  EXPECT_EQ(SlotOf(&NiCwIfo::NiV3::ICwCreateNatv::iGetSaveError), lastOfNatv + 3);
  EXPECT_EQ(SlotOf(&NiCwIfo::ICwCreateNatv::iGetSaveError), lastOfNatv + 3);
  const long lastOfPriv = SlotOf(&NiCwIfo::NiV3::ICwCreatePriv::iSetDilgDiff);
  EXPECT_EQ(lastOfPriv, 10);
  EXPECT_EQ(SlotOf(&NiCwIfo::NiV3::ICwCreatePriv::iGetSaveError), lastOfPriv + 3);
  EXPECT_EQ(SlotOf(&NiCwIfo::ICwCreatePriv::iGetSaveError), lastOfPriv + 3);
  // These two follow iGetSaveError, at 22 and 23. A further operation has to go behind them to
  // leave the existing positions alone.
  EXPECT_EQ(SlotOf(&NiCwIfo::NiV3::ICwIfo::iGetIsReadOnly), lastOfCw + 5);
  EXPECT_EQ(SlotOf(&NiCwIfo::ICwIfo::iGetIsReadOnly), lastOfCw + 5);
  EXPECT_EQ(SlotOf(&NiCwIfo::NiV3::ICwIfo::iLoadForStudyFromFiles), lastOfCw + 6);
  EXPECT_EQ(SlotOf(&NiCwIfo::ICwIfo::iLoadForStudyFromFiles), lastOfCw + 6);
}

TEST_F(AdapterFixture, PartGettersHandOutOnePointerAcrossLoads) {
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  // Collects twelve part pointers afresh at each call: the direct parts, both authors, the
  // settings and one listening rule deep in the tree. Comparing whole vectors then checks that
  // none of them moved.
  auto parts = [&] {
    NiCwIfo::ICwIfoPriv* priv = cw->getIntfPriv();
    NiCwIfo::NiCwSetting::ICwIfoSetting* set = priv ? priv->getIntfSetting() : nullptr;
    return std::vector<const void*>{cw->getIntfTrgt(), cw->getIntfNatv(), priv, cw->getIntfModi(),
                                    cw->getIntfGlbl(), cw->getIntfPrgp(), cw->getIntfEvt(), cw->getIntfDilg(),
                                    cw->getIntfTrgt()->getIntfAuthor(), cw->getIntfNatv()->getIntfAuthor(), set,
                                    set->getIntfListen()->getIntfRulesMgr()->getIntfRuleMedium(2)};
  };
  // Taken before anything is loaded, so the parts have to exist on an empty courseware too. Code
  // that holds a part pointer relies on it staying the same through the load, unload and reload
  // below.
  const std::vector<const void*> before = parts();
  for (const void* p : before) EXPECT_NE(p, nullptr);
  EXPECT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  EXPECT_EQ(parts(), before);
  EXPECT_EQ(cw->iUnload(), 0);
  EXPECT_EQ(parts(), before);
  EXPECT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  EXPECT_EQ(cw->iReload(), 0);
  EXPECT_EQ(parts(), before);
  EXPECT_TRUE(cw->iGetIsLoaded());

  // The reader follows the same rule: its target part is fetched before the load and must be the
  // same one after it.
  std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
  NiCwIfo::ICwGetTrgt* gt = get->getIntfTrgtGet();
  ASSERT_NE(gt, nullptr);
  EXPECT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
  EXPECT_EQ(get->getIntfTrgtGet(), gt);
  EXPECT_NE(gt->getIntfAuthor(), nullptr);
  EXPECT_EQ(gt->getIntfAuthor(), gt->getIntfAuthor());
}

// A wizard killed after it set the courseware aside and began a new target script in its place:
// the study load brings the old courseware back first and reads it whole.
TEST_F(AdapterFixture, StudyLoadReadsTheOldCoursewareOfAKilledRunWhole) {
  const QString cw = QString::fromStdString(base);
  std::string childWhy;
  const pid_t child = NmTestChild::ForkAlone(&childWhy);
  ASSERT_GE(child, 0) << childWhy;
  // The child ends with _exit, which runs no destructors, so the aside object gets no chance to
  // tidy up and its traces stay in the folder as after a kill. Exit code 1 means a preparation
  // step failed, 0 that the intended state was reached.
  if (child == 0) {
    NmUtils::CFilesAside aside;
    for (const char* ext : {".mt1", ".mn1", ".mh1"})
      if (!aside.SetAside(cw + ext)) ::_exit(1);
    if (!aside.AddNew(cw + ".mt1")) ::_exit(1);
    // Leaves a target script that is cut off in the middle, at the very path the courseware is
    // loaded from. A load that read it as it stands could not give the three dialogues expected
    // below.
    std::FILE* f = std::fopen((base + ".mt1").c_str(), "wb");
    if (!f || std::fputs("<half", f) < 0 || std::fclose(f) != 0) ::_exit(1);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the test's child", &childWhy)) << childWhy;
  ASSERT_TRUE(WIFEXITED(status));
  // Anything but 0 means the killed run was not set up as intended, and the load after it would
  // prove nothing.
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::unique_ptr<NiCwIfo::ICwIfo> loaded(NewCwIfo());
  ASSERT_EQ(loaded->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  NiCwIfo::ICwIfoDilg* dilg = loaded->getIntfDilg();
  ASSERT_EQ(dilg->iGetDilgCount(), 3);
  // Target and translation are both compared for each dialogue, so a courseware put together from
  // files of different states would show.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(dilg->iGetDilgTrgtTxt(i)), "target " + std::to_string(i));
    EXPECT_EQ(std::string(dilg->iGetDilgNatvTxt(i)), "native " + std::to_string(i));
  }
}

// The same killed run in a folder whose listing fails: the study and editing loads read nothing
// there (its files may be the run's half) and tell the folder and the system's reason; a
// courseware open before is closed; once the folder lists, the old courseware loads whole.
TEST_F(AdapterFixture, LoadInAFolderWhoseRunsCannotBeListedTellsTheFolderAndWhy) {
  const QString cw = QString::fromStdString(base);
  const std::string folder = app.path;
  std::unique_ptr<NiCwIfo::ICwIfo> loaded(NewCwIfo());
  // Loaded before the child disturbs the folder, so that the first failing load below has an open
  // courseware to close. By the second case it is already closed.
  ASSERT_EQ(loaded->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  std::string childWhy;
  const pid_t child = NmTestChild::ForkAlone(&childWhy);
  ASSERT_GE(child, 0) << childWhy;
  if (child == 0) {
    NmUtils::CFilesAside aside;
    for (const char* ext : {".mt1", ".mn1", ".mh1"})
      if (!aside.SetAside(cw + ext)) ::_exit(1);
    if (!aside.AddNew(cw + ".mt1")) ::_exit(1);
    std::FILE* f = std::fopen((base + ".mt1").c_str(), "wb");
    if (!f || std::fputs("<half", f) < 0 || std::fclose(f) != 0) ::_exit(1);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the test's child", &childWhy)) << childWhy;
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Each case pairs a fault rule with a load mode and the system error expected back: EIO for the
  // study load and EACCES for the editing load. Both must answer the same courseware code.
  const struct {
    const char* rules;
    EnCwLoadMode mode;
    int err;
  } cases[] = {
      {"list:1+:eio:", kCwLoad_Lrn, EIO},
      {"list:1:eacces:", kCwLoad_Modi, EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    // The folder completes the rule. The variable is set for this one load and removed right after
    // it, so that the checks that follow and the next case see the folder undisturbed.
    setenv("TELLIMOR_FS_FAULT", (c.rules + folder).c_str(), 1);
    EXPECT_EQ(loaded->iLoadFromDirBaseName(W(base).c_str(), c.mode), kCwErr_TrgtUnreadable);
    unsetenv("TELLIMOR_FS_FAULT");
    const wchar_t* path = nullptr;
    // The answer is the plain errno value, and the path names the folder with a slash at its end,
    // not the courseware file.
    EXPECT_EQ(loaded->iGetLoadReadError(&path), c.err);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(QString::fromWCharArray(path), QString::fromStdString(folder + "/"));
    EXPECT_FALSE(loaded->iGetIsLoaded());
    // The file set aside is still under its .old name, so the failed load has not begun to bring
    // the old courseware back.
    EXPECT_TRUE(QFile::exists(cw + ".mn1.old"));
  }
  // With the listing working again this load restores the files first: the text is the old one,
  // the .old file is gone, and the error of the earlier loads is reset to 0.
  ASSERT_EQ(loaded->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  const wchar_t* path = nullptr;
  EXPECT_EQ(loaded->iGetLoadReadError(&path), 0);
  NiCwIfo::ICwIfoDilg* dilg = loaded->getIntfDilg();
  ASSERT_EQ(dilg->iGetDilgCount(), 3);
  EXPECT_EQ(std::string(dilg->iGetDilgTrgtTxt(0)), "target 0");
  EXPECT_FALSE(QFile::exists(cw + ".mn1.old"));
}

namespace {

// Both are set in the forked child, whose memory is its own, so the test process keeps its zeros
// and no round affects the next.
int g_Steps = 0;
int g_StopAt = 0;
// Ends the run at its g_StopAt-th step, as a kill would.
void StopAtStep() {
  // Counting before comparing makes g_StopAt = 1 end the run at its first step. Code 3 is kept
  // apart from the codes 1 (failed) and 2 (committed) that the run itself ends with.
  if (++g_Steps == g_StopAt) ::_exit(3);
}

// A file that cannot be opened reads as "<missing>", which differs from the empty string of an
// empty file, so comparisons of the result tell the two apart.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The flush belongs to the result: without it a write error could stay hidden in the stream's
// buffer until the destructor, which reports nothing.
bool WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush());
}

// Every entry of folder with its identity, size, time and bytes.
std::string FolderState(const std::string& folder) {
  // Sorted by name, so two states can be compared as strings. The inode shows a file replaced by
  // an equal one, and the time in nanoseconds one rewritten with the same bytes. Hidden and system
  // entries are included, so a leftover record or lock file counts as a change.
  std::string out;
  for (const QString& e : QDir(QString::fromStdString(folder))
                              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::Name)) {
    const std::string path = folder + "/" + e.toStdString();
    struct stat st;
    // lstat describes a link itself instead of its target. An entry that vanishes meanwhile gives
    // a text that no ordinary state equals.
    if (::lstat(path.c_str(), &st) != 0) return "<unlisted " + path + ">";
    out += e.toStdString() + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " + ReadAll(path) + "\n";
  }
  return out;
}

// What a learner who may not write the folder studies: 0 when the adapter's study load reads one
// whole courseware, the old (label "old ", level 1, audio "old audio") or the new (label "new ",
// level 2, audio "new audio"), answers read-only and its learning save writes nothing.
// Else the first thing that did not hold; 1 in place of 0 for the new one.
int StudyAsReader(const std::string& base) {
  // Runs in a child process and its result becomes the exit code, so each check has a number of
  // its own in place of a googletest message.
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  if (cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn) != 0) return 10;
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  if (d->iGetDilgCount() != 3) return 11;
  // The first dialogue decides which version is expected: "old target 0" gives "old ". Everything
  // after it is held against that label, so a new target script beside an old translation ends
  // with 14 and one beside an old history with 15.
  const std::string label = std::string(d->iGetDilgTrgtTxt(0)).substr(0, 4);
  if (label != "old " && label != "new ") return 12;
  const int level = label == "old " ? 1 : 2;
  for (int i = 0; i < 3; ++i) {
    if (std::string(d->iGetDilgTrgtTxt(i)) != label + "target " + std::to_string(i)) return 13;
    if (std::string(d->iGetDilgNatvTxt(i)) != label + "native " + std::to_string(i)) return 14;
    // The dialogue is the second argument here, while the writer's iSetDilgDiff in MakeCwAt takes
    // it first.
    if (d->iGetDilgDiff(1, i) != level) return 15;
  }
  const wchar_t* audio = nullptr;
  if (!cw->iGetAudioFile(&audio) || !audio) return 16;
  // Compares the bytes and not the path, since what counts is that the audio belongs to the same
  // version as the texts: "old " + "audio" is what the old file holds.
  if (ReadAll(QString::fromWCharArray(audio).toStdString()) != label + "audio") return 17;
  if (!cw->iGetIsReadOnly()) return 18;
  // A level and a position are changed first, so that the save has something to write. It must
  // then answer an error, and the caller's comparison of the folder shows whether anything was
  // written all the same.
  d->iSetDilgDiff(1, 1, 5);
  cw->getIntfPriv()->iSetLrnPos(0, 2);
  if (cw->iUpdateToFiles() == 0) return 19;
  return label == "old " ? 0 : 1;
}

}  // namespace

// A split or wizard that replaces a courseware through staged files, killed at each of its steps,
// in a folder the learner cannot write (root's, studied as nobody; without root this user's own of
// mode 0555): the study load reads the old courseware whole until the run committed, the new
// one after, and neither it nor a learning save writes anything there.
TEST_F(AdapterFixture, StudyLoadInAFolderThatCannotBeWrittenReadsWhatItsRecordsShow) {
  // Mode bits do not hold root back, so a root run switches the reader to nobody. A run without
  // root needs the modes to bind its own user. When neither is possible the test is skipped, since
  // the folder would not be read-only for the reader.
  const bool asNobody = ::geteuid() == 0 && NmTestPriv::CanActAsAnotherUser();
  if (!asNobody && !NmTestPriv::ModesBind())
    GTEST_SKIP() << "a folder of mode 0555 does not bind this process, and " << NmTestPriv::kNoOtherUser;
  // The versions, made once beside the folder.
  const std::string oldBase = app.path + "/old", newBase = app.path + "/new";
  ASSERT_TRUE(MakeCwAt(oldBase, "old ", 1));
  ASSERT_TRUE(MakeCwAt(newBase, "new ", 2));
  const std::vector<std::string> exts = {".mt1", ".mn1", ".mh1"};
  // The process id in the name keeps two test runs on one machine apart.
  const std::string folder = (QDir::tempPath() + "/tellimor-adapter-ro-" + QString::number(::getpid())).toStdString();
  const std::string cwBase = folder + "/cw";
  const QString cw = QString::fromStdString(cwBase);
  bool finished = false;
  int olds = 0, news = 0;
  // Round 1 stops the run at its first step, round 2 at its second and so on, until a round has
  // more steps allowed than the run takes and it reaches its own end. The bound of 60 ends the
  // loop if that does not happen, and the check of finished after it then fails.
  for (int stop = 1; !finished && stop < 60; ++stop) {
    SCOPED_TRACE(stop);
    // Each round starts from an untouched old courseware; what the run before left behind would
    // change the number and meaning of the steps.
    QDir(QString::fromStdString(folder)).removeRecursively();
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    for (const std::string& e : exts) ASSERT_TRUE(WriteAll(cwBase + e, ReadAll(oldBase + e)));
    ASSERT_TRUE(WriteAll(cwBase + ".ogg", "old audio"));
    std::string childWhy;
    const pid_t child = NmTestChild::ForkAlone(&childWhy);
    ASSERT_GE(child, 0) << childWhy;
    if (child == 0) {
      // The hook is installed before the first file is set aside, so the steps of setting aside,
      // staging and committing are all open to a stop. The exit code tells the parent how it went:
      // 3 stopped, 1 failed, 2 committed.
      g_Steps = 0;
      g_StopAt = stop;
      NmUtils::CFilesAside::SetStepHook(StopAtStep);
      NmUtils::CFilesAside aside;
      for (const char* e : {".mt1", ".mn1", ".mh1", ".ogg"})
        if (!aside.SetAside(cw + e)) ::_exit(1);
      for (const char* e : {".mt1", ".mn1", ".mh1", ".ogg"}) {
        // Stage answers the path to write the new bytes to, and an empty one on failure. The old
        // files have all been set aside by then, and the new ones show under their names only
        // through the commit.
        const QString staged = aside.Stage(cw + e);
        const std::string bytes = std::string(e) == ".ogg" ? "new audio" : ReadAll(newBase + e);
        if (staged.isEmpty() || !WriteAll(staged.toStdString(), bytes)) ::_exit(1);
      }
      ::_exit(aside.Commit() ? 2 : 1);
    }
    int status = 0;
    ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the test's child", &childWhy)) << childWhy;
    ASSERT_TRUE(WIFEXITED(status));
    // Code 1 is an error of the run itself and not a stop, so the round would test nothing.
    ASSERT_NE(WEXITSTATUS(status), 1);
    finished = WEXITSTATUS(status) == 2;
    // Taken away after the run has ended, because the run needed to write here. The mode is set
    // back at the end of the round, or the next one could not remove the folder without root.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    if (asNobody) {
      // The folder and its files go to nobody, whose access is then decided by the owner bits of
      // mode 0555: read and enter, but not write. lchown acts on a link itself and not on its
      // target.
      ASSERT_EQ(::chown(folder.c_str(), NmTestPriv::kNobody, NmTestPriv::kNobody), 0);
      for (const QString& e :
           QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System))
        ASSERT_EQ(::lchown((folder + "/" + e.toStdString()).c_str(), NmTestPriv::kNobody, NmTestPriv::kNobody), 0);
    }
    // Taken after the changes of mode and owner and before the reader starts, so a difference
    // found later comes from the reader.
    const std::string before = FolderState(folder);
    const pid_t reader = NmTestChild::ForkAlone(&childWhy);
    ASSERT_GE(reader, 0) << childWhy;
    if (reader == 0) {
      // The groups have to go before the user: after setuid the process no longer has the right to
      // change them. It happens in the child, so the test process keeps its own rights for the
      // next round.
      if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(NmTestPriv::kNobody) != 0 ||
                       ::setuid(NmTestPriv::kNobody) != 0))
        ::_exit(9);
      ::_exit(StudyAsReader(cwBase));
    }
    ASSERT_TRUE(NmTestChild::WaitChild(reader, &status, 300, "the test's child", &childWhy)) << childWhy;
    ASSERT_TRUE(WIFEXITED(status));
    const int r = WEXITSTATUS(status);
    // Both versions are allowed while the run was stopped: a stop before the commit took hold
    // shows the old courseware, one after it the new. What must not happen is a mixture, a failed
    // load or a successful save.
    EXPECT_TRUE(r == 0 || r == 1) << r << ": 9 not nobody, 10 no load, 11-15 not one whole courseware, 16-17 "
                                     "not its audio, 18 not read-only, 19 the save answered success";
    if (r == 0) ++olds;
    if (r == 1) ++news;
    // Once the run committed only the new courseware shows.
    if (finished) {
      EXPECT_EQ(r, 1);
    }
    // Covers names, inodes, sizes, times and bytes, so the reader may not even repair or tidy the
    // folder.
    EXPECT_EQ(FolderState(folder), before);
    ::chmod(folder.c_str(), 0755);
  }
  // Guards against a test that passes without testing: the run must have reached its end once,
  // more than one stop must have shown the old courseware, and at least one round the new.
  EXPECT_TRUE(finished);
  EXPECT_GT(olds, 1);
  EXPECT_GT(news, 0);
  ::chmod(folder.c_str(), 0755);
  QDir(QString::fromStdString(folder)).removeRecursively();
}

// While a run that still lives (a wizard or a split, in this Tellimor or another) has set the
// courseware aside to make it anew, its load says the courseware is busy, naming it; a run that
// makes another courseware, or one that ended, leaves the load as it is.
TEST_F(AdapterFixture, LoadWhileARunMakesTheCoursewareAnewIsBusy) {
  const QString cw = QString::fromStdString(base);
  const std::string busyText = "Another Tellimor is saving the courseware \"" + base + "\"; try again in a moment.";
  // The first two cases have the run replace the very courseware that is loaded; in the last two
  // it makes a neighbour while cw has no files. A missing cw must then be told as missing and not
  // as busy. Each pair is tried with the run in this process and in another.
  const struct {
    const char* name;
    bool inChild;      // the run lives in another process
    const char* made;  // the courseware the run makes anew, beside cw
    bool cwGone;       // cw's files removed before the run
    int expected;
  } cases[] = {
      {"run of this process sets it aside", false, "cw", false, kCwErr_Busy},
      {"run of another process sets it aside", true, "cw", false, kCwErr_Busy},
      {"run of this process makes another courseware", false, "other", true, kCwErr_TrgtNotExist},
      {"run of another process makes another courseware", true, "other", true, kCwErr_TrgtNotExist},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, because a case with cwGone removes the files.
    ASSERT_TRUE(MakeCw());
    const QString made = QString::fromStdString(app.path + "/") + c.made;
    if (c.cwGone) {
      for (const char* ext : {".mt1", ".mn1", ".mh1"}) ASSERT_EQ(std::remove((base + ext).c_str()), 0);
    }
    // Sets aside what stands of made and stages its new files; true when all of it was recorded.
    auto run = [&made](NmUtils::CFilesAside* aside) {
      // For "other" no files exist yet, and setting aside a missing file has to count as success,
      // or run would answer false before staging anything.
      for (const char* ext : {".mt1", ".mn1", ".mh1"}) {
        if (!aside->SetAside(made + ext)) return false;
        const QString staged = aside->Stage(made + ext);
        if (staged.isEmpty() || !WriteAll(staged.toStdString(), "<new")) return false;
      }
      return true;
    };
    std::unique_ptr<NmUtils::CFilesAside> own;
    // Two pipes keep the processes in step. Through ready the child tells that its run is
    // recorded; through go the parent lets it end. In between the run is certain to be alive,
    // which is the state the load has to meet.
    int ready[2], go[2];
    pid_t child = -1;
    std::string childWhy;
    if (c.inChild) {
      ASSERT_EQ(::pipe(ready), 0);
      ASSERT_EQ(::pipe(go), 0);
      child = NmTestChild::ForkAlone(&childWhy);
      ASSERT_GE(child, 0) << childWhy;
      if (child == 0) {
        NmUtils::CFilesAside aside;
        // The byte carries the outcome, 'r' for recorded and 'f' for failed, so the parent does
        // not wait in vain when the run could not be set up.
        const char done = run(&aside) ? 'r' : 'f';
        char byte = 0;
        if (::write(ready[1], &done, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(1);
        // Ends as a kill would, its record left for the next Recover.
        ::_exit(0);
      }
      char byte = 0;
      // Blocks until the child has staged its files; a load started earlier could find no run at
      // all.
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);
      ASSERT_EQ(byte, 'r');
    } else {
      // Held by pointer so that the run in this process can be ended at a chosen point further
      // down, before the second load.
      own.reset(new NmUtils::CFilesAside);
      ASSERT_TRUE(run(own.get()));
    }
    std::unique_ptr<NiCwIfo::ICwIfo> loaded(NewCwIfo());
    const int result = loaded->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn);
    EXPECT_EQ(result, c.expected) << std::hex << result;
    if (c.expected == kCwErr_Busy) {
      // The message is built from the base path, so it names the courseware that was asked for.
      EXPECT_EQ(NiCwIfo::CErrorProcessing::GetErrorText(result, QString::fromStdString(base)).toStdString(), busyText);
    }
    // Once the run has ended, no longer busy.
    if (c.inChild) {
      // Any byte releases the child from its read. It is waited for before the second load,
      // because the run counts as living until its process has ended.
      ASSERT_EQ(::write(go[1], "g", 1), 1);
      int status = 0;
      ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the test's child", &childWhy)) << childWhy;
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0);
      for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    } else {
      // The run in this process gives the old files back itself, whereas the child's stay set
      // aside until the next load or Recover finds them.
      ASSERT_TRUE(own->Restore());
      own.reset();
    }
    // The run is over, so a replaced courseware loads again with its old three dialogues, and a
    // removed one is still missing.
    const int after = loaded->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn);
    EXPECT_EQ(after, c.cwGone ? kCwErr_TrgtNotExist : 0) << std::hex << after;
    if (!c.cwGone) {
      EXPECT_EQ(loaded->getIntfDilg()->iGetDilgCount(), 3);
    }
    loaded.reset();
    // Clears what an ended run may have left, above all the record of a child that made "other",
    // which the loads of cw do not ask for. The next case then starts without an old run in the
    // folder.
    ASSERT_TRUE(NmUtils::CFilesAside::Recover(QString::fromStdString(app.path)));
  }
}

// Every forwarded slot of every part, called on the adapter and then on the library object with
// the same arguments, answers the same and writes the same out-values. Each run starts from the
// files, so that the setters of the first leave nothing to the second.
namespace {

// Kept out of line, so that each expanded slot in a test body costs a call instead of another copy
// of the string building.
__attribute__((noinline)) void Add(std::vector<std::string>& rec, const char* name, const std::string& value,
                                   const std::string& outs) {
  rec.push_back(std::string(name) + ": " + value + " | " + outs);
}

// Runs a list of slots twice, through the adapter and directly on the library object beneath that
// same adapter, and compares the two records. Both runs work on one courseware, so a difference
// comes from the forwarding.
class SlotFixture : public AdapterFixture {
 protected:
  void SetUp() override {
    AdapterFixture::SetUp();
    cw.reset(LoadedCw());
    // Borrowed from cw and valid as long as it; nothing here deletes it.
    lib = LibOf(cw.get());
  }
  // The reload brings back the state of the files, which undoes what the setters of the run before
  // changed in memory.
  bool Start() {
    rec.clear();
    return cw->iReload() == 0;
  }
  // An empty first run fails, since two empty records would agree without a single slot having
  // been called. The ASSERT leaves this helper only, not the test.
  void Compare(const char* part) {
    ASSERT_FALSE(firstRun.empty()) << part;
    EXPECT_EQ(rec, firstRun) << part;
  }
  std::unique_ptr<NiCwIfo::ICwIfo> cw;
  Lib::ICwIfo* lib = nullptr;
  std::vector<std::string> rec, firstRun;
};

}  // namespace

#undef NM_RECORD_F
// Takes the place of the first definition for the expansions below, NM_RECORD choosing it by name
// when a list is expanded.
#define NM_RECORD_F(obj, name, args) Add(rec, #name, Show(obj->name args), outs());
// Expects reset, outs and variables named like the list's arguments in the enclosing scope. The
// object expressions are pasted into each call and so evaluated anew for each slot, after the
// reload. ASSERT_TRUE limits the macro to functions that return void.
#define NM_BOTH(list, appObj, libObj, part) \
  ASSERT_TRUE(Start());                     \
  reset();                                  \
  list(NM_RECORD, appObj) firstRun = rec;   \
  ASSERT_TRUE(Start());                     \
  reset();                                  \
  list(NM_RECORD, libObj) Compare(part);

TEST_F(SlotFixture, CoursewarePartsAnswerAsTheLibrary) {
  {
    // These lists need no out-values, but the macro uses both names, so they are given as empty
    // lambdas.
    auto outs = [] { return std::string(); };
    auto reset = [] {};
    NM_BOTH(NM_SLOTS_CW_IFO_GLBL, cw->getIntfGlbl(), lib->getIntfGlbl(), "glbl")
    int i = 0;
    NM_BOTH(NM_SLOTS_AUTHOR, cw->getIntfTrgt()->getIntfAuthor(), lib->getIntfTrgt()->getIntfAuthor(), "author")
    (void)i;
  }
  {
    auto outs = [] { return std::string(); };
    auto reset = [] {};
    // The names v and idx are what the list entries write as their arguments; renaming them breaks
    // the expansion. The casts to void quiet the warning about a variable that no recorded slot
    // uses.
    const char* v = "Title";
    int idx = 2;
    NM_BOTH(NM_SLOTS_CW_IFO_TRGT, cw->getIntfTrgt(), lib->getIntfTrgt(), "trgt")
    v = "fr";
    NM_BOTH(NM_SLOTS_CW_IFO_NATV, cw->getIntfNatv(), lib->getIntfNatv(), "natv")
    (void)idx;
  }
  {
    int mode = 0, time = 1000, newPos = 1, posValue = -7;
    // Points at a local that reset puts back to -7, so both runs start from the same value and a
    // position the slot does not write stays recognisable.
    int* pos = &posValue;
    auto outs = [&] { return Show(posValue); };
    auto reset = [&] { posValue = -7; };
    NM_BOTH(NM_SLOTS_CW_IFO_PRIV, cw->getIntfPriv(), lib->getIntfPriv(), "priv")
    (void)mode, (void)time, (void)newPos;
  }
  // The base name is the last part of the path alone, the other one the whole path without
  // extension. Both, and the load mode, have to survive the reloads made above.
  EXPECT_EQ(std::wstring(cw->iGetBaseName()), L"cw");
  EXPECT_EQ(std::wstring(cw->iGetDirBaseName()), W(base));
  EXPECT_EQ(cw->iGetLoadMode(), kCwLoad_Lrn);
  EXPECT_TRUE(prompt.Calls().empty());
}


TEST_F(SlotFixture, DialoguesParagraphsAndEventsAnswerAsTheLibrary) {
  {
    // Dialogue 1 is the middle one, and 3500 ms lies inside it, between 3000 and 4000, so the
    // calls have a real dialogue to answer about.
    int i = 1, maxWidth = 100, x = 0, hint = 0, kind = 1, count = 2, ms = 3500, w = -1, h = -1;
    uint32_t* pix = nullptr;
    uint8_t* grey8 = nullptr;
    uint32_t** pixels = &pix;
    uint8_t** grey = &grey8;
    int* width = &w;
    int* height = &h;
    double scale = 1.0;
    uint8_t value = 3;
    NmGlblDef::SDilgPosByMs posOut[2];
    NmGlblDef::SDilgPosByMs* out = posOut;
    // The image pointers are recorded as given or not given, because their addresses may differ
    // between two runs that answer the same picture.
    auto outs = [&] {
      return Show(w) + "," + Show(h) + "," + Show(pix != nullptr) + Show(grey8 != nullptr) + "," +
             Show(posOut[0].Kind) + "/" + Show(posOut[0].Indx);
    };
    auto reset = [&] {
      w = h = -1;
      pix = nullptr;
      grey8 = nullptr;
      posOut[0] = posOut[1] = NmGlblDef::SDilgPosByMs();
    };
    NM_BOTH(NM_SLOTS_CW_IFO_DILG, cw->getIntfDilg(), lib->getIntfDilg(), "dilg")
    (void)i, (void)maxWidth, (void)x, (void)hint, (void)kind, (void)count, (void)ms, (void)scale, (void)value;
  }
  {
    int i = 0, f = -1, l = -1, b = -1, e = -1, m = -1;
    int *first = &f, *last = &l, *beginMs = &b, *endMs = &e, *ms = &m;
    auto outs = [&] { return Show(f) + Show(l) + Show(b) + Show(e) + Show(m); };
    auto reset = [&] { f = l = b = e = m = -1; };
    NM_BOTH(NM_SLOTS_CW_IFO_PRGP, cw->getIntfPrgp(), lib->getIntfPrgp(), "prgp")
    (void)i;
  }
  {
    // One set of variables serves the whole list: e, d and p are the indices its entries name, and
    // 3500 ms lies within dialogue 1.
    int e = 0, ms = 3500, hint = 0, d = 1, p = 0;
    NmGlblDef::SDrawPos posOut;
    NmGlblDef::SDrawPos* out = &posOut;
    auto outs = [&] { return Show(posOut.Kind) + "/" + Show(posOut.EvtIndx) + "/" + Show(posOut.Ms); };
    auto reset = [&] { posOut = NmGlblDef::SDrawPos(); };
    NM_BOTH(NM_SLOTS_CW_IFO_EVT, cw->getIntfEvt(), lib->getIntfEvt(), "evt")
    (void)e, (void)ms, (void)hint, (void)d, (void)p;
  }
}

TEST_F(SlotFixture, LearningSettingsAnswerAsTheLibrary) {
  {
    auto outs = [] { return std::string(); };
    // Both setting objects are fetched once and used across the reloads of NM_BOTH, so they have
    // to keep their addresses over a reload, as the parts do.
    NiCwIfo::NiCwSetting::ICwIfoSetting* set = cw->getIntfPriv()->getIntfSetting();
    LibSet::ICwIfoSetting* libSet = lib->getIntfPriv()->getIntfSetting();
    bool show = false, pop = true;
    int value = 1, percent = 90, times = 2, type = 1, noise = 0, dilgClass = 1;
    // Starts at -1/-1 and is set back before each run, so a pause left over from the adapter's run
    // cannot pass for an answer of the library's.
    SPlayPause pause{-1, -1};
    auto reset = [&] { pause = SPlayPause{-1, -1}; };
    SPlayPause* out = &pause;
    auto outsPause = [&] { return Show(pause.type) + "/" + Show(pause.value); };
    NM_BOTH(NM_SLOTS_SET_DRAW_DILG, set->getIntfListen()->getIntfDrawDilg(), libSet->getIntfListen()->getIntfDrawDilg(), "draw")
    NM_BOTH(NM_SLOTS_SET_DICTIONARY, set->getIntfExtn()->getIntfDictionary(), libSet->getIntfExtn()->getIntfDictionary(), "dict")
    NM_BOTH(NM_SLOTS_SET_PLAY_CTRL_BASE, set->getIntfImitate()->getIntfPlayCtrl(), libSet->getIntfImitate()->getIntfPlayCtrl(), "ctrl")
    NM_BOTH(NM_SLOTS_SET_PLAY_CTRL_DILG, set->getIntfListen()->getIntfPlayCtrl(), libSet->getIntfListen()->getIntfPlayCtrl(), "ctrl dilg")
    NM_BOTH(NM_SLOTS_SET_PLAY_CTRL_BASE, set->getIntfExtn()->getIntfPlayCtrl(), libSet->getIntfExtn()->getIntfPlayCtrl(), "ctrl time")
    NM_BOTH(NM_SLOTS_PLAY_RULE_BASE, set->getIntfExtn()->getIntfPlayRule(), libSet->getIntfExtn()->getIntfPlayRule(), "extn base")
    NM_BOTH(NM_SLOTS_PLAY_EXTN_RULE, set->getIntfExtn()->getIntfPlayRule(), libSet->getIntfExtn()->getIntfPlayRule(), "extn")
    AppSet::IPlayLstnRulesMgr* mgr = set->getIntfListen()->getIntfRulesMgr();
    LibSet::IPlayLstnRulesMgr* libMgr = libSet->getIntfListen()->getIntfRulesMgr();
    NM_BOTH(NM_SLOTS_PLAY_LSTN_RULES_MGR, mgr, libMgr, "mgr")
    NM_BOTH(NM_SLOTS_PLAY_RULE_BASE, mgr->getIntfRuleSmpl(), libMgr->getIntfRuleSmpl(), "smpl base")
    {
      // Shadows the empty outs of the outer block, because the macro looks for that very name. The
      // repeat rules are the ones whose pause is worth recording.
      auto outs = outsPause;
      NM_BOTH(NM_SLOTS_PLAY_DILG_RULE_REPEAT, mgr->getIntfRuleSmpl()->getIntfRepeat(), libMgr->getIntfRuleSmpl()->getIntfRepeat(), "repeat")
    }
    // Kinds 1 and 2 are the same rule on both sides; 3 and 4 are exchanged by the adapter and
    // would compare different rules here.
    NM_BOTH(NM_SLOTS_PLAY_DILG_RULE_MEDIUM, mgr->getIntfRuleMedium(1), libMgr->getIntfRuleMedium(1), "medium")
    NM_BOTH(NM_SLOTS_PLAY_RULE_BASE, mgr->getIntfRuleMedium(2), libMgr->getIntfRuleMedium(2), "medium base")
    NM_BOTH(NM_SLOTS_PLAY_DILG_RULE_CMPLX, mgr->getIntfRuleCmplx(), libMgr->getIntfRuleCmplx(), "cmplx")
    ASSERT_NE(libMgr->getIntfRuleMedium(1)->getIntfItem(0), nullptr);
    // The item is asked for inside the expression and not kept in a variable, since a reload
    // replaces the library's items and a pointer held from before would be stale.
    NM_BOTH(NM_SLOTS_PLAY_DILG_RULE_ITEM_BASE, mgr->getIntfRuleMedium(1)->getIntfItem(0), libMgr->getIntfRuleMedium(1)->getIntfItem(0), "item")
    {
      auto outs = outsPause;
      NM_BOTH(NM_SLOTS_PLAY_DILG_RULE_REPEAT, mgr->getIntfRuleMedium(1)->getIntfItem(0)->getIntfRepeat(), libMgr->getIntfRuleMedium(1)->getIntfItem(0)->getIntfRepeat(), "item repeat")
    }
    (void)show, (void)pop, (void)value, (void)percent, (void)times, (void)type, (void)noise, (void)dilgClass, (void)out;
  }
}

TEST_F(SlotFixture, ReaderPartsAnswerAsTheLibrary) {
  {
    // The reloads in NM_BOTH act on cw; this reader is loaded once and keeps its state through
    // both runs.
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    ASSERT_EQ(get->iLoadFromDirBaseName(W(base).c_str()), 0);
    Lib::ICwGet* libGet = static_cast<NmCwIfo::CICwGet*>(get.get())->GetLib();
    EXPECT_EQ(get->iGetNatvExist(), libGet->iGetNatvExist());
    EXPECT_EQ(get->iGetPrivExist(), libGet->iGetPrivExist());
    int i = 1, mode = 0, kind = 1, m = -1, pl = -1, dl = -1, posValue = -1;
    int *ms = &m, *packetLen = &pl, *dataLen = &dl, *pos = &posValue;
    bool pr = false, vs = false, ex = false;
    bool *present = &pr, *VsIC = &vs, *exists = &ex;
    const uint8_t *pal = nullptr, *col = nullptr, *by = nullptr;
    const uint8_t **palette64 = &pal, **colours16 = &col, **bytes = &by;
    // Buffers are recorded only as null or not null; numbers and flags are recorded by value.
    auto outs = [&] {
      return Show(m) + Show(pl) + Show(dl) + Show(posValue) + Show(pr) + Show(vs) + Show(ex) +
             Show(pal != nullptr) + Show(col != nullptr) + Show(by != nullptr);
    };
    auto reset = [&] {
      m = pl = dl = posValue = -1;
      pr = vs = ex = false;
      pal = col = by = nullptr;
    };
    NM_BOTH(NM_SLOTS_CW_GET_TRGT, get->getIntfTrgtGet(), libGet->getIntfTrgtGet(), "get trgt")
    NM_BOTH(NM_SLOTS_CW_GET_NATV, get->getIntfNatvGet(), libGet->getIntfNatvGet(), "get natv")
    NM_BOTH(NM_SLOTS_CW_GET_PRIV, get->getIntfPrivGet(), libGet->getIntfPrivGet(), "get priv")
    (void)i, (void)mode, (void)kind;
  }
}

#undef NM_BOTH

TEST_F(AdapterFixture, EventAndMergeInfoStartAtZeroAndAnswerTheLibrarysCode) {
  std::unique_ptr<NiCwIfo::ICwIfo> cw(LoadedCw());
  Lib::ICwIfo* lib = LibOf(cw.get());
  NiCwIfo::ICwIfoEvt* evt = cw->getIntfEvt();
  const int count = evt->iGetEvtCount();
  ASSERT_GT(count, 0);
  // The first and the last valid event; the call after the loop uses count, the first index past
  // the end.
  for (int e : {0, count - 1}) {
    // The start value -5 makes an out-value that was not written visible on either side.
    int kind = -5, index = -5, libKind = -5, libIndex = -5;
    EXPECT_EQ(evt->iGetEvtInfo(e, &kind, &index), lib->getIntfEvt()->iGetEvtInfo(e, &libKind, &libIndex));
    EXPECT_EQ(kind, libKind);
    EXPECT_EQ(index, libIndex);
  }
  int kind = -5, index = -5, libKind = -5, libIndex = -5;
  EXPECT_EQ(evt->iGetEvtInfo(count, &kind, &index), lib->getIntfEvt()->iGetEvtInfo(count, &libKind, &libIndex));
  EXPECT_EQ(kind, libKind);
  // The caller may leave out the kind and still get the index, because the adapter receives the
  // kind in a variable of its own.
  EXPECT_EQ(evt->iGetEvtInfo(0, nullptr, &index), 0);

  NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
  int t = -5, n = -5, lk = -5, lt = -5, ln = -5;
  kind = -5;
  // Three out-values are compared here, of which the kind is again the one that may be null.
  EXPECT_EQ(dilg->iGetDilgMergInfo(1, &kind, &t, &n), lib->getIntfDilg()->iGetDilgMergInfo(1, &lk, &lt, &ln));
  EXPECT_EQ(kind, lk);
  EXPECT_EQ(t, lt);
  EXPECT_EQ(n, ln);
  EXPECT_EQ(dilg->iGetDilgMergInfo(1, nullptr, &t, &n), 0);
}

namespace {

// A library part that refuses an unknown index with a code and leaves the first out-value alone.
const int kRefused = 0x10000001;

// Knows event 0 alone. It writes through kind without testing it, so a null kind handed on by the
// adapter would crash the test, whereas index may be null.
class CRefusingEvt : public Lib::ICwIfoEvt {
 public:
  int iGetEvtCount() override { return 1; }
  int iGetEvtInfo(int e, int* kind, int* index) override {
    if (e != 0) return kRefused;
    *kind = 2;
    if (index) *index = 4;
    return 0;
  }
  int iGetEvtPosByMs(int, NmGlblDef::SDrawPos*, int) override { return 0; }
  int iGetDilgEvtIndx(int) override { return 0; }
  int iGetPrgpEvtIndx(int) override { return 0; }
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define NM_STUB_F(result, name, params) \
  result name params override { return {}; }
// Slots marked S get no stub, so a class that uses the list has to write them by hand or it stays
// abstract.
#define NM_STUB_S(result, name, params)
#define NM_STUB_FORWARDED(kind, target, result, name, params, args) NM_STUB_##kind(result, name, params)

class CRefusingDilg : public Lib::ICwIfoDilg {
 public:
  // Fills in the forwarded operations with an empty answer of their result type; the "_" stands in
  // the place of the target, which the stubs do not use.
  NM_SLOTS_CW_IFO_DILG(NM_STUB_FORWARDED, _)
  int iGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) override {
    // Returns before touching any of the three pointers, which leaves it to the adapter what the
    // caller sees.
    if (i != 0) return kRefused;
    *kind = 1;
    *trgt = 0;
    if (natv) *natv = 0;
    return 0;
  }
};

#undef NM_STUB_F
#undef NM_STUB_S
#undef NM_STUB_FORWARDED
#pragma GCC diagnostic pop

}  // namespace

TEST(CwAdapterTest, OutValueLeftUnwrittenByTheLibraryIsZeroAndItsCodeIsAnswered) {
  CRefusingDilg libDilg;
  NmCwIfo::CICwIfoDilg dilg(&libDilg);
  int k = -5, t = -5, n = -5;
  // For the unknown index 9 the library writes nothing. The kind still comes out as 0, from the
  // adapter's own variable, while t is passed straight on and keeps its -5.
  EXPECT_EQ(dilg.iGetDilgMergInfo(9, &k, &t, &n), kRefused);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(t, -5);
  // The stub writes through the kind pointer for index 0, so this call can only succeed if the
  // adapter gives it a real one.
  EXPECT_EQ(dilg.iGetDilgMergInfo(0, nullptr, &t, &n), 0);
  EXPECT_EQ(dilg.iGetDilgMergInfo(0, &k, &t, &n), 0);
  EXPECT_EQ(k, 1);

  CRefusingEvt lib;
  NmCwIfo::CICwIfoEvt evt(&lib);
  int kind = -5, index = -5;
  // The event part behaves alike: kind 0 and an untouched index on refusal, then 2 and 4 for the
  // known event.
  EXPECT_EQ(evt.iGetEvtInfo(3, &kind, &index), kRefused);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(index, -5);
  EXPECT_EQ(evt.iGetEvtInfo(0, &kind, &index), 0);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(evt.iGetEvtInfo(3, nullptr, nullptr), kRefused);
}

// The adapter's kind 3 is the library's kind 4 and the other way round. Setting a value through
// one side and reading it on the other shows which rule was really reached.
TEST_F(AdapterFixture, ListenRuleKindsThreeAndFourAreCrossed) {
  std::unique_ptr<NiCwIfo::ICwIfo> cw(LoadedCw());
  AppSet::IPlayLstnRulesMgr* mgr = cw->getIntfPriv()->getIntfSetting()->getIntfListen()->getIntfRulesMgr();
  LibSet::IPlayLstnRulesMgr* libMgr = LibOf(cw.get())->getIntfPriv()->getIntfSetting()->getIntfListen()->getIntfRulesMgr();
  const int kind4Before = libMgr->getIntfRuleMedium(4)->iGetPrgpRepeatTimes();
  const int kind3Before = libMgr->getIntfRuleMedium(3)->iGetPrgpRepeatTimes();
  // The sum plus 5 differs from both earlier counts as long as these are not negative: 2 and 3
  // would give 10. So the new value in kind 4 cannot have been there before, and kind 3 must still
  // hold its own.
  mgr->getIntfRuleMedium(3)->iSetPrgpRepeatTimes(kind4Before + kind3Before + 5);
  EXPECT_EQ(libMgr->getIntfRuleMedium(4)->iGetPrgpRepeatTimes(), kind4Before + kind3Before + 5);
  EXPECT_EQ(libMgr->getIntfRuleMedium(3)->iGetPrgpRepeatTimes(), kind3Before);
  mgr->getIntfRuleMedium(4)->iSetPrgpRepeatTimes(kind3Before + 9);
  EXPECT_EQ(libMgr->getIntfRuleMedium(3)->iGetPrgpRepeatTimes(), kind3Before + 9);
  // The other three kinds go straight through, each with a value of its own (41, 42 and 45), so a
  // mix-up among them would show too.
  for (int kind : {1, 2, 5}) {
    mgr->getIntfRuleMedium(kind)->iSetPrgpRepeatTimes(40 + kind);
    EXPECT_EQ(libMgr->getIntfRuleMedium(kind)->iGetPrgpRepeatTimes(), 40 + kind) << kind;
  }
  for (int kind : {0, 6, 7, -1}) EXPECT_EQ(mgr->getIntfRuleMedium(kind), nullptr) << kind;
  // The rule type is not exchanged: 3 arrives as 3, although the rule objects of that number are.
  mgr->iSetRuleType(3);
  EXPECT_EQ(libMgr->iGetRuleType(), 3);
}

TEST_F(AdapterFixture, ItemWrappersAreCachedPerItemAndEmptiedByLoads) {
  std::unique_ptr<NiCwIfo::ICwIfo> cw(LoadedCw());
  AppSet::IPlayLstnRulesMgr* mgr = cw->getIntfPriv()->getIntfSetting()->getIntfListen()->getIntfRulesMgr();
  // The cast to the adapter's class gives access to the cache counters and to the library rule
  // beneath, which the interface does not offer.
  auto* medium = static_cast<NiiCwSetting::CIPlayDilgRuleMedium*>(mgr->getIntfRuleMedium(1));
  LibSet::IPlayDilgRuleMedium* libRule = medium->GetLib();
  const int count = medium->iGetItemCount();
  ASSERT_GT(count, 0);
  const int type = libRule->getIntfItem(0)->iGetType();

  AppSet::IPlayDilgRuleItemMedium* item = medium->getIntfItem(0);
  ASSERT_NE(item, nullptr);
  // By index or by type, the same library item leads to the same wrapper, so three requests count
  // as one miss.
  EXPECT_EQ(medium->getIntfItem(0), item);
  EXPECT_EQ(medium->getIntfItemByType(type), item);
  EXPECT_EQ(medium->ItemMisses(), 1);
  EXPECT_NE(item->getIntfRepeat(), nullptr);
  // Sets the opposite of what the library holds, so the change is visible whatever the initial
  // state, and reads it back on both sides.
  item->iSetEn(!libRule->getIntfItem(0)->iGetEn());
  EXPECT_EQ(item->iGetEn(), libRule->getIntfItem(0)->iGetEn());

  // Requests that lead to no item answer null without counting as a miss or leaving an empty
  // wrapper in the cache.
  EXPECT_EQ(medium->getIntfItemByType(kDilgClass_None + 77), nullptr);
  EXPECT_EQ(medium->getIntfItem(count), nullptr);
  EXPECT_EQ(medium->getIntfItem(-1), nullptr);
  EXPECT_EQ(medium->ItemMisses(), 1);
  EXPECT_EQ(medium->ItemWrappers(), 1u);

  auto* cmplx = static_cast<NiiCwSetting::CIPlayDilgRuleCmplx*>(mgr->getIntfRuleCmplx());
  const int cmplxCount = cmplx->iGetItemCount();
  // A complex rule may have no items in this courseware; its cache is then simply empty in the
  // checks that follow.
  if (cmplxCount > 0) {
    AppSet::IPlayDilgRuleItemCmplx* c = cmplx->getIntfItem(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(cmplx->getIntfItem(0), c);
    EXPECT_EQ(cmplx->ItemWrappers(), 1u);
  }

  // A reload replaces the library's items: no wrapper made before is handed out again.
  ASSERT_EQ(cw->iReload(), 0);
  // Emptied by the reload itself and not at the next request. The rule objects stay, so medium,
  // cmplx and libRule can still be used.
  EXPECT_EQ(medium->ItemWrappers(), 0u);
  EXPECT_EQ(cmplx->ItemWrappers(), 0u);
  AppSet::IPlayDilgRuleItemMedium* again = medium->getIntfItem(0);
  ASSERT_NE(again, nullptr);
  // Checks the library item beneath and not the wrapper's address, because a new wrapper may well
  // be allocated where an old one was.
  EXPECT_EQ(static_cast<NiiCwSetting::CIPlayDilgRuleItemMedium*>(again)->GetLib(), libRule->getIntfItem(0));
  EXPECT_EQ(medium->ItemWrappers(), 1u);
  ASSERT_EQ(cw->iUnload(), 0);
  EXPECT_EQ(medium->ItemWrappers(), 0u);
  ASSERT_EQ(cw->iLoadFromDirBaseName(W(base).c_str(), kCwLoad_Lrn), 0);
  EXPECT_NE(medium->getIntfItem(0), nullptr);
  // Deleting the loaded courseware releases the whole tree with its wrappers (the sanitizer pass
  // reports a leak).
}

// The sweep, over a rule whose items the test replaces itself.
namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Ignores the kind, unlike the stubs above, so each slot of the list gets an empty answer.
#define NM_STUB(kind, target, result, name, params, args) \
  result name params override { return {}; }

// Serves by its address alone: the cache tells items apart by the library object they stand for.
class CStubItem : public LibSet::IPlayDilgRuleItemMedium {
 public:
  NM_SLOTS_PLAY_DILG_RULE_ITEM_BASE(NM_STUB, _)
  LibSet::IPlayDilgRuleRepeat* getIntfRepeat() override { return nullptr; }
};

// Answers from a list the test changes at will, which plays the part of a library that replaces
// its items. The pointers are borrowed, and getIntfItem does not test i, so the test has to stay
// within the list.
class CStubRule : public LibSet::IPlayDilgRuleMedium {
 public:
  NM_SLOTS_PLAY_RULE_BASE(NM_STUB, _)
  int iGetItemCount() override { return static_cast<int>(items.size()); }
  LibSet::IPlayDilgRuleItemMedium* getIntfItemByType(int) override { return nullptr; }
  LibSet::IPlayDilgRuleItemMedium* getIntfItem(int i) override { return items[i]; }
  std::vector<CStubItem*> items;
};

#undef NM_STUB
#pragma GCC diagnostic pop

}  // namespace

// A miss is a request for an item without a wrapper; the first two here are a and b. On each third
// one the cache drops wrappers whose item the rule no longer lists, so it cannot grow without end
// while items come and go.
TEST(ItemCacheTest, EveryThirdMissSweepsWrappersOfItemsThatAreGone) {
  CStubItem a, b, c, d, e;
  CStubRule rule;
  rule.items = {&a, &b, &c};
  NiiCwSetting::CIPlayDilgRuleMedium medium(&rule);
  AppSet::IPlayDilgRuleItemMedium* wa = medium.getIntfItem(0);
  medium.getIntfItem(1);
  EXPECT_EQ(medium.ItemWrappers(), 2u);
  rule.items = {&a, &d};  // b is gone; the next miss is the 3rd
  AppSet::IPlayDilgRuleItemMedium* wd = medium.getIntfItem(1);
  EXPECT_EQ(medium.ItemMisses(), 3);
  EXPECT_EQ(medium.ItemWrappers(), 2u);  // a's survives, b's is swept, d's is new
  EXPECT_EQ(medium.getIntfItem(0), wa);
  EXPECT_EQ(static_cast<NiiCwSetting::CIPlayDilgRuleItemMedium*>(wd)->GetLib(), &d);
  // Now a is missing from the list, but its wrapper stays until a sweep: with a, d and e there are
  // three after the 4th miss, and with c four after the 5th.
  rule.items = {&d, &e, &c};
  medium.getIntfItem(1);  // 4th miss: no sweep
  EXPECT_EQ(medium.ItemWrappers(), 3u);
  medium.getIntfItem(2);  // 5th
  EXPECT_EQ(medium.ItemWrappers(), 4u);
  rule.items = {&d, &a};
  medium.getIntfItem(0);  // d is known: no miss
  EXPECT_EQ(medium.ItemMisses(), 5);
  // Brings a back before the sweep, so its first wrapper is kept and handed out again below. Left
  // are a, d and the new b.
  rule.items = {&d, &a, &b};
  medium.getIntfItem(2);  // 6th miss sweeps e and c, keeps a and d in their order
  EXPECT_EQ(medium.ItemWrappers(), 3u);
  EXPECT_EQ(medium.getIntfItem(1), wa);
  EXPECT_EQ(medium.getIntfItem(0), wd);
}
