// The word look-up object: the process-wide switch of the pop-up look-up, and the pop-up that shows
// the article of the word under the pointer while it is on.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "outside/Dict.h"

class QFrame;

namespace NmDict {

class WPopupText;

class CDictLookup : public QObject, public NiDll::NiDict::IDict {
  Q_OBJECT
 public:
  CDictLookup();
  ~CDictLookup() override;

  int iEnablePopDict() override;
  int iDisablePopDict() override;
  bool jIsPopDictEnabled() override;
  void HoverReset() override;
  void HoverLookup(const QString& text, int position, const char* lang) override;

  // The pop-up while it exists (tests look at it); made on first show.
  QFrame* Popup() const { return m_pPopup.data(); }
  // The pop-up's title for a looked-up word: "<word> – Dictionary – Tellimor".
  static QString PopupTitle(const QString& word);
  // Deletes the pop-up; called when the library is uninitialised.
  void DropPopup();
  // The main window changed: the pop-up moves under it.
  void MainWindowChanged();

 signals:
  void sigPopDictChanged(bool enabled);

 private:
  // word: the word looked up, which the pop-up's title names.
  void ShowPopup(const QString& text, const QString& word);
  void HidePopup();

  bool m_bEnabled = false;
  QString m_LastWord;
  QString m_LastLang;
  bool m_bLastShown = false;
  QPointer<QFrame> m_pPopup;
  WPopupText* m_pPopupText = nullptr;
};

}  // namespace NmDict
