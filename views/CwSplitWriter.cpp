/*
 * Cuts a loaded courseware into numbered segments, each with its own audio, target script and,
 * where the source has them, native and private files. iSplit checks the spans, opens the audio,
 * claims the segment names, moves old files aside and then runs uSplitSeg for one segment after
 * another. New files are first written under staged names; m_Aside gives them their own names in
 * one commit, or restores the old files after a failure. Within a segment the audio comes first,
 * because its real start, length and hash go into the other files. Failures travel up as false,
 * with the reason kept in m_Error.
 */
#include "views/CwSplitWriter.h"

#include <QCoreApplication>

#include <cerrno>
#include <vector>

#include "base/CGetHash.h"
#include "platform/NameBounds.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CErrorProcessing.h"
#include "shell/CwIfoDlls.h"
#include "views/SplitEditer.h"
#include "views/SplitModel.h"

namespace NmSplitter {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Split", text); }

std::wstring W(const QString& s) { return s.toStdWString(); }

QString FromUtf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

// Drops leading dots, so an extension reads the same whether it was given as "ogg" or ".ogg"; the
// callers add the dot themselves.
QString Ext(QString s) {
  while (s.startsWith('.')) s.remove(0, 1);
  return s;
}

QString Ext(const wchar_t* e) { return Ext(QString::fromWCharArray(e ? e : L"")); }

// The platform functions take paths as UTF-8, while the libraries get wide strings from W.
std::string Fs(const QString& path) { return path.toUtf8().toStdString(); }

// The folder of a path and the last part of it.
QString FolderOf(const QString& path) { return QString::fromStdString(NmPlatform::FolderOf(Fs(path))); }
QString NameOf(const QString& path) { return QString::fromStdString(NmPlatform::BaseNameOf(Fs(path))); }

// Anything at all at the name (a dangling link, a FIFO), found without opening it.
bool Exists(const QString& path) { return NmPlatform::EntryExists(Fs(path)); }

// The member pointer lets one function serve all three script kinds. The fallback applies when
// there is no format object and also when it names an empty extension.
QString FileExt(NiCwIfo::ICwFmtGlbl* fmt, const wchar_t* (NiCwIfo::ICwFmtGlbl::*get)(), const char* fallback) {
  const QString e = fmt ? Ext((fmt->*get)()) : QString();
  return e.isEmpty() ? QString::fromLatin1(fallback) : e;
}

QString TrgtExt() { return FileExt(GetCwFmtGlbl(), &NiCwIfo::ICwFmtGlbl::iGetTrgtExtn, "mt1"); }
QString NatvExt() { return FileExt(GetCwFmtGlbl(), &NiCwIfo::ICwFmtGlbl::iGetNatvExtn, "mn1"); }
QString PrivExt() { return FileExt(GetCwFmtGlbl(), &NiCwIfo::ICwFmtGlbl::iGetPrivExtn, "mh1"); }

// The audio extension that the target script at path names; empty when it cannot be read.
QString ScriptAudioExt(const QString& path) {
  NiDll::NiNorvelDll::IDllNorvel* norvel = nullptr;
  GetCwIfoDlls(nullptr, &norvel);
  // Only a plain file is read: a FIFO, a device or a link at a segment's name is not opened.
  if (!norvel || !NmPlatform::IsPlainFile(Fs(path))) return QString();
  // Declared before trgt, so the part created from it is destroyed first.
  std::unique_ptr<NiCwIfo::NiV3::ICwFiles> files(norvel->NewCwFiles());
  if (!files) return QString();
  std::unique_ptr<NiCwIfo::NiV3::ICwFilesTrgt> trgt(files->createIntfTrgt());
  // A script that does not load counts as naming no audio, which leaves aCwFiles with its usual
  // names.
  if (!trgt || trgt->iLoadFromFile(W(path).c_str()) != 0) return QString();
  return Ext(QString::fromLatin1(trgt->iGetAuExtn() ? trgt->iGetAuExtn() : ""));
}

// The audio file that could not be read, with the system's reason.
QString ReadErrorText(const QString& audio, int err) {
  return Tr("The audio file %1 cannot be read.").arg(audio) + " (" + NmUtils::SystemReason(err) + ")";
}

// Asked after something has failed, to name the folder as the cause instead of the single file.
bool FolderWritable(const QString& file) { return !NmPlatform::FolderRefusesWrites(Fs(FolderOf(file))); }

}  // namespace

