// Makes the demo courseware in the folder given as the only argument: four short English
// sentences spoken by espeak-ng, joined with pauses by sox and encoded as 22050 Hz mono Ogg Vorbis
// by ffmpeg; their subtitles are written as SRT with the measured times, read back through the
// subtitle library, and written as Welcome.mt1/.mn1/.mh1 through the courseware data library.
// Usage: tellimor_make_demo <program folder with the libraries> <output folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "AppCwIfo.h"
#include "ScribaIntf.h"
#include "base/CGetHash.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CwIfoDlls.h"

namespace {

// The program runs as one sequence in which each stage feeds the next, and the first failure ends
// it with exit code 1. Speech is synthesised and measured sentence by sentence, which gives the
// times; the joined audio is encoded, and the times go through an SRT file and come back from the
// subtitle loader. The hash of the encoded audio, the times read back and the names taken from the
// first courseware file then tie the three courseware files together. External tools do the audio
// work in a temporary folder that is removed on return from main.
struct SLine {
  const char* english;
  const char* german;
};
const SLine kLines[] = {
    {"Welcome to Tellimor.", "Willkommen bei Tellimor."},
    {"Listen to each sentence.", "Hoer dir jeden Satz an."},
    {"Then say it aloud.", "Dann sprich ihn laut nach."},
    {"Practice a little every day.", "Uebe jeden Tag ein wenig."},
};
// Must equal the number of rows in kLines: it sizes the time arrays and bounds the loops over the
// sentences.
const int kLineCount = 4;
const double kPauseS = 0.6;

// Returns the exit code, so main can report and leave in one statement.
int Fail(const QString& what) {
  std::fprintf(stderr, "tellimor_make_demo: %s\n", what.toLocal8Bit().constData());
  return 1;
}

// True only for a normal exit with code 0 within 60 seconds; a program that cannot be started
// fails as well. out is written on success only, without the trailing newline.
bool Run(const QString& program, const QStringList& args, QString* out = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
  if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  return true;
}

// Each field is the remainder left by the larger unit, padded with zeros: 3725042 ms gives
// 01:02:05,042.
QString SrtTime(int ms) {
  return QString("%1:%2:%3,%4")
      .arg(ms / 3600000, 2, 10, QChar('0'))
      .arg(ms / 60000 % 60, 2, 10, QChar('0'))
      .arg(ms / 1000 % 60, 2, 10, QChar('0'))
      .arg(ms % 1000, 3, 10, QChar('0'));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return Fail("usage: tellimor_make_demo <library folder> <output folder>");
  const QString libDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
  const QString outDir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + "/";
  QTemporaryDir tmp;
  if (!tmp.isValid() || !QDir().mkpath(outDir)) return Fail("no working folder");
  const QString t = tmp.path() + "/";

  // Speech, one file a sentence, and a pause at 22050 Hz mono.
  QStringList parts;
  // No input file, just 0.6 s of silence. Rate, channels and sample size match the converted
  // speech, because sox joins only files that agree in rate and channels.
  if (!Run("sox", {"-n", "-r", "22050", "-c", "1", "-b", "16", t + "pause.wav", "trim", "0", QString::number(kPauseS)}))
    return Fail("sox cannot make the pause");
  int beginMs[kLineCount], endMs[kLineCount];
  double at = 0;
  for (int i = 0; i < kLineCount; ++i) {
    const QString raw = t + QString("raw%1.wav").arg(i);
    const QString wav = t + QString("s%1.wav").arg(i);
    if (!Run("espeak-ng", {"-v", "en", "-w", raw, kLines[i].english})) return Fail("espeak-ng failed");
    if (!Run("sox", {raw, "-r", "22050", "-c", "1", "-b", "16", wav})) return Fail("sox cannot convert speech");
    QString len;
    // Measured after the conversion, on the very file that is joined, so the times fit the final
    // audio.
    if (!Run("sox", {"--i", "-D", wav}, &len)) return Fail("sox cannot measure speech");
    // at is the running position in seconds. It is rounded only when stored, so rounding errors do
    // not add up. Sentences of 1.5 s and 2 s get 600 to 2100 ms and 2700 to 4700 ms.
    at += kPauseS;
    beginMs[i] = static_cast<int>(at * 1000 + 0.5);
    at += len.toDouble();
    endMs[i] = static_cast<int>(at * 1000 + 0.5);
    parts << t + "pause.wav" << wav;
  }
  // A closing pause, so the audio runs 0.6 s beyond the end of the last sentence.
  parts << t + "pause.wav";
  const QString joined = t + "joined.wav";
  if (!Run("sox", parts + QStringList{joined})) return Fail("sox cannot join");
  QString total;
  if (!Run("sox", {"--i", "-D", joined}, &total)) return Fail("sox cannot measure the whole");
  const QString ogg = outDir + "Welcome.ogg";
  // Removed first, so a failed encoding cannot leave an older file looking like the new result.
  QFile::remove(ogg);
  if (!Run("ffmpeg", {"-v", "error", "-y", "-i", joined, "-ar", "22050", "-ac", "1", "-c:a", "libvorbis", ogg}))
    return Fail("ffmpeg cannot encode");

  // Subtitles with the measured times, read back through the subtitle library.
  const QString srt = t + "Welcome.srt";
  {
    // The enclosing block matters: leaving it closes and flushes the file before the subtitle
    // library opens it by name.
    QFile f(srt);
    if (!f.open(QIODevice::WriteOnly)) return Fail("cannot write the subtitles");
    for (int i = 0; i < kLineCount; ++i)
      f.write(QString("%1\n%2 --> %3\n%4\n\n").arg(i + 1).arg(SrtTime(beginMs[i])).arg(SrtTime(endMs[i]))
                  .arg(kLines[i].english).toUtf8());
  }
  using NiDll::NiScribasLoader::CScribaLoaderDllWrapper;
  CScribaLoaderDllWrapper::SetDll((libDir + "scriba.dll").toStdWString().c_str());
  NiDll::NiScribasLoader::IScribaLoader* loader = CScribaLoaderDllWrapper::NewScribaLoader();
  if (!loader) return Fail("the subtitle library cannot be loaded");
  // The count is checked because the loops below ask the loader for every index up to kLineCount -
  // 1.
  if (loader->iLoad(srt.toStdWString().c_str(), L"UTF-8") != 0 || loader->iGetDilgCount() != kLineCount)
    return Fail("the subtitle library does not read the subtitles");

  // The courseware files, through the data library's creators.
  SetCwIfoDllPaths((libDir + "Pellory.dll").toStdWString().c_str(), (libDir + "Norvel.dll").toStdWString().c_str(),
                   nullptr);
  // Owns the creator; trgt, natv and priv are borrowed from it and not deleted here, so it has to
  // outlive their use.
  std::unique_ptr<NiCwIfo::ICwCreate> cr(NewCwCreate());
  if (!cr) return Fail("the courseware data library cannot be loaded");
  NmUtils::NmHash::CGetHash hasher;
  // Taken from the encoded Ogg file, so this must come after ffmpeg has finished.
  const char* hashText = hasher.GetFileHash(ogg.toStdWString().c_str(), 0);
  if (!hashText || !*hashText) return Fail("cannot hash the audio");
  // An upper-case copy of its own, which no longer depends on the hasher's buffer; the same text
  // goes into all three files.
  const QByteArray hash = QByteArray(hashText).toUpper();
  const std::wstring base = (outDir + "Welcome").toStdWString();
  // Length of the joined audio, pauses included, rounded to the nearest millisecond.
  const int lenMs = static_cast<int>(total.toDouble() * 1000 + 0.5);

  NiCwIfo::ICwCreateTrgt* trgt = cr->getIntfTrgtCreate();
  if (trgt->iCreateTrgtFile(base.c_str(), 1, kLineCount, "ogg", lenMs) != 0) return Fail("cannot create Welcome.mt1");
  trgt->iSetHash(hash.constData());
  trgt->iSetLang("en");
  trgt->iSetCwNm("Welcome");
  trgt->iSetGroupNm("Demo");
  for (int i = 0; i < kLineCount; ++i) {
    // Times come from the loader, not from beginMs and endMs, so the courseware holds what the
    // library read from the subtitles.
    trgt->iSetDilgBeginMs(i, loader->iGetDilgBeginMs(i));
    trgt->iSetDilgEndMs(i, loader->iGetDilgEndMs(i));
    trgt->iSetDilgOrigTxt(i, QString::fromWCharArray(loader->iGetDilgTxt(i)).toUtf8().constData());
  }
  if (trgt->iUpdateTrgtFile() != 0) return Fail("cannot write Welcome.mt1");
  NiCwIfo::ICwCreateNatv* natv = cr->getIntfNatvCreate();
  if (natv->iCreateNatvFile(base.c_str(), kLineCount) != 0) return Fail("cannot create Welcome.mn1");
  natv->iSetHash(hash.constData());
  natv->iSetLang("de");
  for (int i = 0; i < kLineCount; ++i) {
    // The names come from trgt, which is why that file is made first: entries with the same index
    // carry the same name and times in all three files.
    natv->iSetDilgName(i, trgt->iGetDilgName(i));
    natv->iSetDilgBeginMs(i, loader->iGetDilgBeginMs(i));
    natv->iSetDilgEndMs(i, loader->iGetDilgEndMs(i));
    natv->iSetDilgTranTxt(i, kLines[i].german);
  }
  if (natv->iUpdateNatvFile() != 0) return Fail("cannot write Welcome.mn1");
  // Receives hash, names and times only, no language or text.
  NiCwIfo::ICwCreatePriv* priv = cr->getIntfPrivCreate();
  if (priv->iCreatePrivFile(base.c_str(), kLineCount) != 0) return Fail("cannot create Welcome.mh1");
  priv->iSetHash(hash.constData());
  for (int i = 0; i < kLineCount; ++i) {
    priv->iSetDilgName(i, trgt->iGetDilgName(i));
    priv->iSetDilgBeginMs(i, loader->iGetDilgBeginMs(i));
    priv->iSetDilgEndMs(i, loader->iGetDilgEndMs(i));
  }
  if (priv->iUpdatePrivFile() != 0) return Fail("cannot write Welcome.mh1");
  // Released last, since all three loops above read their times from it, and through the library's
  // wrapper because the library created it.
  CScribaLoaderDllWrapper::DeleteScribaLoader(loader);
  return 0;
}
