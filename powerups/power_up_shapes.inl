// The visiting orders of the shot shapes (included by power_up_rules.h).
#pragma once

namespace powerups {
namespace shapes_detail {

template <class Visit>
void diamond(const Steps& s, int r, int c, Visit& visit) {
  visit(r, c);
  visit(r, s.left(c));
  visit(r, s.right(c));
  visit(s.up(r), c);
  visit(s.down(r), c);
  visit(s.up(r), s.left(c));
  visit(s.up(r), s.right(c));
  visit(s.down(r), s.left(c));
  visit(s.down(r), s.right(c));
  visit(r, s.left(s.left(c)));
  visit(r, s.right(s.right(c)));
  visit(s.up(s.up(r)), c);
  visit(s.down(s.down(r)), c);
}

/// Moves the two ring walkers one column apart each; true once they stand on
/// one column (`meet` set) or have covered the ring without meeting (an odd
/// column count: `meet` -1).
inline bool stepWalkers(const Steps& s, int& rw, int& lw, int& meet) {
  if (s.right(rw) == lw) {
    meet = -1;
    return true;
  }
  rw = s.right(rw);
  lw = s.left(lw);
  if (rw == lw) {
    meet = rw;
    return true;
  }
  return false;
}

}  // namespace shapes_detail

template <class Visit>
void visitShape(Shape shape, int r, int c, int ren, int col, Visit&& visit) {
  const Steps s{ren, col};
  if (ren < 2 || col < 1 || r < 0 || r > s.top() || c < 0 || c >= col) return;
  int rw = c, lw = c, meet = -1;
  switch (shape) {
    case Shape::Row:
      visit(r, c);
      while (!shapes_detail::stepWalkers(s, rw, lw, meet)) {
        visit(r, rw);
        visit(r, lw);
      }
      if (meet >= 0) visit(r, meet);
      break;
    case Shape::Column:
      visit(r, c);
      visit(r, c);
      for (int k = 1; r + k <= s.top() || r - k >= 0; ++k) {
        if (r + k <= s.top()) visit(r + k, c);
        if (r - k >= 0) visit(r - k, c);
      }
      break;
    case Shape::Diamond:
      shapes_detail::diamond(s, r, c, visit);
      break;
    case Shape::Plus:
      visit(r, c);
      visit(r, s.left(c));
      visit(r, s.right(c));
      visit(s.up(r), c);
      visit(s.down(r), c);
      break;
    case Shape::Square3:
      visit(r, c);
      visit(r, s.left(c));
      visit(r, s.right(c));
      visit(s.up(r), c);
      visit(s.down(r), c);
      visit(s.up(r), s.left(c));
      visit(s.up(r), s.right(c));
      visit(s.down(r), s.left(c));
      visit(s.down(r), s.right(c));
      break;
    case Shape::Cross: {
      visit(r, c);
      bool met = false;
      int uw = r, dw = r;
      while (!met || uw <= s.top() || dw >= 0) {
        if (!met) {
          met = shapes_detail::stepWalkers(s, rw, lw, meet);
          if (!met) {
            visit(r, rw);
            visit(r, lw);
          }
        }
        if (uw <= s.top()) visit(uw, c);
        if (dw >= 0) visit(dw, c);
        ++uw;
        --dw;
      }
      if (meet >= 0) visit(r, meet);
      break;
    }
    case Shape::TripleRows: {
      const int u = s.up(r), d = s.down(r);
      visit(u, c);
      visit(r, c);
      visit(d, c);
      for (;;) {
        if (s.right(rw) == lw) {  // an odd ring is covered without a meeting column
          meet = -1;
          break;
        }
        rw = s.right(rw);
        lw = s.left(lw);
        visit(u, rw);
        if (rw == lw) {
          meet = rw;
          break;
        }
        visit(r, rw);
        visit(d, rw);
        visit(u, lw);
        visit(r, lw);
        visit(d, lw);
      }
      if (meet >= 0) {
        visit(r, meet);
        visit(d, meet);
      }
      break;
    }
    case Shape::TripleColumns:
      for (int k = 0; r + k <= s.top() || r - k >= 0; ++k) {
        if (r + k <= s.top()) {
          visit(r + k, s.right(c));
          visit(r + k, c);
          visit(r + k, s.left(c));
        }
        if (r - k >= 0) {
          visit(r - k, s.right(c));
          visit(r - k, c);
          visit(r - k, s.left(c));
        }
      }
      break;
    case Shape::FourDiamonds:
      shapes_detail::diamond(s, r, s.left(s.left(c)), visit);
      shapes_detail::diamond(s, r, s.right(s.right(c)), visit);
      shapes_detail::diamond(s, s.up(s.up(r)), c, visit);
      shapes_detail::diamond(s, s.down(s.down(r)), c, visit);
      break;
    case Shape::TripleCross: {
      const int u = s.up(r), d = s.down(r);
      rw = s.right(c);
      lw = s.left(c);
      bool met = rw == lw;
      if (met) meet = rw;
      for (int k = 1;; ++k) {
        const int upRow = r + k - 1, downRow = r - k + 1;
        if (met && upRow > s.top() && downRow < 0) break;
        if (!met) {
          visit(u, rw);
          visit(r, rw);
          visit(d, rw);
          visit(u, lw);
          visit(r, lw);
          visit(d, lw);
        }
        if (upRow <= s.top()) {
          visit(upRow, s.right(c));
          visit(upRow, c);
          visit(upRow, s.left(c));
        }
        if (downRow >= 0) {
          visit(downRow, s.right(c));
          visit(downRow, c);
          visit(downRow, s.left(c));
        }
        if (!met) met = shapes_detail::stepWalkers(s, rw, lw, meet);
      }
      if (meet >= 0) {
        visit(u, meet);
        visit(r, meet);
        visit(d, meet);
      }
      break;
    }
  }
}

}  // namespace powerups
