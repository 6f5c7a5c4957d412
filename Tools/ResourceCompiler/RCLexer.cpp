/*
 * Reads a source whole into memory, cuts it into tokens and, on meeting an include, calls itself
 * so that the other file's tokens land in the same output at that point. Tokens carry an index
 * into fFiles instead of a path, so a file is entered there before its first token is made.
 * fIncludeStack holds the files still open and guards against endless recursion, while
 * fDependencies only grows. The parser comes back to this object after Tokenize for file names,
 * for finding binaries and for recording them, so it has to live as long as the parsing.
 */
#include "RCLexer.h"

#include "RCError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Deep enough for any sane layout of shared fragments, shallow enough to stop a runaway.
constexpr size_t kMaxIncludeDepth = 32;

// Signs and the dot belong to words so that -12 and 1.5e+3 each come out as one token. Whether a
// word is a valid number is left to the parser.
bool IsWordChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '-' || c == '+' || c == '.';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes outside printable ASCII are shown as hex, so a stray control character or part of a UTF-8
// sequence can still be recognised in the message.
std::string Printable(unsigned char c)
{
    if (c >= 0x20 && c < 0x7F)
        return std::string("'") + char(c) + "'";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02X", c);
    return buffer;
}

// Reads a quoted text starting after its opening quote; pos ends past the closing quote.
std::string ReadQuoted(const std::string& text, size_t& pos, char quote, const std::string& file,
                       int line)
{
    std::string value;
    const char* what = quote == '"' ? "string" : "character constant";
    for (;;) {
        // A line end closes the search, so a forgotten quote is reported where it was opened and
        // doesn't swallow the rest of the file. It also means the caller's line count stays right
        // after a quoted text.
        if (pos >= text.size() || text[pos] == '\n' || text[pos] == '\r')
            throw RCError(file, line, std::string("the ") + what +
                                          " is not closed on its line (a " + quote +
                                          " is missing)");
        char c = text[pos++];
        if (c == quote)
            return value;
        if (c != '\\') {
            value += c;
            continue;
        }
        if (pos >= text.size())
            throw RCError(file, line, "a backslash ends the file");
        char e = text[pos++];
        switch (e) {
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        // This is a lone zero byte and not an octal escape: \012 gives a zero byte followed by the
        // characters 1 and 2.
        case '0': value += '\0'; break;
        case '\\': value += '\\'; break;
        case '"': value += '"'; break;
        case '\'': value += '\''; break;
        case 'x': {
            // Both digits are checked for being inside the text before they are read. For \x41 the
            // digits are 4 and 1, giving 4 * 16 + 1 = 65, the letter A.
            int high = pos < text.size() ? HexDigit(text[pos]) : -1;
            int low = pos + 1 < text.size() ? HexDigit(text[pos + 1]) : -1;
            if (high < 0 || low < 0)
                throw RCError(file, line, "\\x must be followed by exactly two hex digits");
            value += char(high * 16 + low);
            pos += 2;
            break;
        }
        default:
            throw RCError(file, line, std::string("unknown escape \\") + e +
                                          " (use \\n \\r \\t \\0 \\\\ \\\" \\' or \\xHH)");
        }
    }
}

}  // namespace

RCLexer::RCLexer(std::vector<std::string> includeDirs) : fIncludeDirs(std::move(includeDirs))
{
}

std::vector<RCToken> RCLexer::Tokenize(const std::string& path)
{
    std::vector<RCToken> tokens;
    TokenizeFile(path, -1, 0, tokens);
    RCToken end;
    end.kind = RCToken::kEnd;
    end.file = 0;
    end.line = tokens.empty() ? 1 : tokens.back().line;
    if (!tokens.empty())
        end.file = tokens.back().file;
    tokens.push_back(end);
    return tokens;
}

std::string RCLexer::Resolve(const std::string& name, int fromFile, int line,
                             const char* what) const
{
    const std::string& from = fFiles[size_t(fromFile)];
    fs::path given(name);
    std::error_code ec;
    // An absolute path is tried as it stands and never looked up in the include folders. The
    // error_code forms of the calls make an unreadable folder count as not found, with no
    // filesystem exception escaping.
    if (given.is_absolute()) {
        if (fs::is_regular_file(given, ec))
            return given.string();
    } else {
        fs::path beside = fs::path(from).parent_path() / given;
        if (fs::is_regular_file(beside, ec))
            return beside.string();
        for (const std::string& dir : fIncludeDirs) {
            fs::path candidate = fs::path(dir) / given;
            if (fs::is_regular_file(candidate, ec))
                return candidate.string();
        }
    }
    throw RCError(from, line, std::string("cannot find the ") + what + " \"" + name +
                                  "\" (looked beside this file" +
                                  (fIncludeDirs.empty() ? "" : " and in the -I folders") + ")");
}

