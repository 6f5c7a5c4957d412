/*
 * Turns the token stream into resources in two steps: the fields between a resource's braces are
 * first read into a tree of nodes, then Emit walks the tree and appends the bytes to the
 * resource's data. The split is needed because padding depends on how much data came before, a
 * sized block's length is known only after its contents, and a repeat body is parsed once but
 * written many times. Values are checked while parsing; size limits that depend on the finished
 * layout are checked while emitting. An error ends the run at once by exception, located at a
 * token or node.
 */
#include "RCParser.h"

#include "RCError.h"
#include "RCLexer.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

namespace {

// A resource's offset in the fork has three bytes, so no single resource can usefully be
// larger; the cap also keeps a runaway `repeat` from eating the machine's memory.
constexpr size_t kMaxResourceSize = 0x1000000;

// One field of a resource, or a block of them. Plain values are stored as finished bytes, whereas
// the other kinds keep their parameters until Emit knows the position in the data. The file and
// line are kept because the tokens are no longer at hand when Emit has to report an error.
struct Node {
    enum Kind { kBytes, kAlign, kRepeat, kSized };
    Kind kind = kBytes;
    std::vector<uint8_t> bytes;
    uint32_t count = 0;  // align: the multiple; repeat: the repetitions
    int width = 0;       // sized: bytes of the length in front
    std::vector<Node> children;
    int file = 0;
    int line = 0;
};

struct Attribute {
    const char* name;
    uint8_t bit;
};

// The bits are combined with OR, so purgeable and preload together give 0x20 | 0x04 = 0x24.
const Attribute kAttributes[] = {
    {"sysheap", 0x40}, {"purgeable", 0x20}, {"locked", 0x10},
    {"protected", 0x08}, {"preload", 0x04}, {"changed", 0x02},
};

const char* const kFieldList =
    "u8, i8, u16, i16, u32, i32, f32, f64, pstr, cstr, chars, hex, file, fill, align, repeat, "
    "sized";

// A recursive-descent parser with one token of lookahead. It borrows the lexer and the token list,
// so both must outlive it. The list must not be empty and must end with a kEnd token, on which the
// loops rely to stop.
class Parser {
public:
    Parser(RCLexer& lexer, const std::vector<RCToken>& tokens) : fLexer(lexer), fTokens(tokens) {}

    std::vector<RCResource> ParseAll();

private:
    const RCToken& Peek() const { return fTokens[fPos]; }
    // The position never moves past the last token, so reading on at the end keeps returning kEnd
    // and each caller's own check then reports what was missing.
    const RCToken& Next() { return fTokens[fPos < fTokens.size() - 1 ? fPos++ : fPos]; }
    [[noreturn]] void Fail(const RCToken& at, const std::string& message) const;
    std::string Describe(const RCToken& token) const;

    RCResource ParseResource();
    void ParseFields(std::vector<Node>& out, const RCToken& opener, const char* what);
    void ParseField(std::vector<Node>& out);

    bool IsNumberWord(const RCToken& token) const;
    bool IsValue(const RCToken& token) const;
    int64_t IntegerValue(const RCToken& token, int64_t min, int64_t max, int maxChars,
                         const std::string& what) const;
    double FloatValue(const RCToken& token) const;
    std::vector<uint8_t> HexBytes(const RCToken& token) const;
    std::vector<uint8_t> FileBytes(const RCToken& token) const;

    void Emit(const std::vector<Node>& nodes, std::vector<uint8_t>& out);
    void Grow(const std::vector<uint8_t>& out, size_t more, const Node& node) const;

