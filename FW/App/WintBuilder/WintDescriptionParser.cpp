/*
 * Turns the text of a window description into a tree of WintViewDescription in one forward pass.
 * Tokenizer cuts the text into tokens, and Reader, a recursive-descent parser with one token of
 * lookahead, checks the grammar and fills the tree; a nested view is a nested call. Words that are
 * not common to all views are looked up by class name in WintClassWords, which says how many
 * values follow and in what range. A fault found at any depth is thrown as a Fault, and Parse
 * alone catches it and makes the message.
 */
#include "WintDescriptionParser.h"

#include "WintClassWords.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

enum class TokenKind { kEnd, kWord, kNumber, kString, kOpen, kClose };

// For a string, text holds the bytes after the escapes are resolved, without the quotes. number
// has meaning only for kNumber, and line is the line the token starts on.
struct Token {
    TokenKind kind = TokenKind::kEnd;
    std::string text;
    int64_t number = 0;
    int32_t line = 1;
};

// A fault of the text: its line and the sentence that says what is wrong.
struct Fault {
    int32_t line;
    std::string sentence;
};

// Holds a position and a line that only move forward. fLine is raised in SkipBlanks alone, which
// is enough because no token can contain a line break.
class Tokenizer {
public:
    explicit Tokenizer(const std::string& text) : fText(text) {}

    // At the end of the text it returns kEnd, however often it is called.
    Token Next()
    {
        SkipBlanks();
        Token token;
        // Taken after the blanks are skipped, so it is the token's own line and not that of the
        // token before.
        token.line = fLine;
        if (fPosition >= fText.size())
            return token;
        const char c = fText[fPosition];
        if (c == '{' || c == '}') {
            ++fPosition;
            token.kind = c == '{' ? TokenKind::kOpen : TokenKind::kClose;
            token.text = c;
            return token;
        }
        if (c == '"')
            return ReadString(token);
        // A minus starts a number only with a digit after it, so -5 is a number and a lone -
        // reaches the fault below. A plus always goes to ReadNumber, which refuses it when no
        // digits follow.
        if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
            if (c != '-' || (fPosition + 1 < fText.size() &&
                             std::isdigit(static_cast<unsigned char>(fText[fPosition + 1]))))
                return ReadNumber(token);
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            // A digit or a hyphen can continue a word though not start one, so icon-position is a
            // single word.
            while (fPosition < fText.size() && IsWordChar(fText[fPosition]))
                token.text += fText[fPosition++];
            token.kind = TokenKind::kWord;
            return token;
        }
        throw Fault{fLine, std::string("the character '") + c + "' is not understood here"};
    }

private:
    static bool IsWordChar(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    }

    void SkipBlanks()
    {
        while (fPosition < fText.size()) {
            const char c = fText[fPosition];
            if (c == '\n') {
                ++fLine;
                ++fPosition;
            } else if (c == '#') {
                while (fPosition < fText.size() && fText[fPosition] != '\n')
                    ++fPosition;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++fPosition;
            } else {
                break;
            }
        }
    }

    Token ReadNumber(Token& token)
    {
        const size_t start = fPosition;
        if (fText[fPosition] == '-' || fText[fPosition] == '+')
            ++fPosition;
        // Takes the whole run of letters and digits before converting it, so 12ab is refused as
        // one bad number instead of being split into 12 and a word ab.
        while (fPosition < fText.size() && std::isalnum(static_cast<unsigned char>(fText[fPosition])))
            ++fPosition;
        token.text = fText.substr(start, fPosition - start);
        // strtoll sets errno on overflow but does not clear it on success, so a value left by an
        // earlier call would look like a fault.
        errno = 0;
        char* end = nullptr;
        // Base 0 goes by the prefix: 0x1F is 31, and 010 is octal, 8.
        const long long value = std::strtoll(token.text.c_str(), &end, 0);
        if (errno != 0 || !end || *end != 0)
            throw Fault{token.line, "\"" + token.text + "\" is not a number"};
        token.kind = TokenKind::kNumber;
        token.number = value;
        return token;
    }

    Token ReadString(Token& token)
    {
        ++fPosition;   // the opening quote
        for (;;) {
            if (fPosition >= fText.size() || fText[fPosition] == '\n')
                throw Fault{token.line, "a text is not closed by a quote on its line"};
            char c = fText[fPosition++];
            // Tested before escapes are resolved, so an escaped quote joins the text and does not
            // end it.
            if (c == '"')
                break;
            if (c == '\\') {
                if (fPosition >= fText.size())
                    throw Fault{token.line, "a text ends in the middle of an escape"};
                const char escape = fText[fPosition++];
                switch (escape) {
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                case '"': c = '"'; break;
                case '\\': c = '\\'; break;
                case 'x': {
                    int value = 0;
                    // Exactly two digits are taken: \x41 gives 4 * 16 + 1 = 65, and in \x414 the
                    // last 4 is an ordinary character. At the end of the text h is 0, which is no
                    // hex digit, so the same fault covers that case.
                    for (int digit = 0; digit < 2; ++digit) {
                        const char h = fPosition < fText.size() ? fText[fPosition] : 0;
                        if (!std::isxdigit(static_cast<unsigned char>(h)))
                            throw Fault{token.line, "\\x needs two hex digits"};
                        value = value * 16 + (std::isdigit(static_cast<unsigned char>(h))
                                                  ? h - '0'
                                                  : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
                        ++fPosition;
                    }
                    // The record writer passes names on through c_str(), where a zero byte would
                    // cut them short.
                    if (value == 0)
                        throw Fault{token.line, "a text cannot hold a zero byte"};
                    c = static_cast<char>(value);
                    break;
                }
                default:
                    throw Fault{token.line, std::string("the escape \\") + escape + " is not known"};
                }
            }
            token.text += c;
        }
        token.kind = TokenKind::kString;
        return token;
    }

    // A reference, so the text must outlive the tokenizer; tokens hold their own strings.
    const std::string& fText;
    size_t fPosition = 0;
    int32_t fLine = 1;
};

