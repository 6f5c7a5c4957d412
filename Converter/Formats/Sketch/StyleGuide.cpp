#include "StyleGuide.h"

#include "InputBuffer.h"
#include "ModelMemory.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TextInput.h"
#include "Translation.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <cstring>

namespace styleguide {

namespace {

constexpr uint64_t kTypeBytes = 272;
constexpr uint64_t kAttributeBytes = 520;
constexpr int32_t kObjectBytes = 280;
constexpr uint64_t kSlotBytes = 12;
constexpr uint64_t kValueBytes = 16;

// The bytes of a plain value of each code, and the tokens it takes.
struct Shape {
    uint32_t code;
    int tokens;
    size_t bytes;
};
constexpr Shape kShapes[] = {
    {Code("BOOL"), 1, 2},  {Code("INTG"), 1, 4},  {Code("FLOT"), 1, 8},  {Code("VECT"), 3, 24},
    {Code("VEC4"), 4, 32}, {Code("VERT"), 4, 28}, {Code("RECT"), 4, 16}, {Code("MATX"), 4, 128},
    {Code("STRG"), 1, 0},
};

const Shape* ShapeOf(uint32_t code)
{
    for (const Shape& s : kShapes)
        if (s.code == code)
            return &s;
    return nullptr;
}

std::string Text(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

const unsigned char* PText(const std::string& s, PStr255 buffer)
{
    const size_t n = s.size() > 255 ? 255 : s.size();
    buffer[0] = uint8_t(n);
    std::memcpy(buffer + 1, s.data(), n);
    return buffer;
}

int32_t ToInt(const std::string& token)
{
    PStr255 p;
    return token.empty() ? 0 : PStrToInt(PText(token, p));
}

double ToReal(const std::string& token)
{
    PStr255 p;
    return token.empty() ? 0.0 : PStrToReal(PText(token, p));
}

}  // namespace

// Tokens from the current text input or from a text in memory: runs of characters up to a
// blank or tab outside double quotes; empty lines are passed over.
struct Database::Tokens {
    const std::string* text = nullptr;  // null: the current input
    size_t at = 0;
    bool file = false;
    uint32_t steps = 0;

    bool AtEnd()
    {
        if (IsAborted())
            return true;
        if (!text) {
            while (LineIsEmpty() && !AtEndOfText())
                ReadNextLine();
            return AtEndOfText();
        }
        while (at < text->size() && IsBlank((*text)[at]))
            ++at;
        return at >= text->size();
    }

    std::string Next()
    {
        for (;;) {
            if (AtEnd())
                return std::string();
            std::string token;
            if (!text) {
                token = Text(ReadQuotedToken());
            } else {
                bool quoted = false;
                while (at < text->size()) {
                    const char c = (*text)[at];
                    if (c == '\r' || c == '\n' || (!quoted && (c == ' ' || c == '\t')))
                        break;
                    if (c == '"')
                        quoted = !quoted;
                    token += c;
                    ++at;
                }
            }
            if (!token.empty())
                return token;
        }
    }

