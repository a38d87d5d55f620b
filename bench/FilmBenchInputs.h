// The inputs of the creation benchmarks: a program folder of the real libraries in a folder of
// their own, a film and an SRT.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "creation/CRawSttfSingle2Sub.h"
#include "creation/tests/CreationRunSupport.h"

namespace NmBench {

struct SFilmInputs {
  QTemporaryDir app;
  NmCreationTest::SProgramFolder folder;
  QString film, srt;  // film.mkv (320x240, AAC tracks) and film.srt (windows-1251) in folder.src
  bool ok = false;
};

// Fills in with a film of `seconds` and an SRT of `cues` cues; false when any is missing.
inline bool MakeFilmInputs(SFilmInputs* in, int seconds, int cues) {
  in->ok = in->app.isValid() && NmCreationTest::SetUpProgramFolder(in->app.path(), &in->folder);
  in->film = in->folder.src + "/film.mkv";
  in->srt = in->folder.src + "/film.srt";
  in->ok = in->ok && NmCreationTest::MakeFilm(in->film, seconds, "320x240", "aac") &&
           NmCreationTest::WriteSrt(in->srt, NmCreationTest::FilmCues(cues, false), "windows-1251");
  return in->ok;
}

// Empties the library for the next run.
inline void ClearLibrary(const SFilmInputs& in) {
  for (const QString& f : NmCreationTest::Listing(in.folder.lib)) QFile::remove(in.folder.lib + "/" + f);
}

// A run's courseware: the film's second track and the SRT, named "Film".
inline void DescribeFilmRun(const SFilmInputs& in, NmCwCreate::NsRawSttf::CRawSttfSingle2Sub* rec) {
  rec->SetMedia(in.film);
  rec->iSetAudioStrmIdx(1);
  rec->SetTrgtSub(in.srt, "windows-1251");
  rec->iSetMtrlName("Film");
}

}  // namespace NmBench