CCwSplitWriter::CCwSplitWriter() : m_pSrc(new NiDll::NiAudioSplitter::CFileAudioSrc) {
  m_pSplitter = NiDll::NiAudioDll::CAudioDllWrapper::NewAudioSplitter();
  // The splitter may be null when the audio library is missing; construction still succeeds and
  // iSplit reports it.
  if (m_pSplitter) m_pSplitter->Init();
}

CCwSplitWriter::~CCwSplitWriter() {
  m_pSrc->Close();
  if (m_pSplitter) {
    m_pSplitter->Uninit();
    delete m_pSplitter;
  }
}

// The parts are plain pointers into cw, which must outlive their use here. Any of them may be
// null, and the methods that use them test for that.
int CCwSplitWriter::iSetCwGet(NiCwIfo::ICwGet* cw) {
  m_pCw = cw;
  m_pTrgt = cw ? cw->getIntfTrgtGet() : nullptr;
  m_pNatv = cw ? cw->getIntfNatvGet() : nullptr;
  m_pPriv = cw ? cw->getIntfPrivGet() : nullptr;
  return 0;
}

QString CCwSplitWriter::aAudioExt() const { return m_pTrgt ? QString::fromLatin1(m_pTrgt->iGetAuExtn()) : QString(); }

// Lists the names a segment can occupy, whether or not this split writes them. For base "film_1"
// with audio "ogg" and the fallback extensions these are film_1.ogg, film_1.mt1, film_1.mn1 and
// film_1.mh1. If the script already there names "mp3", film_1.mp3 is put in second place.
QStringList CCwSplitWriter::aCwFiles(const QString& base) const {
  const QString trgt = base + "." + TrgtExt();
  QStringList files{base + "." + aAudioExt(), trgt, base + "." + NatvExt(), base + "." + PrivExt()};
  // A courseware there may have audio of another kind.
  const QString ext = ScriptAudioExt(trgt);
  if (!ext.isEmpty() && !files.contains(base + "." + ext)) files.insert(1, base + "." + ext);
  return files;
}

// Changes nothing on disk. The number text depends on the total as well as the index, so the
// answer holds just for the current number of segments.
QStringList CCwSplitWriter::jExistingFiles(VSplitEditer* segments, const QString& cwDirBaseName) const {
  QStringList found;
  if (!segments || !m_pTrgt) return found;
  const int n = segments->jGetSegCount();
  for (int s = 0; s < n; ++s)
    for (const QString& f : aCwFiles(cwDirBaseName + "_" + SegNumberText(s + 1, n)))
      if (Exists(f)) found << f;
  return found;
}

// Returns false so that a failing step can set the reason and leave in one statement.
bool CCwSplitWriter::aFail(const QString& why) {
  m_Error = why;
  return false;
}

// Looks for the most telling reason first: a folder that refuses writes, then the library's text
// for the code, then a general sentence with the system's reason. A code of 0 means that the
// library reported nothing, as when a folder occupies the name.
bool CCwSplitWriter::aFailWrite(int code, const QString& file, int err) {
  if (!FolderWritable(file)) return aFail(Tr("The folder %1 cannot be written.").arg(FolderOf(file)));
  const QString why = NmUtils::SystemReason(err);
  const QString reason = why.isEmpty() ? QString() : " (" + why + ")";
  // The library's texts name the courseware by its folder and base name.
  const QString text = code == 0 ? QString() : NiCwIfo::CErrorProcessing::GetErrorText(code, m_SegBase);
  if (text.isEmpty()) return aFail(Tr("The file %1 cannot be written.").arg(file) + reason);
  // A library text without the segment's base name gets the file appended. This needs m_SegBase to
  // be set to the current segment before a non-zero code is passed.
  return aFail((text.contains(m_SegBase) ? text : text + " (" + file + ")") + reason);
}