    void Step()
    {
        if (file && ProgressUpdateDue())
            StepProgress(InputPosition());
    }

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
};

namespace {

// "[" opens a name of several tokens, joined with one blank.
std::string ObjectName(Database::Tokens& t, std::string first)
{
    if (first != "[")
        return first;
    std::string name;
    while (!t.AtEnd()) {
        const std::string token = t.Next();
        if (token == "]")
            break;
        if (!name.empty())
            name += ' ';
        name += token;
    }
    // A name holds at most 255 characters, as the object's record does.
    if (name.size() > 255)
        name.resize(255);
    return name;
}

std::string Unquoted(const std::string& token, bool prelude)
{
    const size_t n = token.size();
    if (n >= 2 && token.front() == '"' && token.back() == '"' && (n > 2 || prelude))
        return token.substr(1, n - 2);
    return token;
}

// The rest of a braced block whose "{" has been read.
void SkipBlock(Database::Tokens& t)
{
    int64_t depth = 1;
    while (depth > 0 && !t.AtEnd()) {
        const std::string token = t.Next();
        if (token == "{")
            ++depth;
        else if (token == "}")
            --depth;
    }
}

void SkipTo(Database::Tokens& t, const char* end)
{
    while (!t.AtEnd() && t.Next() != end) {
    }
}

}  // namespace

bool Database::Take(uint64_t more)
{
    bytes += more;
    return bytes + kArenaAlignment < uint64_t(FreeModelBytes());
}

bool Database::LoadLanguage(const unsigned char* data, size_t size)
{
    types.clear();
    objects.clear();
    stamp = 0;
    bytes = 0;
    size_t at = 0;
    auto name = [&](std::string* out) {
        if (at >= size || at + 1 + data[at] > size) {
            out->clear();
            at = size;
            return false;
        }
        out->assign(reinterpret_cast<const char*>(data + at + 1), data[at]);
        at += 1 + size_t(data[at]);
        return true;
    };
    while (at < size) {
        if (at + 4 > size)
            break;  // the code reads as '????', which ends the records
        const uint32_t code = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                              uint32_t(data[at + 2]) << 8 | data[at + 3];
        at += 4;
        std::string first, second;
        const bool whole = name(&first) && name(&second);
        if (code == Code("OBJT")) {
            if (!Take(kTypeBytes)) {
                ReportMessage(PS("Out of memory adding object reference"));
                return false;
            }
            types.push_back(Type{first, {}, {}, {}});
        } else if ((code == Code("OBJR") || ShapeOf(code)) && !types.empty()) {
            if (!Take(kAttributeBytes)) {
                ReportMessage(PS("Out of memory adding attribute reference"));
                return false;
            }
            Attribute a;
            a.code = code == Code("OBJR") ? Code("OBJT") : code;
            a.name = first;
            if (code == Code("OBJR"))
                a.referencedName = second;
            types.back().attributes.push_back(a);
        }
        if (!whole)
            break;
    }
    for (Type& type : types)
        for (Attribute& a : type.attributes) {
            if (a.referencedName.empty())
                continue;
            a.referencedType = FindType(a.referencedName);
            if (a.referencedType < 0) {
                const std::string message = "Bad object reference \"" + a.referencedName +
                                            "\" in object \"" + type.name + "\"";
                PStr255 p;
                ReportMessage(PText(message, p));
                return false;
            }
        }
    return true;
}

int32_t Database::FindType(const std::string& name) const
{
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].name == name)
            return int32_t(i);
    return -1;
}

int32_t Database::FindAttribute(int32_t type, const std::string& name) const
{
    const std::vector<Attribute>& list = types[size_t(type)].attributes;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return int32_t(i);
    return -1;
}

int32_t Database::FindNamed(int32_t type, const std::string& name) const
{
    const auto found = types[size_t(type)].named.find(name);
    return found == types[size_t(type)].named.end() ? -1 : found->second;
}

int32_t Database::Prototype(int32_t type) const
{
    if (type < 0 || types[size_t(type)].objects.empty())
        return -1;
    const int32_t first = types[size_t(type)].objects.front();
    return objects[size_t(first)].name.empty() ? first : -1;
}

int32_t Database::NewObject(int32_t type, const std::string& name)
{
    const size_t slots = types[size_t(type)].attributes.size();
    if (!Take(kObjectBytes + slots * kSlotBytes)) {
        ReportError(PS("Out of memory reading object"), kObjectBytes);
        return -1;
    }
    Object o;
    o.type = type;
    o.name = name;
    o.slots.resize(slots);
    objects.push_back(std::move(o));
    return int32_t(objects.size() - 1);
}

void Database::ParseInput(bool asPrelude)
{
    Tokens t;
    t.file = !asPrelude;
    prelude = asPrelude;
    Definitions(t);
}

void Database::ParseText(const std::string& text, bool asPrelude)
{
    Tokens t;
    t.text = &text;
    prelude = asPrelude;
    Definitions(t);
}

void Database::Definitions(Tokens& t)
{
    while (!t.AtEnd()) {
        const std::string typeName = t.Next();
        t.Step();
        if (t.AtEnd())
            break;
        std::string token = t.Next();
        std::string name;
        if (token == "{") {
            name = prelude ? "" : "\"\"";
        } else {
            name = Unquoted(ObjectName(t, token), prelude);
            if (t.Next() != "{")
                continue;
        }
        const int32_t type = FindType(typeName);
        if (type < 0) {
            SkipBlock(t);
            continue;
        }
        const int32_t object = NewObject(type, name);
        if (object < 0)
            return;
        types[size_t(type)].objects.push_back(object);
        types[size_t(type)].named.emplace(name, object);
        Body(t, object, 0);
    }
}

