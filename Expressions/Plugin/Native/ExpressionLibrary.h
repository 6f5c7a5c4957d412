#ifndef EXPRESSIONLIBRARY_H
#define EXPRESSIONLIBRARY_H

#include <string>

struct CalculatorDataRec;

// A compiled expression's library: its entry ravlexion, called once per evaluated frame with
// the frame's CalculatorDataRec (it sets result to 0 when the frame ran), and its
// ravlexion_md5, the digest of the text it was built from and a zero.
typedef void (*RavlexionEntry)(CalculatorDataRec* calcData);

struct ExpressionLibrary {
  void* handle = nullptr;
  RavlexionEntry entry = nullptr;
  const unsigned char* md5 = nullptr;
};

enum ExpressionLibraryLoad { libraryLoaded, libraryNotLoadable, librarySymbolsMissing };

// Loads the library (its own symbols stay its own) and finds both exports; on a failure
// nothing stays loaded and error says why.
ExpressionLibraryLoad OpenExpressionLibrary(const std::string& path, ExpressionLibrary* out,
                                            std::string* error);
void CloseExpressionLibrary(ExpressionLibrary* library);

#endif
