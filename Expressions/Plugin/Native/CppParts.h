#ifndef CPPPARTS_H
#define CPPPARTS_H

#include <cstddef>
#include <string>

// g++ optimises a function as a whole, at a cost that grows faster than the function: an
// expression of 10,000 statements as the one body of ravlexion takes minutes to build. Cut
// into parts of bounded size, each part its own function, the build's cost grows with the
// text. A part is a lambda that sees every local of ravlexion by reference and is called at
// once where it stands (never inlined back), so the statements run in their order, on the
// same variables, with the same results.
//
// cpp is the expression's text as the translation wrote it (names spelled for C++). Parts end
// at statement ends of the outermost level: a ';' outside every bracket that no 'else'
// follows. A part closes at the first such end once it holds statementsPerPart statements or
// bytesPerPart bytes. A text that fits one part comes back unchanged. Variables that the text
// declares outside every bracket are declared before the first part instead (a part's own
// locals would be gone for the next part), their declarations becoming assignments; nothing
// written adds a line, so the text's lines stay where they were.
constexpr size_t kStatementsPerPart = 64;
constexpr size_t kBytesPerPart = 8192;
std::string CppInParts(const std::string& cpp, size_t statementsPerPart = kStatementsPerPart,
                       size_t bytesPerPart = kBytesPerPart);

#endif