// Answers whether the token that ended the skip closed the body.
bool Database::SkipUndeclared(Tokens& t)
{
    const std::string op = t.Next();
    if (op == "=") {
        const std::string v = t.Next();
        if (v == "[")
            SkipTo(t, "]");
        else if (v == "{")
            SkipBlock(t);
    } else if (op == "are") {
        if (t.Next() == "{")
            SkipBlock(t);
    } else if (op == "like") {
        t.Next();
        t.Next();
    } else if (op == "in") {
        if (t.Next() == "file")
            t.Next();
    } else {
        return op == "}";
    }
    return false;
}

void Database::Body(Tokens& t, int32_t object, int depth)
{
    const int32_t type = objects[size_t(object)].type;
    while (!t.AtEnd()) {
        const std::string name = t.Next();
        if (name == "}")
            return;
        const int32_t slot = FindAttribute(type, name);
        if (slot < 0) {
            if (SkipUndeclared(t))
                return;
            continue;
        }
        t.Step();
        const Attribute a = types[size_t(type)].attributes[size_t(slot)];
        const std::string op = t.Next();
        if (op == "=")
            ValueList(t, object, slot, a.code, a.referencedType, depth);
        else if (op == "are")
            ValueList(t, object, slot, a.code, -1, depth);
        else if (op == "like")
            ValueList(t, object, slot, Code("OBJT"), -1, depth);
        else if (op == "in" && t.Next() == "file")
            t.Next();
    }
}

void Database::ValueList(Tokens& t, int32_t object, int32_t slot, uint32_t code, int32_t type,
                         int depth)
{
    const std::string first = t.Next();
    if (first == "{" && type < 0) {
        while (!t.AtEnd()) {
            const std::string token = t.Next();
            if (token == "}")
                break;
            OneValue(t, token, object, slot, code, type, depth);
        }
        return;
    }
    OneValue(t, first, object, slot, code, type, depth);
}

void Database::AddValue(int32_t object, int32_t slot, Value&& value, size_t dataBytes)
{
    const size_t even = (dataBytes + 1) & ~size_t(1);
    if (!Take(kValueBytes + even)) {
        ReportError(PS("Out of memory adding attribute"), int32_t(even + kValueBytes));
        return;
    }
    objects[size_t(object)].slots[size_t(slot)].push_back(std::move(value));
}

void Database::OneValue(Tokens& t, const std::string& first, int32_t object, int32_t slot,
                        uint32_t code, int32_t type, int depth)
{
    if (IsAborted())
        return;
    t.Step();
    if (code != Code("OBJT")) {
        const Shape* shape = ShapeOf(code);
        if (!shape)
            return;
        std::vector<std::string> tokens;
        const bool list = first == "[";
        bool closed = false;
        if (!list)
            tokens.push_back(first);
        while (int(tokens.size()) < shape->tokens) {
            std::string token = closed || t.AtEnd() ? std::string() : t.Next();
            if (list && token == "]") {
                closed = true;
                token.clear();
            }
            tokens.push_back(token);
        }
        if (list && !closed)
            SkipTo(t, "]");
        Value v;
        if (code == Code("STRG")) {
            v.text = Unquoted(tokens[0], prelude);
            AddValue(object, slot, std::move(v), v.text.size() + 1);
            return;
        }
        for (size_t i = 0; i < tokens.size(); ++i) {
            const bool integer = code == Code("INTG") || code == Code("RECT") ||
                                 code == Code("BOOL") || (code == Code("VERT") && i == 0);
            v.numbers.push_back(integer ? double(ToInt(tokens[i])) : ToReal(tokens[i]));
        }
        if (code == Code("BOOL"))
            v.numbers[0] = v.numbers[0] != 0 ? 1 : 0;
        AddValue(object, slot, std::move(v), shape->bytes);
        return;
    }
    std::string nameToken = first;
    if (type < 0) {
        type = FindType(first);
        if (type < 0) {
            if (t.Next() == "{")
                SkipBlock(t);
            return;
        }
        nameToken = t.Next();
    }
    nameToken = ObjectName(t, nameToken);
    Value v;
    v.referencedType = type;
    if (nameToken == "{") {
        if (depth + 1 > kDeepestInlineObject) {
            ReportError(PS("Inline objects nested too deeply"), kDeepestInlineObject);
            return;
        }
        const int32_t inlined = NewObject(type, std::string());
        if (inlined < 0)
            return;
        Body(t, inlined, depth + 1);
        v.inlineObject = inlined;
        AddValue(object, slot, std::move(v), 0);
        return;
    }
    v.text = Unquoted(nameToken, prelude);
    const size_t n = v.text.size() + 1;
    AddValue(object, slot, std::move(v), n);
}

