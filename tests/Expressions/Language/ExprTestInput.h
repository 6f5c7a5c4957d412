#ifndef EXPRTESTINPUT_H
#define EXPRTESTINPUT_H

#include <chrono>
#include <cstdint>

#include "ExprInput.h"

// Key state for tests: Shift+Escape is "pressed" once a time limit has passed or after a
// number of key queries, so that any run, endless loops included, ends within its bound.
class ExprTestInput : public ExprInput {
 public:
  // Limits of 0 mean none.
  void Arm(double seconds, int64_t queries);
  bool ShiftPressed() override;
  bool EscapePressed() override;
  int64_t queries() const { return queries_; }

 private:
  bool expired();

  std::chrono::steady_clock::time_point deadline_{};
  bool timed_ = false;
  int64_t queryLimit_ = 0;
  int64_t queries_ = 0;
};

#endif