void RCLexer::AddDependency(const std::string& path)
{
    std::error_code ec;
    // Normalising makes dir/../a.r and a.r the same entry, so a file reached by two spellings is
    // listed once. If no absolute path can be formed, the path is kept as given.
    fs::path absolute = fs::absolute(path, ec);
    std::string text = ec ? path : absolute.lexically_normal().string();
    if (std::find(fDependencies.begin(), fDependencies.end(), text) == fDependencies.end())
        fDependencies.push_back(text);
}

// The top-level call passes -1 for includedFrom and finds the stack empty, so the errors below
// that look up the including file are raised only for real includes.
void RCLexer::TokenizeFile(const std::string& path, int includedFrom, int includeLine,
                           std::vector<RCToken>& out)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        std::string reason = std::strerror(errno);
        if (includedFrom < 0)
            throw RCError(path, 0, "cannot read the source: " + reason);
        throw RCError(fFiles[size_t(includedFrom)], includeLine,
                      "cannot read the included file \"" + path + "\": " + reason);
    }
    std::ostringstream content;
    content << stream.rdbuf();
    const std::string text = content.str();

    std::error_code ec;
    // The canonical form follows symbolic links and removes dots, which lets a file be recognised
    // under another name.
    std::string canonical = fs::weakly_canonical(fs::path(path), ec).string();
    if (ec)
        canonical = path;
    // Only files still open are compared. Including one fragment twice in a row is allowed; a file
    // that leads back to itself is not.
    if (std::find(fIncludeStack.begin(), fIncludeStack.end(), canonical) != fIncludeStack.end())
        throw RCError(fFiles[size_t(includedFrom)], includeLine,
                      "\"" + path + "\" includes itself (through this include)");
    if (fIncludeStack.size() >= kMaxIncludeDepth)
        throw RCError(fFiles[size_t(includedFrom)], includeLine,
                      "includes are nested more than " + std::to_string(kMaxIncludeDepth) +
                          " deep");
    fIncludeStack.push_back(canonical);

    // Each inclusion gets its own index, even for a file seen before.
    const int fileIndex = int(fFiles.size());
    fFiles.push_back(path);
    AddDependency(path);

    int line = 1;
    size_t pos = 0;
    while (pos < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == '\n') {
            ++line;
            ++pos;
            continue;
        }
        // A carriage return counts as a blank, so CR LF endings advance the line number once, at
        // the line feed.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos;
            continue;
        }
        // The comment stops in front of the line feed, leaving it for the loop above to count.
        if (c == '#') {
            while (pos < text.size() && text[pos] != '\n')
                ++pos;
            continue;
        }
        RCToken token;
        token.file = fileIndex;
        token.line = line;
        if (c == '{' || c == '}') {
            token.kind = c == '{' ? RCToken::kOpen : RCToken::kClose;
            token.text = std::string(1, char(c));
            ++pos;
        } else if (c == '"' || c == '\'') {
            ++pos;
            token.kind = c == '"' ? RCToken::kString : RCToken::kChars;
            token.text = ReadQuoted(text, pos, char(c), path, line);
        } else if (IsWordChar(c)) {
            token.kind = RCToken::kWord;
            size_t start = pos;
            while (pos < text.size() && IsWordChar(static_cast<unsigned char>(text[pos])))
                ++pos;
            token.text = text.substr(start, pos - start);
        } else {
            throw RCError(path, line, "unexpected character " + Printable(c));
        }

        // An include is spliced here and now, so it works between resources and inside a
        // resource's fields alike.
        if (!out.empty() && out.back().kind == RCToken::kWord && out.back().text == "include" &&
            out.back().file == fileIndex) {
            // A copy is needed because pop_back destroys the original, and its line is still used
            // for the errors below.
            RCToken keyword = out.back();
            if (token.kind != RCToken::kString)
                throw RCError(path, keyword.line, "include needs a file name in double quotes");
            // Neither the word include nor its file name reaches the parser.
            out.pop_back();
            std::string target = Resolve(token.text, fileIndex, keyword.line, "included file");
            TokenizeFile(target, fileIndex, keyword.line, out);
            continue;
        }
        out.push_back(token);
    }
    // The check above runs only when another token follows, so an include that is the last word of
    // its file is caught here. Otherwise the next token of the including file would seem to belong
    // to it.
    if (!out.empty() && out.back().kind == RCToken::kWord && out.back().text == "include" &&
        out.back().file == fileIndex)
        throw RCError(path, out.back().line, "include needs a file name in double quotes");
    // Closing the file here lets a later include name it again.
    fIncludeStack.pop_back();
}
