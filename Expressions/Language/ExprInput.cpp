#include "ExprInput.h"

bool ExprInput::ShiftPressed() { return false; }
bool ExprInput::EscapePressed() { return false; }

static ExprInput gNoInput;
static ExprInput* gInput = &gNoInput;

ExprInput* ExprGetInput() { return gInput; }
void ExprSetInput(ExprInput* input) { gInput = input != nullptr ? input : &gNoInput; }