// fToken is the next token not yet used. A parsing method starts with it on the first token of its
// part and leaves it on the first token after that part, which is what lets the methods call one
// another.
class Reader {
public:
    explicit Reader(const std::string& text) : fTokens(text) { Advance(); }

    void Description(WintViewDescription& root, bool& hasLastID, int32_t& lastID)
    {
        // last-id and view may come in either order, and only the view is required. hasLastID must
        // be false on entry, since it also serves to detect a second last-id.
        bool haveRoot = false;
        while (fToken.kind != TokenKind::kEnd) {
            const Token keyword = ExpectWord();
            if (keyword.text == "last-id") {
                if (hasLastID)
                    throw Fault{keyword.line, "last-id is given twice"};
                hasLastID = true;
                lastID = Integer<int32_t>("last-id");
            } else if (keyword.text == "view") {
                if (haveRoot)
                    throw Fault{keyword.line, "a window has one root view; this is a second one"};
                View(keyword.line, root);
                haveRoot = true;
            } else {
                throw Fault{keyword.line, "expected \"view\" or \"last-id\", not \"" + keyword.text + "\""};
            }
        }
        if (!haveRoot)
            throw Fault{fToken.line, "the description has no view"};
    }

private:
    void Advance() { fToken = fTokens.Next(); }

    Token ExpectWord()
    {
        if (fToken.kind != TokenKind::kWord)
            throw Fault{fToken.line, "expected a keyword, not " + Describe(fToken)};
        // Copied because Advance overwrites fToken, and the caller still needs the keyword's text
        // and line.
        Token word = fToken;
        Advance();
        return word;
    }

    // The range is checked on the 64-bit value before the cast, so rect 0 0 40000 10 is a fault,
    // as int16_t ends at 32767. For int64_t the check always passes, and ClassSetting applies the
    // word's own limits.
    template <class T>
    T Integer(const char* what)
    {
        if (fToken.kind != TokenKind::kNumber)
            throw Fault{fToken.line, std::string(what) + " needs a number, not " + Describe(fToken)};
        const int64_t value = fToken.number;
        if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
            throw Fault{fToken.line, "the value " + fToken.text + " is out of range for " + what};
        Advance();
        return static_cast<T>(value);
    }

    static std::string Describe(const Token& token)
    {
        switch (token.kind) {
        case TokenKind::kEnd: return "the end of the text";
        case TokenKind::kString: return "a text";
        default: return "\"" + token.text + "\"";
        }
    }

    // Entered with the class name as the current token; line is that of the keyword before it.
    // Returns past the closing brace.
    void View(int32_t line, WintViewDescription& view)
    {
        view.line = line;
        if (fToken.kind != TokenKind::kWord)
            throw Fault{fToken.line, "view needs a class name, not " + Describe(fToken)};
        // Must be set before the properties are read, because Property uses it to find the class's
        // own words.
        view.className = fToken.text;
        Advance();
        if (fToken.kind != TokenKind::kOpen)
            throw Fault{fToken.line, "expected \"{\" after the class name, not " + Describe(fToken)};
        Advance();
        while (fToken.kind != TokenKind::kClose) {
            // The fault lies at the end of the text, perhaps far below, so the sentence names the
            // line where the open view began.
            if (fToken.kind == TokenKind::kEnd)
                throw Fault{fToken.line, "the view of line " + std::to_string(line) + " is not closed by \"}\""};
            const Token keyword = ExpectWord();
            Property(keyword, view);
        }
        Advance();
    }

    // The flag both detects a repeat and is the stored result, so for words such as disabled or
    // hidden this call is all that is needed.
    void Once(const Token& keyword, bool& given)
    {
        if (given)
            throw Fault{keyword.line, keyword.text + " is given twice for one view"};
        given = true;
    }