QString CCwSplitWriter::aStage(const QString& file) {
  // The step hook runs before each file is staged and once more before the commit, with a count
  // that iSplit resets to 0.
  if (m_StepHook) m_StepHook(++m_iStep);
  // An empty string tells the caller that staging failed; m_Error is set by then.
  const QString staged = m_Aside.Stage(file);
  if (!staged.isEmpty()) return staged;
  if (!FolderWritable(file)) aFail(Tr("The folder %1 cannot be written.").arg(FolderOf(file)));
  else aFail(m_Aside.Error());
  return QString();
}

// The script writers are given a name without extension, so the extension and its dot are cut off:
// from a staged name ending in ".mt1" the last 3 + 1 characters go. This needs the staged name to
// keep the extension of the file.
QString CCwSplitWriter::aStageBase(const QString& file, const QString& ext) {
  const QString staged = aStage(file);
  return staged.isEmpty() ? staged : staged.left(staged.size() - ext.size() - 1);
}

// Puts back what an earlier, unfinished split moved aside in this folder. It has to succeed before
// a new split moves files there, or the two sets would mix.
bool CCwSplitWriter::iRecover(const QString& cwDirBaseName) {
  QString why;
  int unread = 0;
  if (NmUtils::CFilesAside::Recover(FolderOf(cwDirBaseName), &why, &unread)) return true;
  // A folder that cannot be looked at is told as such: nothing is known to be set aside there.
  if (unread) return aFail(why);
  return aFail(Tr("An earlier split left files aside that cannot be put back: %1").arg(why));
}

// Requires segments that follow each other without gap or overlap from 0 on: 0 to 60000 and 60000
// to 95000 pass, while a second one beginning at 59000 is refused. The last end may lie before the
// end of the audio but not beyond it.
bool CCwSplitWriter::aCheckSpans() {
  const int n = m_pSegs->jGetSegCount();
  const int len = m_pSegs->jGetAuLenMs();
  if (n < 1) return aFail(Tr("There is no segment to write."));
  int before = 0;
  for (int s = 0; s < n; ++s) {
    const int b = m_pSegs->jGetSegBeginMs(s), e = m_pSegs->jGetSegEndMs(s);
    if (b >= e || b < 0 || e > len)
      return aFail(Tr("Segment %1 would be empty: it begins at %2 ms and ends at %3 ms of %4 ms.")
                       .arg(s + 1)
                       .arg(b)
                       .arg(e)
                       .arg(len));
    if (b != before)
      return aFail(Tr("Segment %1 begins at %2 ms, not where segment %3 ends (%4 ms).").arg(s + 1).arg(b).arg(s).arg(before));
    before = e;
  }
  return true;
}

// Claims the name of every segment before any old file is moved, so a refused claim leaves the old
// files in place.
bool CCwSplitWriter::aClaim() {
  const int n = m_pSegs->jGetSegCount();
  for (int s = 0; s < n; ++s) {
    const QString seg = m_Path + "_" + SegNumberText(s + 1, n);
    if (m_Aside.Claim(seg)) continue;
    // While the claim is refused as busy the folder is not blamed; the message then comes from
    // m_Aside.
    if (!m_Aside.Busy() && !FolderWritable(seg)) return aFail(Tr("The folder %1 cannot be written.").arg(FolderOf(seg)));
    return aFail(m_Aside.Error());
  }
  return true;
}

// Checks all names in a first pass, so one that is too long is found before the first file has
// been moved.
bool CCwSplitWriter::aSetOldAside() {
  const int n = m_pSegs->jGetSegCount();
  // The files are made under shorter staged names: each segment's own name is bounded here.
  for (int s = 0; s < n; ++s) {
    m_SegBase = m_Path + "_" + SegNumberText(s + 1, n);
    if (NmPlatform::CwNameExcessBytes(Fs(NameOf(m_SegBase))) > 0)
      return aFailWrite(kCwErr_NameTooLong, m_SegBase + "." + TrgtExt());
  }
  for (int s = 0; s < n; ++s) {
    const QString base = m_Path + "_" + SegNumberText(s + 1, n);
    // Holds just what this split will write, while aCwFiles lists more. An old native file is thus
    // moved aside even when the new segments have none, and does not stay beside scripts it does
    // not belong to.
    QStringList writes{base + "." + m_AuExt, base + "." + TrgtExt()};
    if (m_pCw->iGetNatvExist()) writes << base + "." + NatvExt();
    if (m_pCw->iGetPrivExist()) writes << base + "." + PrivExt();
    for (const QString& f : aCwFiles(base)) {
      if (!m_Aside.SetAside(f)) {
        if (!FolderWritable(f)) return aFail(Tr("The folder %1 cannot be written.").arg(FolderOf(f)));
        return aFail(Tr("The old file %1 cannot be moved aside.").arg(f) + " " + m_Aside.Error());
      }
      // What stays is a folder: no segment's file can take its name.
      if (writes.contains(f) && Exists(f)) return aFailWrite(0, f, EISDIR);
    }
  }
  return true;
}

