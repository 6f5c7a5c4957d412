#ifndef EXPRINPUT_H
#define EXPRINPUT_H

// The key state that stops a running evaluation (Shift with Escape, error 1001). Each query
// answers whether the key is down or was pressed since the last query, as the platform's
// asynchronous key state does. The default input never reports a key.
class ExprInput {
 public:
  virtual ~ExprInput() = default;
  virtual bool ShiftPressed();
  virtual bool EscapePressed();
};

ExprInput* ExprGetInput();
void ExprSetInput(ExprInput* input);

#endif