    void Property(const Token& keyword, WintViewDescription& view)
    {
        const std::string& name = keyword.text;
        if (name == "view") {
            // The nested call adds to the child's own children and not to this list, so the
            // reference from back() holds until View returns.
            view.children.emplace_back();
            View(keyword.line, view.children.back());
        } else if (name == "rect") {
            Once(keyword, view.hasRect);
            view.left = Integer<int16_t>("rect");
            view.top = Integer<int16_t>("rect");
            view.right = Integer<int16_t>("rect");
            view.bottom = Integer<int16_t>("rect");
        } else if (name == "id") {
            Once(keyword, view.hasID);
            view.id = Integer<int32_t>("id");
        } else if (name == "name") {
            Once(keyword, view.hasName);
            if (fToken.kind != TokenKind::kString)
                throw Fault{fToken.line, "name needs a text in quotes, not " + Describe(fToken)};
            // Counted after escapes are resolved, so \x41 is one byte.
            if (fToken.text.size() > 255)
                throw Fault{fToken.line, "a name is at most 255 bytes"};
            view.name = fToken.text;
            Advance();
        } else if (name == "origin") {
            Once(keyword, view.hasOrigin);
            view.originH = Integer<int16_t>("origin");
            view.originV = Integer<int16_t>("origin");
        } else if (name == "tab") {
            Once(keyword, view.tabStop);
            view.tabOrder = Integer<int32_t>("tab");
        } else if (name == "disabled") {
            Once(keyword, view.disabled);
        } else if (name == "default") {
            Once(keyword, view.isDefault);
        } else if (name == "cancel") {
            Once(keyword, view.isCancel);
        } else if (name == "hidden") {
            Once(keyword, view.hidden);
        } else if (name == "at") {
            Once(keyword, view.hasAt);
            view.atH = Integer<int16_t>("at");
            view.atV = Integer<int16_t>("at");
        } else if (const WintClassWords::Word* word = WintClassWords::Find(view.className, name)) {
            // The common properties are tried first, so a class's word is looked up only when none
            // of them matches.
            ClassSetting(keyword, *word, view);
        } else {
            throw Fault{keyword.line, "a view has no property \"" + name + "\""};
        }
        // Run after every property, so it catches the pair in either order, at the line of the one
        // that came second.
        if (view.hasAt && view.hasRect)
            throw Fault{keyword.line, "a view takes rect or at, not both"};
    }

    // One of the class's own words and the values it takes.
    void ClassSetting(const Token& keyword, const WintClassWords::Word& word, WintViewDescription& view)
    {
        if (view.Setting(keyword.text))
            throw Fault{keyword.line, keyword.text + " is given twice for one view"};
        WintSetting setting;
        setting.word = keyword.text;
        setting.line = keyword.line;
        const char* what = word.word;
        // When numbers is -1, i == 0 forces a first pass, in which Integer reports a missing
        // number; after that the loop goes on while numbers follow. links 1020 1021 invert-links
        // takes two and stops at the word. Counts of 0 skip both loops, and a word with both kinds
        // takes its numbers first.
        for (int32_t i = 0; word.numbers < 0 ? fToken.kind == TokenKind::kNumber || i == 0 : i < word.numbers; ++i) {
            const int64_t value = Integer<int64_t>(what);
            if (value < word.lowest || value > word.highest)
                throw Fault{keyword.line, "the value " + std::to_string(value) + " is out of range for " + what};
            setting.numbers.push_back(value);
        }
        // The same rule for texts: buttons "One" "Two" selected 1 stores two and leaves selected
        // as the next keyword.
        for (int32_t i = 0; word.texts < 0 ? fToken.kind == TokenKind::kString || i == 0 : i < word.texts; ++i) {
            if (fToken.kind != TokenKind::kString)
                throw Fault{fToken.line, std::string(what) + " needs a text in quotes, not " + Describe(fToken)};
            if (fToken.text.size() > static_cast<size_t>(word.longestText))
                throw Fault{fToken.line, std::string(what) + " takes a text of at most " +
                                             std::to_string(word.longestText) + " bytes"};
            setting.texts.push_back(fToken.text);
            Advance();
        }
        view.settings.push_back(setting);
    }

    Tokenizer fTokens;
    Token fToken;
};

}  // namespace

bool WintDescriptionParser::Parse(const std::string& text, WintViewDescription& root, std::string& error)
{
    // Cleared first so that one parser can read several texts; a last-id kept from an earlier call
    // would be reported as given twice.
    root = WintViewDescription();
    fHasLastID = false;
    fLastID = 0;
    try {
        // The constructor already reads the first token and can throw, so it stands inside the
        // try.
        Reader reader(text);
        reader.Description(root, fHasLastID, fLastID);
    } catch (const Fault& fault) {
        // root keeps what was read before the fault, so it is complete only when Parse returns
        // true.
        error = fFileName + ":" + std::to_string(fault.line) + ": " + fault.sentence;
        return false;
    }
    return true;
}
