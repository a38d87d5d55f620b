// The fixture of the study benchmarks over the real libraries: the study environment, a prompt
// that reports unexpected boxes, and a spoken courseware made once.
#pragma once

#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/tests/ScriptedPrompt.h"
#include "shell/tests/SpokenCw.h"
#include "study/tests/support/RealStudyEnv.h"

namespace NmBench {

struct SSpokenFixture {
  std::unique_ptr<NmStudyTest::CRealStudyEnv> env;
  std::unique_ptr<NmTest::CScriptedPrompt> prompt;
  QString base;   // the courseware's folder and base name
  QString error;  // empty when all is there
};

// A spoken courseware `name` in the Bench group of the environment's library, at least minTotalS
// long, speaking the lines in turn with 1 s between them.
inline SSpokenFixture MakeSpokenFixture(const QString& name, double minTotalS,
                                        std::vector<NmTestCw::SSpokenLine> lines) {
  SSpokenFixture s;
  s.env = std::make_unique<NmStudyTest::CRealStudyEnv>(TELLIMOR_APP_DIR);
  s.prompt = std::make_unique<NmTest::CScriptedPrompt>(
      [](const std::string& m) { std::fprintf(stderr, "unexpected box: %s\n", m.c_str()); });
  if (!s.env->Error().isEmpty()) {
    s.error = s.env->Error();
    return s;
  }
  NmTestCw::SSpokenCwPlan plan;
  plan.libDir = s.env->AppDir();
  plan.outDir = s.env->AppDir() + "Courseware/Bench";
  plan.baseName = name;
  plan.cwName = name;
  plan.groupName = "Bench";
  plan.gapS = 1.0;
  plan.minTotalS = minTotalS;
  plan.lines = std::move(lines);
  s.error = NmTestCw::MakeSpokenCw(plan);
  s.base = plan.outDir + "/" + plan.baseName;
  return s;
}

}  // namespace NmBench