// Returns 0 when all segments are in place, else -1 with the reason in m_Error. Whatever can be
// checked without moving files of this split comes first, so bad spans, a missing library or
// unreadable audio end it before any old file is set aside. From aClaim on, each failure goes
// through Restore.
int CCwSplitWriter::iSplit(VSplitEditer* segments, const QString& cwDirBaseName) {
  m_Error.clear();
  m_pSegs = segments;
  m_Path = cwDirBaseName;
  if (!segments || !m_pCw || !m_pTrgt || !m_pCw->iGetIsLoaded()) {
    m_Error = Tr("The courseware %1 is not loaded.").arg(cwDirBaseName);
    return -1;
  }
  m_GroupNm = FromUtf8(m_pTrgt->iGetGroupNm());
  m_SubGroupNm = FromUtf8(m_pTrgt->iGetSubGroupNm());
  m_CwNm = FromUtf8(m_pTrgt->iGetCwNm());
  // A script without a courseware name (as the film wizard writes it) goes by its file's name.
  if (m_CwNm.isEmpty()) m_CwNm = NameOf(m_Path);
  // A group without a subgroup gets the courseware's name as subgroup, so the segments stay
  // together under it.
  if (!m_GroupNm.isEmpty() && m_SubGroupNm.isEmpty()) m_SubGroupNm = m_CwNm;
  m_AuExt = aAudioExt();
  m_iStep = 0;
  // The spans are checked first because that needs no disk access; recovery may already move
  // files.
  if (!aCheckSpans() || !iRecover(m_Path)) return -1;
  const QString source = m_Path + "." + m_AuExt;
  if (!m_pSplitter) {
    m_Error = Tr("The audio library is not loaded, so the audio cannot be cut.");
    return -1;
  }
  if (m_pSrc->Open(W(source).c_str()) != 0) {
    const int err = m_pSrc->OpenError();
    if (err == EINVAL || err == EISDIR)
      m_Error = Tr("The audio file %1 is not a regular file, so it is not read.").arg(source);
    else
      m_Error = Tr("The audio file %1 cannot be read.").arg(source);
    return -1;
  }
  if (m_pSplitter->Open(m_pSrc.get()) != 0) {
    // The error must be taken before Close, which resets it to 0. A value other than 0 means that
    // reading failed; 0 means that the bytes were read but not accepted as audio.
    const int err = m_pSrc->LastError();
    m_pSrc->Close();
    m_Error = err ? ReadErrorText(source, err) : Tr("The audio of the courseware is not Ogg Vorbis.");
    return -1;
  }
  bool ok = aClaim() && aSetOldAside();
  const int n = segments->jGetSegCount();
  // Stops at the first segment that fails, since a partial set is not committed.
  for (int s = 0; s < n && ok; ++s) ok = uSplitSeg(s);
  m_pCreate.reset();
  // The splitter reads through m_pSrc, so it is closed before its source. Both are closed before
  // the commit or the restore touches files.
  m_pSplitter->Close();
  m_pSrc->Close();
  if (ok) {
    if (m_StepHook) m_StepHook(++m_iStep);
    // Finished only once every file of it is on the disk.
    if (m_Aside.Commit()) return 0;
    aFail(Tr("The split is not finished: %1").arg(m_Aside.Error()));
  }
  // Adds to the message instead of replacing it, so the first cause of the failure stays visible.
  if (!m_Aside.Restore()) m_Error += " " + Tr("Not every old file could be put back; see the files ending in \".old\".");
  return -1;
}

