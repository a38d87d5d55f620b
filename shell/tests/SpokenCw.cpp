/*
 * Turns a plan into an audio file and three data files by running command line programs and
 * calling two libraries. The order matters: the speech is measured first, the lengths give the
 * times, the times go through the subtitle library, and what it returns is stored in the data
 * files and handed to the caller. The audio must be finished before the data files, since its hash
 * is written into each of them. The first step that fails ends the work with a short text, and
 * files already written to the output folder stay there.
 */
#include "shell/tests/SpokenCw.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "AppCwIfo.h"
#include "ScribaIntf.h"
#include "base/CGetHash.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CwIfoDlls.h"

namespace NmTestCw {

namespace {

// Runs a program to its end, for at most two minutes, and succeeds only on a normal exit with code
// 0. The arguments are passed as a list without a shell, so paths with spaces need no quotes. *out
// is set only on success.
bool Run(const QString& program, const QStringList& args, QString* out = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
  if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  return true;
}

// Divides and takes remainders, so 3723004 ms becomes 01:02:03,004.
QString SrtTime(int ms) {
  return QString("%1:%2:%3,%4")
      .arg(ms / 3600000, 2, 10, QChar('0'))
      .arg(ms / 60000 % 60, 2, 10, QChar('0'))
      .arg(ms / 1000 % 60, 2, 10, QChar('0'))
      .arg(ms % 1000, 3, 10, QChar('0'));
}

// The loader is handed back however the making ends.
struct SLoaderHolder {
  NiDll::NiScribasLoader::IScribaLoader* p = nullptr;
  ~SLoaderHolder() {
    if (p) NiDll::NiScribasLoader::CScribaLoaderDllWrapper::DeleteScribaLoader(p);
  }
};

}  // namespace

QString MakeSpokenCw(const SSpokenCwPlan& plan, std::vector<SSpokenDilg>* dilgs) {
  const QString libDir = QDir(plan.libDir).absolutePath() + "/";
  const QString outDir = QDir(plan.outDir).absolutePath() + "/";
  QTemporaryDir tmp;
  if (plan.lines.empty()) return "no sentences";
  if (!tmp.isValid() || !QDir().mkpath(outDir)) return "no working folder";
  const QString t = tmp.path() + "/";
  const QString gap = t + "gap.wav";
  // The gap has the same rate, channel count and sample size as the converted speech below,
  // because the pieces are later joined without being encoded again.
  if (!Run("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", gap, "trim", "0", QString::number(plan.gapS)}))
    return "sox cannot make the gap";

  // Each sentence spoken once; a longer courseware speaks them again in turn.
  std::vector<double> lenS;
  for (size_t i = 0; i < plan.lines.size(); ++i) {
    const QString raw = t + QString("raw%1.wav").arg(i);
    const QString wav = t + QString("s%1.wav").arg(i);
    if (!Run("espeak-ng", {"-v", plan.targetLang, "-w", raw, QString::fromUtf8(plan.lines[i].target)}))
      return "espeak-ng failed";
    if (!Run("sox", {raw, "-r", "22050", "-c", "1", "-b", "16", wav})) return "sox cannot convert speech";
    QString len;
    if (!Run("sox", {"--i", "-D", wav}, &len)) return "sox cannot measure speech";
    lenS.push_back(len.toDouble());
  }
  // Times in whole samples, so that the joined file holds them exactly.
  const double rate = 22050;
  // Rounds to the nearest sample: 0.6 s is 13230 samples.
  auto samples = [rate](double s) { return static_cast<long long>(s * rate + 0.5); };
  QStringList parts;
  std::vector<int> line;
  std::vector<SSpokenDilg> times;
  long long at = 0;
  // Runs whole passes over the lines, at least one, and counts the closing gap when it tests the
  // length. With one sentence of 1.5 s, gaps of 0.6 s and a minimum of 5 s, two passes give 4.8 s,
  // so a third follows.
  do {
    for (size_t i = 0; i < plan.lines.size(); ++i) {
      at += samples(plan.gapS);
      // Milliseconds are derived from the running sample count, so the cut-off fractions do not
      // add up. After a gap of 0.6 s and 1.5 s of speech the position is 46305 samples, or 2100
      // ms.
      const int b = static_cast<int>(at * 1000 / static_cast<long long>(rate));
      at += samples(lenS[i]);
      times.push_back({b, static_cast<int>(at * 1000 / static_cast<long long>(rate))});
      // Remembers which plan line each dialogue speaks, since lines repeat: with two lines,
      // dialogues 0 to 3 map to 0, 1, 0, 1.
      line.push_back(static_cast<int>(i));
      parts << gap << t + QString("s%1.wav").arg(i);
    }
  } while (at + samples(plan.gapS) < samples(plan.minTotalS));
  parts << gap;
  const QString joined = t + "joined.wav";
  // A file list keeps long coursewares within the command line's limits.
  const QString list = t + "parts.txt";
  {
    // The file is closed at the end of the block, so ffmpeg finds it complete.
    QFile f(list);
    if (!f.open(QIODevice::WriteOnly)) return "cannot write the part list";
    for (const QString& p : parts) f.write(("file '" + p + "'\n").toUtf8());
  }
  // The list holds absolute paths, which the concat reader refuses unless -safe is 0.
  if (!Run("ffmpeg", {"-v", "error", "-y", "-f", "concat", "-safe", "0", "-i", list, "-c", "copy", joined}))
    return "ffmpeg cannot join the speech";
  QString total;
  if (!Run("sox", {"--i", "-D", joined}, &total)) return "sox cannot measure the whole";
  const QString ogg = outDir + plan.baseName + ".ogg";
  QFile::remove(ogg);
  if (!Run("ffmpeg", {"-v", "error", "-y", "-i", joined, "-ar", "22050", "-ac", "1", "-c:a", "libvorbis", ogg}))
    return "ffmpeg cannot encode";

