// What the film wizard's tests and screenshots share: a prompt that answers the track dialog and
// the charset picker as a learner would, and subtitle files written in a given charset.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCodec>

#include "base/tests/ScriptedPrompt.h"
#include "creation/TSelAudioStrmV3.h"
#include "creation/VSelAudioStrmDilg.h"
#include "shell/TPickCharset.h"
#include "shell/TPickCharsetDilg.h"

namespace NmFilmTest {

// The track dialog accepts track m_Track (a negative value cancels it); the charset picker, when
// it asks, accepts the charset named for the file in m_Charsets (cancels when none is named).
// Other calls go to the scripted prompt's queue.
class CFilmPrompt : public NmTest::CScriptedPrompt {
 public:
  using CScriptedPrompt::CScriptedPrompt;

  int m_Track = 1;
  QMap<QString, QString> m_Charsets;  // path -> charset
  int m_TrackDialogs = 0;
  QStringList m_CharsetQuestions;  // paths asked about

  int ExecDialog(QDialog* dialog) override {
    if (auto* track = qobject_cast<NmCwCreate::NsBase::VSelAudioStrmDilg*>(dialog)) {
      ++m_TrackDialogs;
      if (m_Track < 0) return QDialog::Rejected;
      track->Chooser()->TrackList()->setCurrentIndex(m_Track);
      track->AcceptButton()->click();
      return track->result();
    }
    if (auto* pick = qobject_cast<NiDll::NiScribasLoader::TPickCharsetDilg*>(dialog)) {
      const QString path = pick->PathLabel()->text();
      m_CharsetQuestions << path;
      const QString wanted = m_Charsets.value(path);
      QStandardItemModel* model = pick->Picker()->CharsetModel();
      for (int r = 0; r < model->rowCount(); ++r) {
        if (wanted.isEmpty() || model->item(r, 0)->text().compare(wanted, Qt::CaseInsensitive) != 0) continue;
        pick->Picker()->CharsetTable()->selectRow(r);
        pick->AcceptButton()->click();
        return pick->result();
      }
      return QDialog::Rejected;
    }
    return CScriptedPrompt::ExecDialog(dialog);
  }
};

// An SRT of the given cue texts, one second each from 1 s, CR LF line ends, in the named charset.
inline bool WriteSrt(const QString& path, const char* charset, const QStringList& cues) {
  QString text;
  for (int i = 0; i < cues.size(); ++i)
    text += QString("%1\r\n00:00:%2,000 --> 00:00:%3,500\r\n%4\r\n\r\n")
                .arg(i + 1)
                .arg(i + 1, 2, 10, QChar('0'))
                .arg(i + 1, 2, 10, QChar('0'))
                .arg(cues[i]);
  QTextCodec* codec = QTextCodec::codecForName(charset);
  QFile f(path);
  return codec && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(codec->fromUnicode(text)) > 0;
}

inline QStringList RussianCues() {
  return {QString::fromUtf8("Привет, как дела?"), QString::fromUtf8("Всё хорошо, спасибо."),
          QString::fromUtf8("Пойдём в кино сегодня вечером."), QString::fromUtf8("Съешь ещё этих мягких булок."),
          QString::fromUtf8("До свидания!")};
}

}  // namespace NmFilmTest
