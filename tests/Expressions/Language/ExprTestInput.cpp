#include "ExprTestInput.h"

void ExprTestInput::Arm(double seconds, int64_t queries) {
  timed_ = seconds > 0;
  if (timed_)
    deadline_ = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(seconds));
  queryLimit_ = queries;
  queries_ = 0;
}

bool ExprTestInput::expired() {
  if (queryLimit_ > 0 && queries_ > queryLimit_) return true;
  // The clock is read now and then only; a query is far cheaper than a token.
  if (timed_ && (queries_ & 255) == 0 && std::chrono::steady_clock::now() >= deadline_) {
    queryLimit_ = queries_;  // stays expired
    return true;
  }
  return false;
}

bool ExprTestInput::ShiftPressed() {
  ++queries_;
  return expired();
}

bool ExprTestInput::EscapePressed() { return expired(); }