  // Subtitles with the measured times, read back through the subtitle library.
  const QString srt = t + plan.baseName + ".srt";
  {
    QFile f(srt);
    if (!f.open(QIODevice::WriteOnly)) return "cannot write the subtitles";
    // The sentence is the last argument filled in, so a percent marker within it stays as it is.
    for (size_t i = 0; i < times.size(); ++i)
      f.write(QString("%1\n%2 --> %3\n%4\n\n")
                  .arg(i + 1)
                  .arg(SrtTime(times[i].beginMs))
                  .arg(SrtTime(times[i].endMs))
                  .arg(QString::fromUtf8(plan.lines[line[i]].target))
                  .toUtf8());
  }
  const int count = static_cast<int>(times.size());
  using NiDll::NiScribasLoader::CScribaLoaderDllWrapper;
  CScribaLoaderDllWrapper::SetDll((libDir + "scriba.dll").toStdWString().c_str());
  SLoaderHolder loader;
  loader.p = CScribaLoaderDllWrapper::NewScribaLoader();
  if (!loader.p) return "the subtitle library cannot be loaded";
  // The counts must agree, because a dropped or split subtitle would shift the indexes against
  // line.
  if (loader.p->iLoad(srt.toStdWString().c_str(), L"UTF-8") != 0 || loader.p->iGetDilgCount() != count)
    return "the subtitle library does not read the subtitles";

  // The courseware files, through the data library's creators.
  SetCwIfoDllPaths((libDir + "Pellory.dll").toStdWString().c_str(), (libDir + "Norvel.dll").toStdWString().c_str(),
                   nullptr);
  std::unique_ptr<NiCwIfo::ICwCreate> cr(NewCwCreate());
  if (!cr) return "the courseware data library cannot be loaded";
  NmUtils::NmHash::CGetHash hasher;
  const char* hashText = hasher.GetFileHash(ogg.toStdWString().c_str(), 0);
  if (!hashText || !*hashText) return "cannot hash the audio";
  const QByteArray hash = QByteArray(hashText).toUpper();
  const std::wstring base = (outDir + plan.baseName).toStdWString();
  const int lenMs = static_cast<int>(total.toDouble() * 1000 + 0.5);

  // The three creators are fetched from cr and not deleted here; cr must outlive their use. Each
  // file is created with its dialogue count, filled, and then written by its update call.
  NiCwIfo::ICwCreateTrgt* trgt = cr->getIntfTrgtCreate();
  if (trgt->iCreateTrgtFile(base.c_str(), 1, count, "ogg", lenMs) != 0) return "cannot create " + plan.baseName + ".mt1";
  trgt->iSetHash(hash.constData());
  trgt->iSetLang(plan.targetLang);
  trgt->iSetCwNm(plan.cwName.toUtf8().constData());
  trgt->iSetGroupNm(plan.groupName.toUtf8().constData());
  for (int i = 0; i < count; ++i) {
    trgt->iSetDilgBeginMs(i, loader.p->iGetDilgBeginMs(i));
    trgt->iSetDilgEndMs(i, loader.p->iGetDilgEndMs(i));
    trgt->iSetDilgOrigTxt(i, QString::fromWCharArray(loader.p->iGetDilgTxt(i)).toUtf8().constData());
  }
  if (trgt->iUpdateTrgtFile() != 0) return "cannot write " + plan.baseName + ".mt1";
  NiCwIfo::ICwCreateNatv* natv = cr->getIntfNatvCreate();
  if (natv->iCreateNatvFile(base.c_str(), count) != 0) return "cannot create " + plan.baseName + ".mn1";
  natv->iSetHash(hash.constData());
  natv->iSetLang(plan.nativeLang);
  for (int i = 0; i < count; ++i) {
    // The names come from the target creator, so all three files carry the same name for the same
    // dialogue.
    natv->iSetDilgName(i, trgt->iGetDilgName(i));
    natv->iSetDilgBeginMs(i, loader.p->iGetDilgBeginMs(i));
    natv->iSetDilgEndMs(i, loader.p->iGetDilgEndMs(i));
    natv->iSetDilgTranTxt(i, plan.lines[line[i]].native);
  }
  if (natv->iUpdateNatvFile() != 0) return "cannot write " + plan.baseName + ".mn1";
  NiCwIfo::ICwCreatePriv* priv = cr->getIntfPrivCreate();
  if (priv->iCreatePrivFile(base.c_str(), count) != 0) return "cannot create " + plan.baseName + ".mh1";
  priv->iSetHash(hash.constData());
  for (int i = 0; i < count; ++i) {
    priv->iSetDilgName(i, trgt->iGetDilgName(i));
    priv->iSetDilgBeginMs(i, loader.p->iGetDilgBeginMs(i));
    priv->iSetDilgEndMs(i, loader.p->iGetDilgEndMs(i));
  }
  if (priv->iUpdatePrivFile() != 0) return "cannot write " + plan.baseName + ".mh1";
  // Filled only after all files are written, so on failure the caller's list is unchanged.
  if (dilgs) {
    dilgs->clear();
    for (int i = 0; i < count; ++i) dilgs->push_back({loader.p->iGetDilgBeginMs(i), loader.p->iGetDilgEndMs(i)});
  }
  return QString();
}

}  // namespace NmTestCw
