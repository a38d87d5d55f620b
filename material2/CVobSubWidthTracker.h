// The three widest decoded pictures of one language of a created VobSub material, and the
// reference width chosen from them past one or two outliers.
#pragma once

namespace NmMtrlInfoCommon {

class CVobSubWidthTracker {
 public:
  // v goes in front of the first value it exceeds; the smallest drops out.
  void Add(int v);
  // m0 when any value is still 0 or m0 < m2 + 50; else m1 when m1 < m2 + 50; else m2.
  int Pick() const;
  int At(int i) const { return m_w[i]; }
  void Reset() { m_w[0] = m_w[1] = m_w[2] = 0; }

  // Two reference widths that differ by more than 50: the smaller is raised to the midpoint.
  static void Balance(int* orig, int* tran);

 private:
  int m_w[3] = {0, 0, 0};  // m0 >= m1 >= m2
};

}  // namespace NmMtrlInfoCommon