// Makes all files of one segment. It also sets m_SegBase, m_SegAudio, m_iSegLenMs and m_Hash,
// which the uCreate methods read, so those must not run before the audio has been cut and hashed.
bool CCwSplitWriter::uSplitSeg(int s) {
  const int n = m_pSegs->jGetSegCount();
  const int beginMs = m_pSegs->jGetSegBeginMs(s);
  const int endMs = m_pSegs->jGetSegEndMs(s);
  const QString numText = SegNumberText(s + 1, n);
  m_SegBase = m_Path + "_" + numText;
  m_SegAudio = m_SegBase + "." + m_AuExt;
  double realBegin = 0, realLen = 0;
  // Each file is written under a staged name that no library lists, and takes its own name when
  // the whole split commits.
  const QString audioOut = aStage(m_SegAudio);
  if (audioOut.isEmpty()) return false;
  // The splitter takes seconds and reports where the cut really begins and how long it is; both
  // can differ from what was asked.
  const int cut = m_pSplitter->Split(beginMs / 1000.0, endMs / 1000.0, W(audioOut).c_str(), &realBegin, &realLen);
  // The splitter takes a read that failed for the end of the audio.
  if (const int err = m_pSrc->LastError()) return aFail(ReadErrorText(m_Path + "." + m_AuExt, err));
  if (cut != 0) {
    const int err = NiDll::NiAudioDll::AudioSystemError(cut);
    if (!FolderWritable(m_SegAudio))
      return aFail(Tr("The folder %1 cannot be written.").arg(FolderOf(m_SegAudio)));
    QString text = Tr("The audio of segment %1 cannot be cut into %2.").arg(s + 1).arg(m_SegAudio);
    if (err != 0) text += " (" + NmUtils::SystemReason(err) + ")";
    return aFail(text);
  }
  // This real start, not beginMs, is time 0 for the texts of the segment; otherwise they would
  // drift from the audio by the difference.
  const int startMs = static_cast<int>(realBegin * 1000);
  m_iSegLenMs = static_cast<int>(realLen * 1000);
  // A very short piece can come out as 0 ms once the fraction is cut off, for example 0.0004 s,
  // and no dialogue or delimiter could be placed in it.
  if (m_iSegLenMs <= 0) return aFail(Tr("The audio of segment %1 came out empty (%2).").arg(s + 1).arg(m_SegAudio));
  // Each segment gets a fresh writer; the reset releases that of the segment before.
  m_pCreate.reset(NewCwCreate());
  if (!m_pCreate) return aFail(Tr("The courseware data library gives no writer."));
  NmUtils::NmHash::CGetHash hasher;
  // Hashes the staged file, as the final name does not exist yet, while messages give the final
  // name the user knows. The one hash goes into all scripts of the segment.
  const char* hash = hasher.GetFileHash(W(audioOut).c_str(), 0);
  if (!hash || !*hash) return aFail(Tr("The audio file %1 cannot be read back.").arg(m_SegAudio));
  m_Hash = QString::fromLatin1(hash).toUpper().toStdString();
  if (!uCreateTrgtFile(numText, startMs, beginMs, endMs)) return false;
  if (m_pCw->iGetNatvExist() && !uCreateNatvFile(startMs, beginMs, endMs)) return false;
  if (m_pCw->iGetPrivExist() && !uCreatePrivFile(startMs, beginMs, endMs)) return false;
  return true;
}

namespace {

// A template so that target, native and private parts can each be asked by their own dialogue
// times. Their indexes need not match, so a list chosen from one part must not be used for
// another.
template <class TSrc>
std::vector<int> ChosenDilgs(TSrc* src, int beginMs, int endMs) {
  std::vector<std::pair<int, int>> times;
  const int count = src->iGetDilgCount();
  for (int i = 0; i < count; ++i) times.emplace_back(src->iGetDilgBeginMs(i), src->iGetDilgEndMs(i));
  return SegDilgs(times, beginMs, endMs);
}

}  // namespace

