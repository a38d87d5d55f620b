// Whole-line scrolling shared by the script pages (study text view, editor script page). The
// page draws; this keeps which timeline line is at the top and how many fit, and runs the line,
// page, wheel, scroll-bar and hot-key steps. Where the pages scroll differently, the rules say so.
//
// The host page answers, as a friend or in public:
//   bool ScrollShown() const;                         drawn only while shown
//   int ScrollHeight() const;                         page height in pixels
//   void ScrollBegin(int top);                        forget the drawn lines, start from top
//   bool ScrollRowViews(int line, int y, int* bottom); draw a line; true when it did not fit
//   void ScrollRowLabels(int line, int y, int bottom); the line's extent for the labels
//   void ScrollEnd();                                  the lines are drawn
//   void ScrollSetBar(int value);                      the scroll bar's value
//   int ScrollPageForward(); int ScrollPageBack();     the page's own page steps
//   double ScrollKeyClockUs();                         the key stopwatch, microseconds
#pragma once

#include <algorithm>

namespace NmPlayCw {
namespace NmScriptScroll {

enum { kHotLineUp = 27, kHotLineDown = 28, kHotPageUp = 29, kHotPageDown = 30 };

// Answers of a key offered to the scroller.
enum EnKeyAnswer {
  kKeyTaken,    // a scrolling hot key; it ran
  kKeyDropped,  // within 500 us of the last key and no scrolling hot key: nothing ran
  kKeyOther     // no scrolling hot key; the page may use it
};

struct SScrollRules {
  // Pixels between the bottom of one line and the top of the next.
  int rowGap = 20;
  // Lines of the old page that stay in view on a page forward, given the lines that fitted.
  int (*forwardKeep)(int shown) = nullptr;
  // Lines of the old page that stay in view on a page back, given the page size in lines.
  int (*backKeep)(int pageLines) = nullptr;
  // A page back moves at least one line, and catching up on the old top line ends on the line
  // above it; otherwise catching up ends when a pass changes nothing.
  bool backToLineAbove = true;
  // A page back without lines or on a hidden page changes nothing, the page estimate neither.
  bool backNeedsDrawnPage = false;
  // Line 0 at the top counts as in view when making a line visible.
  bool lineZeroAtTopInView = true;
  // A redraw of a page never laid out, without an active line, draws nothing.
  bool redrawNeedsStart = false;
};

struct SScrollState {
  int count = 0;          // lines of the timeline
  int top = -1;           // line at the top; -1 before a layout
  int shown = -1;         // lines that fitted completely in the last layout
  int pageBack = 0;       // lines per page of the previous page back; 0 before one
  double lastKeyUs = 0.0; // key stopwatch at the last handled key
};

template <class THost>
class TScriptScroll {
 public:
  TScriptScroll(THost* host, const SScrollRules& rules) : m_pHost(host), m_Rules(rules) {}

  SScrollState& State() { return m_State; }
  const SScrollState& State() const { return m_State; }
  const SScrollRules& Rules() const { return m_Rules; }

  // Lays out from line t (clamped); -1 without lines, 0 otherwise (hidden: nothing changes).
  int LayoutFrom(int tIn) {
    if (m_State.count <= 0) return -1;
    const int t = Clamp(tIn);
    if (!m_pHost->ScrollShown()) return 0;
    m_pHost->ScrollBegin(t);
    int y = 10;
    int i = t;
    for (; i < m_State.count; ++i) {
      int bottom = 0;
      const bool noFit = m_pHost->ScrollRowViews(i, y, &bottom);
      bottom = std::max(bottom, y + 25);
      m_pHost->ScrollRowLabels(i, y, bottom);
      if (noFit) break;
      y = bottom + m_Rules.rowGap;
    }
    m_State.shown = i - t;
    m_State.top = t;
    m_pHost->ScrollEnd();
    return 0;
  }

  // Lays out from line t and sets the bar to it; -1 without lines, 0 otherwise.
  int ScrollTo(int tIn) {
    if (m_State.count <= 0) return -1;
    if (!m_pHost->ScrollShown()) return 0;
    const int t = Clamp(tIn);
    LayoutFrom(t);
    m_pHost->ScrollSetBar(t);
    return 0;
  }

  int LineDown() { return ScrollTo(m_State.top + 1); }
  int LineUp() { return ScrollTo(m_State.top - 1); }
  // Positive steps scroll towards earlier lines.
  int Wheel(int steps) { return ScrollTo(m_State.top - steps); }

  // The answer of the scroll.
  int PageForward() { return ScrollTo(m_State.top + m_State.shown - m_Rules.forwardKeep(m_State.shown)); }