int32_t Database::Target(const Value& value) const
{
    if (value.inlineObject >= 0)
        return value.inlineObject;
    if (value.referencedType < 0)
        return -1;
    return FindNamed(value.referencedType, value.text);
}

const std::vector<Value>* Database::Resolve(int32_t object, const std::string& name,
                                            int32_t wanted, uint32_t* code)
{
    if (object < 0)
        return nullptr;
    ++stamp;
    // Each step marks an object that was not marked before, so the walk ends.
    for (;;) {
        Object& o = objects[size_t(object)];
        o.stamp = stamp;
        const int32_t slot = FindAttribute(o.type, name);
        if (slot < 0)
            return nullptr;
        const std::vector<Value>* values = &o.slots[size_t(slot)];
        if (values->empty()) {
            const int32_t prototype = Prototype(o.type);
            if (prototype < 0 || objects[size_t(prototype)].stamp == stamp)
                return nullptr;
            objects[size_t(prototype)].stamp = stamp;
            values = &objects[size_t(prototype)].slots[size_t(slot)];
            if (values->empty())
                return nullptr;
        }
        const Value& first = values->front();
        if (wanted == kAnyType || first.referencedType == wanted) {
            *code = types[size_t(o.type)].attributes[size_t(slot)].code;
            return values;
        }
        const int32_t next = Target(first);
        if (next < 0 || objects[size_t(next)].stamp == stamp)
            return nullptr;
        object = next;
    }
}

const std::vector<Value>* Database::Values(int32_t object, const std::string& name, uint32_t code)
{
    uint32_t found = 0;
    const std::vector<Value>* values = Resolve(object, name, kPlain, &found);
    return values && found == code ? values : nullptr;
}

size_t Database::Count(int32_t object, const std::string& name, uint32_t code)
{
    const std::vector<Value>* values = Values(object, name, code);
    return values ? values->size() : 0;
}

bool Database::Bool(int32_t object, const std::string& name)
{
    const std::vector<Value>* v = Values(object, name, Code("BOOL"));
    return v && v->front().numbers[0] != 0;
}

int32_t Database::Int(int32_t object, const std::string& name)
{
    const std::vector<Value>* v = Values(object, name, Code("INTG"));
    return v ? int32_t(v->front().numbers[0]) : 0;
}

double Database::Real(int32_t object, const std::string& name)
{
    const std::vector<Value>* v = Values(object, name, Code("FLOT"));
    return v ? v->front().numbers[0] : 0.0;
}

void Database::Vector(int32_t object, const std::string& name, double out[3])
{
    const std::vector<Value>* v = Values(object, name, Code("VECT"));
    for (int k = 0; k < 3; ++k)
        out[k] = v ? v->front().numbers[size_t(k)] : 0.0;
}

void Database::Vector4(int32_t object, const std::string& name, double out[4])
{
    const std::vector<Value>* v = Values(object, name, Code("VEC4"));
    const double defaults[4] = {0, 0, 1, 0};
    for (int k = 0; k < 4; ++k)
        out[k] = v ? v->front().numbers[size_t(k)] : defaults[k];
}

size_t Database::ReferenceCount(int32_t object, const std::string& name, const std::string& type)
{
    const int32_t wanted = type.empty() ? kAnyType : FindType(type);
    if (wanted == -1)
        return 0;
    uint32_t code = 0;
    const std::vector<Value>* values = Resolve(object, name, wanted, &code);
    return values && code == Code("OBJT") ? values->size() : 0;
}

int32_t Database::Reference(int32_t object, const std::string& name, const std::string& type,
                            size_t index)
{
    const int32_t wanted = type.empty() ? kAnyType : FindType(type);
    if (wanted == -1)
        return -1;
    uint32_t code = 0;
    const std::vector<Value>* values = Resolve(object, name, wanted, &code);
    int32_t found = -1;
    if (values && code == Code("OBJT") && index < values->size())
        found = Target((*values)[index]);
    if (found < 0 && wanted >= 0)
        found = Prototype(wanted);
    return found;
}

}  // namespace styleguide