    RCLexer& fLexer;
    const std::vector<RCToken>& fTokens;
    size_t fPos = 0;
};

void Parser::Fail(const RCToken& at, const std::string& message) const
{
    throw RCError(fLexer.FileName(at.file), at.line, message);
}

std::string Parser::Describe(const RCToken& token) const
{
    switch (token.kind) {
    case RCToken::kWord: return "\"" + token.text + "\"";
    case RCToken::kString: return "a string";
    case RCToken::kChars: return "a character constant";
    case RCToken::kOpen: return "{";
    case RCToken::kClose: return "}";
    case RCToken::kEnd: break;
    }
    return "the end of the source";
}

std::vector<RCResource> Parser::ParseAll()
{
    std::vector<RCResource> resources;
    // Remembers where each type and id pair was first used, so that a duplicate can be reported
    // with both places. The same id under two different types is no conflict.
    std::map<std::pair<uint32_t, int16_t>, std::pair<std::string, int>> defined;
    while (Peek().kind != RCToken::kEnd) {
        const RCToken& token = Peek();
        if (token.kind != RCToken::kWord || token.text != "resource")
            Fail(token, "expected \"resource\" or \"include\", found " + Describe(token));
        RCResource resource = ParseResource();
        auto key = std::make_pair(resource.type, resource.id);
        auto found = defined.find(key);
        if (found != defined.end())
            throw RCError(resource.file, resource.line,
                          "this resource's type and id are already used at " +
                              found->second.first + ":" + std::to_string(found->second.second));
        defined[key] = std::make_pair(resource.file, resource.line);
        resources.push_back(std::move(resource));
    }
    return resources;
}

RCResource Parser::ParseResource()
{
    const RCToken keyword = Next();
    RCResource resource;
    resource.file = fLexer.FileName(keyword.file);
    resource.line = keyword.line;

    const RCToken type = Next();
    if (type.kind != RCToken::kChars)
        Fail(type, "a resource begins with its type in single quotes, such as 'STR#'; found " +
                       Describe(type));
    // The size is counted in bytes after escapes were resolved: a \xHH counts as one, and a
    // non-ASCII character typed in UTF-8 as several.
    if (type.text.size() != 4)
        Fail(type, "a resource type has exactly four characters; '" + type.text + "' has " +
                       std::to_string(type.text.size()));
    // The first character ends up in the highest byte: 'STR#' becomes 0x53545223.
    for (unsigned char c : type.text)
        resource.type = (resource.type << 8) | c;

    const RCToken id = Next();
    if (!IsNumberWord(id))
        Fail(id, "the resource type must be followed by its id (-32768 to 32767); found " +
                     Describe(id));
    // The 0 for the character limit makes IntegerValue refuse a character constant here. The range
    // check is what makes the cast to 16 bits lossless.
    resource.id = int16_t(IntegerValue(id, -32768, 32767, 0, "a resource id"));

    if (Peek().kind == RCToken::kString) {
        const RCToken name = Next();
        if (name.text.size() > 255)
            Fail(name, "a resource name holds at most 255 bytes; this one has " +
                           std::to_string(name.text.size()));
        // An empty string still counts as a name; the fork then gets a name entry of length zero,
        // which differs from having no name.
        resource.hasName = true;
        resource.name = name.text;
    }

    // Attribute words may come in any order and may repeat, since each only adds bits. Thus
    // attributes 0x20 followed by preload gives 0x24, and no word can clear a bit set earlier.
    while (Peek().kind == RCToken::kWord) {
        const RCToken word = Next();
        if (word.text == "attributes") {
            const RCToken value = Next();
            if (!IsValue(value))
                Fail(value, "attributes needs a byte value, such as 0x24");
            resource.attributes |= uint8_t(IntegerValue(value, 0, 255, 1, "attributes"));
            continue;
        }
        bool known = false;
        for (const Attribute& a : kAttributes)
            if (word.text == a.name) {
                resource.attributes |= a.bit;
                known = true;
            }
        if (!known)
            Fail(word, "unknown resource attribute " + Describe(word) +
                           " (expected preload, purgeable, locked, protected, sysheap, changed "
                           "or attributes N)");
    }

    const RCToken open = Next();
    if (open.kind != RCToken::kOpen)
        Fail(open, "expected { to begin the resource's data, found " + Describe(open));
    std::vector<Node> nodes;
    // The resource keyword is passed as the opener, so a missing closing brace is reported at the
    // start of the resource and not at the end of the source.
    ParseFields(nodes, keyword, "resource");
    // The data starts empty for each resource, so align counts from the beginning of this resource
    // and not from that of the fork.
    Emit(nodes, resource.data);
    return resource;
}

// Reads fields up to and including the closing brace of the block that `opener` began.
void Parser::ParseFields(std::vector<Node>& out, const RCToken& opener, const char* what)
{
    for (;;) {
        const RCToken& token = Peek();
        // The closing brace is consumed here, so the caller goes on directly after the block.
        // Blocks nest because ParseField calls back into this method for repeat and sized, and
        // each level takes exactly one closing brace.
        if (token.kind == RCToken::kClose) {
            Next();
            return;
        }
        if (token.kind == RCToken::kEnd)
            Fail(opener, std::string("the ") + what + " begun here is not closed (a } is missing)");
        ParseField(out);
    }
}

// Reads one field word with its values and appends a single node for it. Value lists have no
// separator or end mark: they run for as long as the next token fits the field, and the first one
// that doesn't is left for ParseFields to look at. The node is added only once the field is
// complete.
void Parser::ParseField(std::vector<Node>& out)
{
    const RCToken field = Next();
    if (field.kind != RCToken::kWord)
        Fail(field, std::string("expected a field (") + kFieldList + "), found " + Describe(field));
    const std::string& name = field.text;

    Node node;
    node.file = field.file;
    node.line = field.line;

    struct IntegerField {
        const char* name;
        int size;
        int64_t min;
        int64_t max;
    };
    static const IntegerField kIntegers[] = {
        {"u8", 1, 0, 0xFF},          {"i8", 1, -0x80, 0x7F},
        {"u16", 2, 0, 0xFFFF},       {"i16", 2, -0x8000, 0x7FFF},
        {"u32", 4, 0, 0xFFFFFFFFLL}, {"i32", 4, -0x80000000LL, 0x7FFFFFFF},
    };
    // The size of the field also limits a character constant, so u32 accepts up to four characters
    // and u8 just one. For example, u16 'AB' writes 41 42.
    for (const IntegerField& f : kIntegers) {
        if (name != f.name)
            continue;
        if (!IsValue(Peek()))
            Fail(Peek(), name + " needs at least one value, found " + Describe(Peek()));
        while (IsValue(Peek())) {
            // Converting to unsigned keeps the two's complement pattern, and the shifts then take
            // its bytes from the highest down. With i16 the value -2 is written as FF FE.
            uint64_t value = uint64_t(IntegerValue(Next(), f.min, f.max, f.size, "a " + name));
            for (int shift = (f.size - 1) * 8; shift >= 0; shift -= 8)
                node.bytes.push_back(uint8_t(value >> shift));
        }
        out.push_back(std::move(node));
        return;
    }

    if (name == "f32" || name == "f64") {
        // Unlike the integer fields, these take no character constants.
        if (!IsNumberWord(Peek()))
            Fail(Peek(), name + " needs at least one number, found " + Describe(Peek()));
        while (IsNumberWord(Peek())) {
            double value = FloatValue(Next());
            uint64_t bits;
            int size;
            if (name == "f32") {
                float f = float(value);
                uint32_t b;
                // The bit pattern is copied with memcpy because reading a float through an integer
                // pointer is undefined in C++. Shifting the integer afterwards gives big-endian
                // order on any host: 1.5 as f32 is 0x3FC00000 and is written as 3F C0 00 00.
                std::memcpy(&b, &f, 4);
                bits = b;
                size = 4;
            } else {
                std::memcpy(&bits, &value, 8);
                size = 8;
            }
            for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
                node.bytes.push_back(uint8_t(bits >> shift));
        }
        out.push_back(std::move(node));
        return;
    }

    if (name == "pstr" || name == "cstr" || name == "chars" || name == "hex") {
        if (Peek().kind != RCToken::kString)
            Fail(Peek(), name + " needs at least one string in double quotes, found " +
                             Describe(Peek()));
        // Every string is encoded on its own, so pstr "Hi" "A" writes 02 48 69 01 41 and not one
        // joined string.
        while (Peek().kind == RCToken::kString) {
            const RCToken text = Next();
            if (name == "pstr") {
                if (text.text.size() > 255)
                    Fail(text, "a pstr holds at most 255 bytes; this one has " +
                                   std::to_string(text.text.size()));
                node.bytes.push_back(uint8_t(text.text.size()));
                node.bytes.insert(node.bytes.end(), text.text.begin(), text.text.end());
            } else if (name == "cstr") {
                // A zero byte can get into the text through \0 or \x00.
                if (text.text.find('\0') != std::string::npos)
                    Fail(text, "a cstr cannot hold a zero byte (it would end the string there)");
                node.bytes.insert(node.bytes.end(), text.text.begin(), text.text.end());
                node.bytes.push_back(0);
            } else if (name == "chars") {
                node.bytes.insert(node.bytes.end(), text.text.begin(), text.text.end());
            } else {
                std::vector<uint8_t> bytes = HexBytes(text);
                node.bytes.insert(node.bytes.end(), bytes.begin(), bytes.end());
            }
        }
        out.push_back(std::move(node));
        return;
    }

    if (name == "file") {
        const RCToken path = Next();
        if (path.kind != RCToken::kString)
            Fail(path, "file needs a file name in double quotes, found " + Describe(path));
        node.bytes = FileBytes(path);
        out.push_back(std::move(node));
        return;
    }

    if (name == "fill") {
        const RCToken count = Next();
        if (!IsNumberWord(count))
            Fail(count, "fill needs a byte count, found " + Describe(count));
        // A count of zero is accepted and adds no bytes. The upper limit is applied before the
        // buffer is allocated.
        size_t n = size_t(IntegerValue(count, 0, kMaxResourceSize, 0, "a fill count"));
        uint8_t value = 0;
        // The value is optional and defaults to zero. Its range covers both signed and unsigned
        // bytes, so -1 and 0xFF fill with the same byte.
        if (IsValue(Peek()))
            value = uint8_t(IntegerValue(Next(), -0x80, 0xFF, 1, "a fill byte"));
        node.bytes.assign(n, value);
        out.push_back(std::move(node));
        return;
    }

    if (name == "align") {
        const RCToken count = Next();
        if (!IsNumberWord(count))
            Fail(count, "align needs a multiple, such as 2 or 4; found " + Describe(count));
        node.kind = Node::kAlign;
        // The minimum of 1 matters: Emit divides by this number.
        node.count = uint32_t(IntegerValue(count, 1, 0x10000, 0, "an alignment"));
        out.push_back(std::move(node));
        return;
    }

    if (name == "repeat") {
        const RCToken count = Next();
        if (!IsNumberWord(count))
            Fail(count, "repeat needs a count, found " + Describe(count));
        node.kind = Node::kRepeat;
        // A count of zero is valid; the block is still parsed and checked, then writes nothing.
        node.count = uint32_t(IntegerValue(count, 0, kMaxResourceSize, 0, "a repeat count"));
        const RCToken open = Next();
        if (open.kind != RCToken::kOpen)
            Fail(open, "repeat's count must be followed by { and the fields to repeat");
        // The body is parsed once and its nodes are replayed by Emit, so the tree stays small
        // whatever the count is.
        ParseFields(node.children, field, "repeat block");
        out.push_back(std::move(node));
        return;
    }

    if (name == "sized") {
        const RCToken width = Next();
        // The width is written with the names of the unsigned fields, but here it takes no value:
        // the length is computed by Emit.
        if (width.kind != RCToken::kWord ||
            (width.text != "u8" && width.text != "u16" && width.text != "u32"))
            Fail(width, "sized needs the width of its length: u8, u16 or u32; found " +
                            Describe(width));
        node.kind = Node::kSized;
        node.width = width.text == "u8" ? 1 : width.text == "u16" ? 2 : 4;
        const RCToken open = Next();
        if (open.kind != RCToken::kOpen)
            Fail(open, "sized's width must be followed by { and the fields it measures");
        ParseFields(node.children, field, "sized block");
        out.push_back(std::move(node));
        return;
    }

    // Reached only when no branch above has returned.
    Fail(field, "unknown field " + Describe(field) + " (expected one of " + kFieldList + ")");
}

// Looks at no more than an optional sign and the first digit, just enough to tell a number from a
// keyword. A word such as 12abc passes and is refused by the conversion that follows, with a
// better message; .5 does not pass, so a fraction needs its leading zero.
bool Parser::IsNumberWord(const RCToken& token) const
{
    if (token.kind != RCToken::kWord || token.text.empty())
        return false;
    const std::string& t = token.text;
    size_t first = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    return first < t.size() && std::isdigit(static_cast<unsigned char>(t[first]));
}

bool Parser::IsValue(const RCToken& token) const
{
    return IsNumberWord(token) || token.kind == RCToken::kChars;
}

// Converts a number or a character constant and returns it only if it lies in min to max, so
// callers may narrow the result without another check. A maxChars of zero or less forbids
// character constants. A token that isn't a constant must already have passed IsNumberWord, since
// its first character is read unchecked.
int64_t Parser::IntegerValue(const RCToken& token, int64_t min, int64_t max, int maxChars,
                             const std::string& what) const
{
    int64_t value = 0;
    if (token.kind == RCToken::kChars) {
        if (maxChars <= 0)
            Fail(token, what + " must be a number, not a character constant");
        if (token.text.empty() || int(token.text.size()) > maxChars)
            Fail(token, "the character constant '" + token.text + "' has " +
                            std::to_string(token.text.size()) + " characters; " + what +
                            " takes 1 to " + std::to_string(maxChars));
        // Characters are taken as unsigned bytes, the first one highest: 'AB' gives 0x41 * 256 +
        // 0x42 = 0x4142. A constant is never negative, so '\xFF' is 255 and out of range for i8.
        for (unsigned char c : token.text)
            value = (value << 8) | c;
    } else {
        const std::string& t = token.text;
        bool negative = t[0] == '-';
        size_t pos = (t[0] == '-' || t[0] == '+') ? 1 : 0;
        int base = 10;
        // The sign comes before the prefix, so -0x80 is read as -128. A bare 0x leaves no digits
        // and fails just below.
        if (t.size() > pos + 1 && t[pos] == '0' && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
            base = 16;
            pos += 2;
        }
        if (pos >= t.size())
            Fail(token, "\"" + t + "\" is not a number");
        uint64_t magnitude = 0;
        for (; pos < t.size(); ++pos) {
            int digit;
            char c = t[pos];
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
                digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
            else
                Fail(token, "\"" + t + "\" is not a whole number (decimal, or hex after 0x)");
            // Testing before the multiplication keeps the sum far from overflow: 2^40 * 16 + 15
            // still fits easily in 64 bits. The largest limit passed in is 0xFFFFFFFF, so whatever
            // stops here would be out of range anyway.
            if (magnitude > (uint64_t(1) << 40))
                Fail(token, "\"" + t + "\" is out of range for " + what + " (" +
                                std::to_string(min) + " to " + std::to_string(max) + ")");
            magnitude = magnitude * uint64_t(base) + uint64_t(digit);
        }
        value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    }
    if (value < min || value > max)
        Fail(token, "the value " + (token.kind == RCToken::kChars ? "'" + token.text + "'"
                                                                   : token.text) +
                        " is out of range for " + what + " (" + std::to_string(min) + " to " +
                        std::to_string(max) + ")");
    return value;
}

double Parser::FloatValue(const RCToken& token) const
{
    const char* text = token.text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older value would otherwise be
    // mistaken for one.
    errno = 0;
    double value = std::strtod(text, &end);
    // The conversion must use up the whole word; 1.5x stops at the x and is refused.
    if (end == text || *end != '\0')
        Fail(token, "\"" + token.text + "\" is not a number");
    if (errno == ERANGE || !std::isfinite(value))
        Fail(token, "\"" + token.text + "\" is out of the range of a floating-point number");
    return value;
}

std::vector<uint8_t> Parser::HexBytes(const RCToken& token) const
{
    std::vector<uint8_t> bytes;
    // Holds the first digit of a pair, or -1 between pairs. It survives blanks, so "4 8" and "48"
    // both give the byte 0x48.
    int high = -1;
    for (unsigned char c : token.text) {
        if (std::isspace(c))
            continue;
        if (!std::isxdigit(c))
            Fail(token, std::string("hex strings hold only hex digits and blanks; found '") +
                            char(c) + "'");
        int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(uint8_t(high * 16 + digit));
            high = -1;
        }
    }
    // A digit left waiting means the count was odd, and padding it would be a guess about which
    // end lacks one.
    if (high >= 0)
        Fail(token, "a hex string needs an even number of digits (two per byte)");
    return bytes;
}