// Writes the script with paragraphs and dialogues. The counts are fixed when the file is created,
// so both selections have to be complete before that call.
bool CCwSplitWriter::uCreateTrgtFile(const QString& numText, int startMs, int beginMs, int endMs) {
  NiCwIfo::ICwCreateTrgt* t = m_pCreate->getIntfTrgtCreate();
  const QString file = m_SegBase + "." + TrgtExt();
  if (!t) return aFail(Tr("The courseware data library gives no writer."));
  std::vector<int> ends;
  const int prgps = m_pTrgt->iGetPrgpCount();
  // The last paragraph has no delimiter after it: 4 paragraphs give 3 ends, and 0 or 1 give none.
  for (int j = 0; j + 1 < prgps; ++j) {
    int ms = 0;
    m_pTrgt->iGetPrgpEndMs(j, &ms);
    ends.push_back(ms);
  }
  // Only delimiters that land strictly inside the cut audio are kept.
  std::vector<int> kept;
  for (int j : KeptDlmts(ends, startMs, endMs)) {
    // With a real start of 59980 and a length of 1020 ms, a delimiter at 60000 lands at 20 and is
    // kept; one at 59980 lands at 0 and is dropped, as it would make an empty paragraph.
    const int ms = ends[size_t(j)] - startMs;
    if (ms > 0 && ms < m_iSegLenMs) kept.push_back(j);
  }
  const std::vector<int> dilgs = ChosenDilgs(m_pTrgt, beginMs, endMs);
  const std::string ext = m_AuExt.toStdString();
  const QString out = aStageBase(file, TrgtExt());
  if (out.isEmpty()) return false;
  // One paragraph more than the kept delimiters, so a segment without any still has one.
  int r = t->iCreateTrgtFile(W(out).c_str(), static_cast<int>(kept.size()) + 1, static_cast<int>(dilgs.size()),
                             ext.c_str(), m_iSegLenMs);
  if (r != 0) return aFailWrite(r, file);
  t->iSetHash(m_Hash.c_str());
  t->iSetLang(m_pTrgt->iGetLang());
  t->iSetGroupNm(m_GroupNm.toUtf8().constData());
  t->iSetSubGroupNm(m_SubGroupNm.toUtf8().constData());
  // The number keeps the segments apart by name: "Film" with number text "2" becomes "Film_2".
  t->iSetCwNm((m_CwNm + "_" + numText).toUtf8().constData());
  for (size_t k = 0; k < kept.size(); ++k)
    t->iSetPrgpDlmtMs(static_cast<int>(k), ShiftDlmt(ends[size_t(kept[k])], startMs, m_iSegLenMs));
  // The palette is shared by all picture subtitles, so it is copied once, and not at all for a
  // segment without dialogues.
  if (!dilgs.empty()) {
    bool present = false, vsic = false;
    const uint8_t* palette = nullptr;
    const uint8_t* colours = nullptr;
    if (m_pTrgt->iGetVobSubHdr(&present, &palette, &vsic, &colours) == 0 && present)
      t->iSetVobSubHdr(vsic, palette, colours);
  }
  for (size_t k = 0; k < dilgs.size(); ++k) {
    // d is the index in the source and i the one in the new file: chosen dialogues 7, 8 and 9
    // become 0, 1 and 2. Mixing them up would pair texts with wrong times.
    const int d = dilgs[k], i = static_cast<int>(k);
    t->iSetDilgName(i, m_pTrgt->iGetDilgName(d));
    t->iSetDilgBeginMs(i, ShiftDilgBegin(m_pTrgt->iGetDilgBeginMs(d), startMs, m_iSegLenMs));
    t->iSetDilgEndMs(i, ShiftDilgEnd(m_pTrgt->iGetDilgEndMs(d), startMs, m_iSegLenMs));
    t->iSetDilgOrigTxt(i, m_pTrgt->iGetDilgOrigTxt(d));
    bool exists = false;
    const uint8_t* bytes = nullptr;
    int packetLen = 0, dataLen = 0;
    // Text dialogues have no packet; one is copied when the call succeeds, the packet exists and
    // its bytes are given.
    if (m_pTrgt->iGetVobSubPacket(d, &exists, &bytes, &packetLen, &dataLen) == 0 && exists && bytes)
      t->iSetVobSubPacket(i, bytes, packetLen, dataLen);
  }
  r = t->iUpdateTrgtFile();
  // Here the system's reason for a failed save is known and passed on; a failed create has none to
  // give.
  if (r != 0) return aFailWrite(r, file, t->iGetSaveError());
  return true;
}

