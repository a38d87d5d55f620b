// The report of a stall benchmark's run: the meter's summary, its longest gap and how many gaps
// were over 50 ms; and the stand-in of the program's main window that the runs happen beside.
#pragma once

#include <benchmark/benchmark.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "base/tests/StallMeter.h"

namespace NmBench {

// What the program has shown before a learner takes a step: a main window with a bar of tool
// buttons with icons from the images folder, text, a list and the study page's stack (one empty
// page in it), shown and painted, so that the style, the fonts and the image readers are made.
// Kept shown while the runs go on, as the program's window stays behind its pages and wizards.
inline std::unique_ptr<QWidget> ShowMainWindowStandIn(const QString& imagesDir) {
  std::unique_ptr<QWidget> w(new QWidget);
  auto* layout = new QVBoxLayout(w.get());
  auto* bar = new QHBoxLayout;
  for (const char* icon : {"main_open.png", "main_lib.png", "main_extn.png", "main_lstn.png"}) {
    auto* b = new QToolButton(w.get());
    b->setText(QString::fromLatin1(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIcon(QIcon(imagesDir + "/" + icon));
    bar->addWidget(b);
  }
  bar->addWidget(new QLabel(QStringLiteral("Tellimor"), w.get()));
  layout->addLayout(bar);
  auto* list = new QTreeWidget(w.get());
  new QTreeWidgetItem(list, QStringList(QStringLiteral("Library")));
  list->setMaximumHeight(60);
  layout->addWidget(list);
  auto* stack = new QStackedWidget(w.get());
  stack->addWidget(new QWidget(stack));
  layout->addWidget(stack, 1);
  w->resize(1180, 880);
  w->show();
  QTest::qWait(100);
  return w;
}

// The study page's stack of the stand-in.
inline QStackedWidget* StudyStack(QWidget* window) {
  return window ? window->findChild<QStackedWidget*>() : nullptr;
}

inline void ReportStall(benchmark::State& state, const char* what, const NmTest::CStallMeter& meter) {
  std::fprintf(stderr, "  %s: %s\n", what, qPrintable(meter.Summary()));
  state.counters["stall_ms"] = meter.LongestMs();
  state.counters["over_50ms"] = meter.CountAbove(50);
}

}  // namespace NmBench