std::vector<uint8_t> Parser::FileBytes(const RCToken& token) const
{
    // The lookup starts beside the file that contains this token, so an included fragment can name
    // binaries relative to itself.
    std::string path = fLexer.Resolve(token.text, token.file, token.line, "file");
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        Fail(token, "cannot read the file \"" + token.text + "\": " + std::strerror(errno));
    std::ostringstream content;
    content << stream.rdbuf();
    std::string text = content.str();
    if (text.size() > kMaxResourceSize)
        Fail(token, "the file \"" + token.text + "\" is larger than a resource can be (16 MB)");
    // Recorded only after the file was found and its size accepted. Changing the binary then makes
    // a build that uses the dependency list run again.
    fLexer.AddDependency(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Called ahead of an insertion into the output, so a repeat with a huge count stops at the limit
// before the memory is taken. Exactly 16 MB is still allowed.
void Parser::Grow(const std::vector<uint8_t>& out, size_t more, const Node& node) const
{
    if (out.size() + more > kMaxResourceSize)
        throw RCError(fLexer.FileName(node.file), node.line,
                      "the resource's data grows past 16 MB here (a resource offset has three "
                      "bytes)");
}

// Nested blocks append to the same buffer as their parent. Its current size is therefore always
// the offset within the resource, which is what padding inside a repeat or sized block is measured
// by.
void Parser::Emit(const std::vector<Node>& nodes, std::vector<uint8_t>& out)
{
    for (const Node& node : nodes) {
        switch (node.kind) {
        case Node::kBytes:
            Grow(out, node.bytes.size(), node);
            out.insert(out.end(), node.bytes.begin(), node.bytes.end());
            break;
        case Node::kAlign: {
            // The outer remainder turns a full multiple into zero. At size 5 with a multiple of 4
            // this is (4 - 1) % 4 = 3, and at size 8 it is (4 - 0) % 4 = 0.
            size_t pad = (node.count - out.size() % node.count) % node.count;
            Grow(out, pad, node);
            out.insert(out.end(), pad, 0);
            break;
        }
        case Node::kRepeat:
            for (uint32_t i = 0; i < node.count; ++i) {
                // What a pass adds depends only on the nodes and on the size at its start, so an
                // unchanged size means the next pass would do the same.
                size_t before = out.size();
                Emit(node.children, out);
                // A body that adds nothing adds nothing every time: stop rather than spin
                // through a huge count of empty passes.
                if (out.size() == before)
                    break;
            }
            break;
        case Node::kSized: {
            Grow(out, size_t(node.width), node);
            // The place of the length is kept as an index because the insertions that follow may
            // move the buffer. Zeros hold the space until the contents have been written.
            size_t at = out.size();
            out.insert(out.end(), size_t(node.width), 0);
            Emit(node.children, out);
            // The length leaves out its own field, but counts padding and nested blocks. For
            // example, sized u16 { u8 1 2 3 } writes 00 03 01 02 03.
            uint64_t length = out.size() - at - size_t(node.width);
            // One byte can count to 255 and two bytes to 65535.
            uint64_t limit = node.width == 4 ? 0xFFFFFFFFULL : (uint64_t(1) << (8 * node.width)) - 1;
            if (length > limit)
                throw RCError(fLexer.FileName(node.file), node.line,
                              "the sized block holds " + std::to_string(length) +
                                  " bytes, more than its length field can count (" +
                                  std::to_string(limit) + ")");
            // Fills the reserved bytes from the highest down: with a width of 2, the shifts are 8
            // and then 0.
            for (int i = 0; i < node.width; ++i)
                out[at + size_t(i)] = uint8_t(length >> (8 * (node.width - 1 - i)));
            break;
        }
        }
    }
}

}  // namespace

// The token list is taken by value and moved in, so a caller that no longer needs it can hand it
// over without a copy.
RCParser::RCParser(RCLexer& lexer, std::vector<RCToken> tokens)
    : fLexer(lexer), fTokens(std::move(tokens))
{
}

std::vector<RCResource> RCParser::Parse()
{
    // The Parser reads the stored tokens without changing them and starts at the first one.
    Parser parser(fLexer, fTokens);
    return parser.ParseAll();
}