// Follows the pattern of the target script, without paragraphs and with translated texts. The
// dialogues are chosen by the native part's own times, so their number can differ from that in the
// target script.
bool CCwSplitWriter::uCreateNatvFile(int startMs, int beginMs, int endMs) {
  NiCwIfo::ICwCreateNatv* c = m_pCreate->getIntfNatvCreate();
  const QString file = m_SegBase + "." + NatvExt();
  if (!c || !m_pNatv) return aFail(Tr("The courseware data library gives no writer."));
  const std::vector<int> dilgs = ChosenDilgs(m_pNatv, beginMs, endMs);
  const QString out = aStageBase(file, NatvExt());
  if (out.isEmpty()) return false;
  int r = c->iCreateNatvFile(W(out).c_str(), static_cast<int>(dilgs.size()));
  if (r != 0) return aFailWrite(r, file);
  c->iSetHash(m_Hash.c_str());
  c->iSetLang(m_pNatv->iGetLang());
  if (!dilgs.empty()) {
    bool present = false, vsic = false;
    const uint8_t* palette = nullptr;
    const uint8_t* colours = nullptr;
    if (m_pNatv->iGetVobSubHdr(&present, &palette, &vsic, &colours) == 0 && present)
      c->iSetVobSubHdr(vsic, palette, colours);
  }
  for (size_t k = 0; k < dilgs.size(); ++k) {
    const int d = dilgs[k], i = static_cast<int>(k);
    c->iSetDilgName(i, m_pNatv->iGetDilgName(d));
    // Uses the same real start and length as the target script, so both stay aligned with the cut
    // audio.
    c->iSetDilgBeginMs(i, ShiftDilgBegin(m_pNatv->iGetDilgBeginMs(d), startMs, m_iSegLenMs));
    c->iSetDilgEndMs(i, ShiftDilgEnd(m_pNatv->iGetDilgEndMs(d), startMs, m_iSegLenMs));
    c->iSetDilgTranTxt(i, m_pNatv->iGetDilgTranTxt(d));
    bool exists = false;
    const uint8_t* bytes = nullptr;
    int packetLen = 0, dataLen = 0;
    if (m_pNatv->iGetVobSubPacket(d, &exists, &bytes, &packetLen, &dataLen) == 0 && exists && bytes)
      c->iSetVobSubPacket(i, bytes, packetLen, dataLen);
  }
  r = c->iUpdateNatvFile();
  if (r != 0) return aFailWrite(r, file, c->iGetSaveError());
  return true;
}

// Carries over names, times and the six values per dialogue from iGetDilgDiff. This format is
// given neither a language nor picture data here, so there is less to copy than for the other two.
bool CCwSplitWriter::uCreatePrivFile(int startMs, int beginMs, int endMs) {
  NiCwIfo::ICwCreatePriv* c = m_pCreate->getIntfPrivCreate();
  const QString file = m_SegBase + "." + PrivExt();
  if (!c || !m_pPriv) return aFail(Tr("The courseware data library gives no writer."));
  const std::vector<int> dilgs = ChosenDilgs(m_pPriv, beginMs, endMs);
  const QString out = aStageBase(file, PrivExt());
  if (out.isEmpty()) return false;
  int r = c->iCreatePrivFile(W(out).c_str(), static_cast<int>(dilgs.size()));
  if (r != 0) return aFailWrite(r, file);
  c->iSetHash(m_Hash.c_str());
  for (size_t k = 0; k < dilgs.size(); ++k) {
    const int d = dilgs[k], i = static_cast<int>(k);
    c->iSetDilgName(i, m_pPriv->iGetDilgName(d));
    c->iSetDilgBeginMs(i, ShiftDilgBegin(m_pPriv->iGetDilgBeginMs(d), startMs, m_iSegLenMs));
    c->iSetDilgEndMs(i, ShiftDilgEnd(m_pPriv->iGetDilgEndMs(d), startMs, m_iSegLenMs));
    // The kinds are counted from 1, not 0, and run to 6 inclusive.
    for (int kind = 1; kind <= 6; ++kind) c->iSetDilgDiff(i, kind, m_pPriv->iGetDilgDiff(d, kind));
  }
  r = c->iUpdatePrivFile();
  if (r != 0) return aFailWrite(r, file, c->iGetSaveError());
  return true;
}

}  // namespace NmSplitter