  // The new top line (-1 without lines when the rules need a drawn page).
  int PageBack() {
    if (m_Rules.backNeedsDrawnPage) {
      if (m_State.count <= 0) return -1;
      if (!m_pHost->ScrollShown()) return m_State.top;
    }
    const int old = m_State.top;
    int v = m_State.shown;
    // A page that shows the end of the script may be partly empty: guess from the height.
    if (old + v >= m_State.count - 1) v = m_pHost->ScrollHeight() / 80;
    if (m_State.pageBack != 0) v = (v + m_State.pageBack) / 2;
    m_State.pageBack = v;
    int t = old - v + m_Rules.backKeep(v);
    if (m_Rules.backToLineAbove && t >= old) t = old - 1;
    ScrollTo(t);
    // Bring the old top line back into the page.
    for (int pass = 0; m_State.top + m_State.shown <= old; ++pass) {
      if (m_Rules.backToLineAbove ? t == old - 1 : pass >= m_State.count) break;
      const int prevTop = m_State.top;
      const int prevShown = m_State.shown;
      t += (old - m_State.shown - m_State.top) + 1;
      // With a line above, no pass aims at the old top line or past it: the page always ends
      // above the old top, at the latest on the line right above it.
      if (m_Rules.backToLineAbove) t = std::min(t, old - 1);
      ScrollTo(t);
      if (!m_Rules.backToLineAbove && m_State.top == prevTop && m_State.shown == prevShown) break;
    }
    return m_State.top;
  }

  // Redraws from the top line, or from the active line when never laid out.
  int Redraw(int activeLine) {
    if (!m_pHost->ScrollShown()) return 0;
    int t = m_State.top;
    if (t < 0 && activeLine != -1) t = activeLine;
    if (m_Rules.redrawNeedsStart && t < 0) return 0;
    LayoutFrom(t);
    m_pHost->ScrollSetBar(t);
    return 0;
  }

  // Keeps line L in view, a little below the top when it moves; -1 without lines or hidden.
  int MakeVisible(int lineIn) {
    if (m_State.count <= 0 || !m_pHost->ScrollShown()) return -1;
    const int L = Clamp(lineIn);
    const int top = m_State.top;
    const int v = m_State.shown;
    if (m_Rules.lineZeroAtTopInView && L == 0 && top == 0) return 0;
    if (top + 1 <= L && L < top + v - 2) return 0;
    if (top + v >= m_State.count && top <= L && L < top + v) return 0;
    bool laid = false;
    if (top == -1) {
      LayoutFrom(L - 2);
      laid = true;
    } else if (v >= 7) {
      if (L <= top || L >= top + v - 3) LayoutFrom(L - 2);
      laid = true;
    } else if (v >= 2) {
      if (L <= top || L >= top + v - 1) LayoutFrom(L - 1);
      laid = true;
    } else if (L < top || L > top + v - 1) {
      LayoutFrom(L);
    }
    if (laid) {
      if (m_State.shown < 3) LayoutFrom(L - 1);
      if (m_State.shown < 2) LayoutFrom(L);
    }
    m_pHost->ScrollSetBar(L);
    return 0;
  }

  // Follows the active line; when it cannot be shown, the next layout starts one line above it.
  void Follow(int line) {
    if (MakeVisible(line) == -1) m_State.top = line - 1;
  }

  // Scroll-bar actions as Qt's slider action codes.
  void BarAction(int action, int sliderPos) {
    switch (action) {
      case 1:
        LineDown();
        break;
      case 2:
        LineUp();
        break;
      case 3:
        m_pHost->ScrollPageForward();
        break;
      case 4:
        m_pHost->ScrollPageBack();
        break;
      case 5:
      case 6:
      case 7:
        ScrollTo(sliderPos);
        break;
      default:
        break;
    }
  }

  // Hot keys 27 to 30 (line up, line down, page up, page down); keys queued within 500 us of
  // the last handled one are dropped, so that presses during a slow layout do not pile up.
  template <class THotKeys>
  EnKeyAnswer Key(THotKeys* keys, int code) {
    if (m_pHost->ScrollKeyClockUs() - m_State.lastKeyUs < 500.0) {
      for (int action = kHotLineUp; action <= kHotPageDown; ++action)
        if (keys->IsHotKey(action, code)) return kKeyTaken;
      return kKeyDropped;
    }
    bool used = true;
    if (keys->IsHotKey(kHotLineUp, code))
      LineUp();
    else if (keys->IsHotKey(kHotLineDown, code))
      LineDown();
    else if (keys->IsHotKey(kHotPageUp, code))
      m_pHost->ScrollPageBack();
    else if (keys->IsHotKey(kHotPageDown, code))
      m_pHost->ScrollPageForward();
    else
      used = false;
    m_State.lastKeyUs = m_pHost->ScrollKeyClockUs();
    return used ? kKeyTaken : kKeyOther;
  }

 private:
  int Clamp(int t) const { return std::max(0, std::min(t, m_State.count - 1)); }

  THost* m_pHost;
  SScrollRules m_Rules;
  SScrollState m_State;
};

}  // namespace NmScriptScroll
}  // namespace NmPlayCw
