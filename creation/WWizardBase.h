// The roots of the creation wizards: one look, no Escape, a guarded close, and the reaction to
// the conversion page's state. WWizardBaseV2 is the lighter root of the update wizard.
#pragma once

#include <QWizard>

#include "creation/EuConvertStatus.h"

namespace NmCwCreate {
namespace NmCommon {
class VPageSelOutDir;
class VPageConclusion;
}  // namespace NmCommon
namespace NmConvert {
class VPageConvertBase;
}

namespace NwCommon {

// The flags every concrete wizard passes: a title bar and a system menu only.
constexpr Qt::WindowFlags kWizardFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

// Banner, background, size and button row shared by both roots.
void ApplyWizardLook(QWizard* wizard);

class WWizardBase : public QWizard {
  Q_OBJECT

 public:
  WWizardBase(QWidget* parent, Qt::WindowFlags flags);
  ~WWizardBase() override;

  NmCommon::VPageSelOutDir* OutDirPage() const { return m_pPageSelOutDir; }
  NmCommon::VPageConclusion* ConclusionPage() const { return m_pPageConclusion; }
  NmConvert::VPageConvertBase* ConvertPage() const { return m_pPageConvert; }
  bool IsConverting() const { return m_bConverting; }

 signals:
  void sigMtrlLibChanged();

 public slots:
  virtual void jWizard_currentIdChanged(int id);
  virtual void uWizard_currentIdChanged(int id);
  void mConvertPage_sigConvertingStateChanged(NmCwCreate::EuConvertStatus status);
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Stores the derived wizard's conversion page and wires its two signals.
  void aSetConvertPage(NmConvert::VPageConvertBase* page);

  NmCommon::VPageSelOutDir* m_pPageSelOutDir;
  NmCommon::VPageConclusion* m_pPageConclusion;
  NmConvert::VPageConvertBase* m_pPageConvert = nullptr;
  bool m_bConverting = false;
};

class WWizardBaseV2 : public QWizard {
  Q_OBJECT

 public:
  WWizardBaseV2(QWidget* parent, Qt::WindowFlags flags);
  ~WWizardBaseV2() override;

  NmCommon::VPageSelOutDir* OutDirPage() const { return m_pPageSelOutDir; }
  bool IsConverting() const { return m_bConverting; }

 signals:
  void sigMtrlLibChanged();

 public slots:
  void mConvertPage_sigConvertingStateChanged(NmCwCreate::EuConvertStatus status);
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

  NmCommon::VPageSelOutDir* m_pPageSelOutDir;
  bool m_bConverting = false;
};

}  // namespace NwCommon
}  // namespace NmCwCreate
