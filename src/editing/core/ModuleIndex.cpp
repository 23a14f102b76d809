#include "editing/core/ModuleIndex.h"

#include "editing/core/LuaLexer.h"
#include "editing/core/OutlineScan.h"

#include <QChar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

QString JumpCallText(JumpCall call)
{
    switch (call) {
    case JumpCall::Btn:
        return QStringLiteral("btn");
    case JumpCall::Btnl:
        return QStringLiteral("btnl");
    case JumpCall::Proc:
        return QStringLiteral("proc");
    }
    return QString();
}

QString LocationVariableText(LocationVariable variable)
{
    switch (variable) {
    case LocationVariable::Current:
        return QStringLiteral("current_loc");
    case LocationVariable::Previous:
        return QStringLiteral("previous_loc");
    case LocationVariable::Before:
        return QStringLiteral("before_loc");
    case LocationVariable::After:
        return QStringLiteral("after_loc");
    }
    return QString();
}

std::uint32_t NameHash(QStringView name)
{
    // Four UTF-16 units at a time, each step a multiply, then a final mix: names are short.
    const char* p = reinterpret_cast<const char*>(name.utf16());
    std::size_t left = std::size_t(name.size()) * 2;
    std::uint64_t h = std::uint64_t(name.size()) * 0x9E3779B97F4A7C15ull;
    while (left >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        p += 8;
        left -= 8;
    }
    if (left) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, left);
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
    }
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return std::uint32_t(h);
}

namespace {

using lua::IsDigit;
using lua::IsNameChar;
using lua::IsWideNameChar;
using lua::LongOpens;
using lua::QuotedEnd;
using Tok = LuaTok;

inline bool Equal(const char16_t* s, qsizetype n, std::u16string_view word)
{
    return lua::Spells(s, n, word);
}

inline bool IsLuaKeyword(QStringView name)
{
    return lua::IsKeyword(name);
}

inline qsizetype CloseOf(QStringView line, qsizetype from, int& depth)
{
    return lua::LongClose(line, from, depth);
}

// ---------------------------------------------------------------------------------------------
// Characters

// The characters where the reading by anchors stops.
constexpr std::array<bool, 128> kAnchors = [] {
    std::array<bool, 128> anchors{};
    for (char c : {'(', '{', '\'', '"', '[', '-', '=', '~'})
        anchors[std::size_t(c)] = true;
    return anchors;
}();

// The first position from `at` on that holds an anchor, or n. Eight units at a time where
// SSE2 is there (every x86-64 processor).
inline qsizetype NextAnchor(const char16_t* s, qsizetype at, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi16('('), brace = _mm_set1_epi16('{'), apostrophe = _mm_set1_epi16('\'');
    const __m128i quote = _mm_set1_epi16('"'), bracket = _mm_set1_epi16('['), minus = _mm_set1_epi16('-');
    const __m128i equals = _mm_set1_epi16('='), tilde = _mm_set1_epi16('~');
    for (; at + 8 <= n; at += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, brace)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, apostrophe), _mm_cmpeq_epi16(v, quote))),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, bracket), _mm_cmpeq_epi16(v, minus)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, equals), _mm_cmpeq_epi16(v, tilde))));
        if (const int mask = _mm_movemask_epi8(hit))
            return at + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    while (at < n && !(s[at] < 128 && kAnchors[s[at]]))
        ++at;
    return at;
}

// ---------------------------------------------------------------------------------------------
// Tokens

// The names that mean something here.
enum class Word : std::uint8_t {
    Plain,
    Btn,
    Btnl,
    Proc,
    Include,
    Function,
    Operator, // "and", "or": a literal followed by them is part of an expression
    Current,
    Previous,
    Before,
    After,
};

Word Classify(const char16_t* s, qsizetype n)
{
    switch (n) {
    case 2:
        return Equal(s, n, u"or") ? Word::Operator : Word::Plain;
    case 3:
        if (s[0] == u'b')
            return Equal(s, n, u"btn") ? Word::Btn : Word::Plain;
        return s[0] == u'a' && Equal(s, n, u"and") ? Word::Operator : Word::Plain;
    case 4:
        if (s[0] == u'b')
            return Equal(s, n, u"btnl") ? Word::Btnl : Word::Plain;
        return s[0] == u'p' && Equal(s, n, u"proc") ? Word::Proc : Word::Plain;
    case 7:
        return s[0] == u'i' && Equal(s, n, u"include") ? Word::Include : Word::Plain;
    case 8:
        return s[0] == u'f' && Equal(s, n, u"function") ? Word::Function : Word::Plain;
    case 9:
        return s[0] == u'a' && Equal(s, n, u"after_loc") ? Word::After : Word::Plain;
    case 10:
        return s[0] == u'b' && Equal(s, n, u"before_loc") ? Word::Before : Word::Plain;
    case 11:
        return s[0] == u'c' && Equal(s, n, u"current_loc") ? Word::Current : Word::Plain;
    case 12:
        return s[0] == u'p' && Equal(s, n, u"previous_loc") ? Word::Previous : Word::Plain;
    default:
        return Word::Plain;
    }
}

// The bit of a built-in that Section::builtins keeps, or -1.
int BuiltinBit(const char16_t* s, qsizetype n)
{
    if (n > 5)
        return -1;
    for (std::size_t i = 0; i < std::size(kBuiltinCalls); ++i)
        if (Equal(s, n, kBuiltinCalls[i]))
            return int(i);
    return -1;
}

bool IsCallee(Word w)
{
    return w == Word::Btn || w == Word::Btnl || w == Word::Proc || w == Word::Include;
}

bool IsVariable(Word w)
{
    return w >= Word::Current;
}

JumpCall CallOf(Word w)
{
    return w == Word::Btn ? JumpCall::Btn : w == Word::Btnl ? JumpCall::Btnl : JumpCall::Proc;
}

// A token as the reader keeps it: the lexer's, with the meaning of its name.
struct Token : LuaToken {
    Word word = Word::Plain;
};

LocationVariable VariableOf(Word w)
{
    switch (w) {
    case Word::Previous:
        return LocationVariable::Previous;
    case Word::Before:
        return LocationVariable::Before;
    case Word::After:
        return LocationVariable::After;
    default:
        return LocationVariable::Current;
    }
}

// Appends a text to a module's strings.
TextRef Append(QString& strings, QStringView text)
{
    const int at = int(strings.size());
    strings += text;
    return {at, int(text.size())};
}

// ---------------------------------------------------------------------------------------------
// The names a module calls, each kept once.

class CallNames {
public:
    explicit CallNames(ModuleIndex& out) : out_(out), slots_(256, -1) {}

    void Use(QStringView name, int section)
    {
        const std::uint32_t hash = NameHash(name);
        // The table is kept at most half full, so a probe meets a free slot within one round.
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        int id = -1;
        for (std::size_t probes = 0; probes < slots_.size(); ++probes, slot = (slot + 1) & mask) {
            id = slots_[slot];
            if (id < 0)
                break;
            if (hashes_[std::size_t(id)] == hash && SameUnits(out_.Text(out_.callNames[std::size_t(id)]), name))
                break;
        }
        if (id < 0) {
            id = int(hashes_.size());
            out_.callNames.push_back(Append(out_.strings, name));
            hashes_.push_back(hash);
            lastSection_.push_back(-1);
            slots_[slot] = id;
            if (hashes_.size() * 2 > slots_.size())
                Grow();
        }
        if (lastSection_[std::size_t(id)] != section) {
            lastSection_[std::size_t(id)] = section;
            out_.calls.push_back({section, id});
        }
    }

private:
    void Grow()
    {
        // Twice the slots, so that at most a quarter of them is taken after the move.
        slots_.assign(slots_.size() * 2, -1);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t id = 0; id < hashes_.size(); ++id) {
            std::size_t slot = hashes_[id] & mask;
            for (std::size_t probes = 0; slots_[slot] >= 0 && probes < slots_.size(); ++probes)
                slot = (slot + 1) & mask;
            slots_[slot] = int(id);
        }
    }

    ModuleIndex& out_;
    std::vector<int> slots_;
    std::vector<std::uint32_t> hashes_;
    std::vector<int> lastSection_;
};

// ---------------------------------------------------------------------------------------------
// The declarations, from the outline's scan.

TextSpan TrimmedSpan(const QString& line, int i)
{
    const QStringView trimmed = TrimCodes(line);
    return {i, int(trimmed.data() - line.constData()), int(trimmed.size())};
}

class Declarations final : public OutlineSink {
public:
    Declarations(const QStringList& lines, ModuleIndex& out) : lines_(lines), out_(out)
    {
        out_.sections.push_back({Section::Preamble, 0, -1, 0, int(lines.size())});
        // The functions declared in the forms the outline does not list, put in line order
        // among the outline's declarations as they come.
        others_.clear();
        for (int i = 0; i < int(lines.size()); ++i)
            if (std::optional<FunctionDecl> decl = OtherFunctionForm(lines.at(i)))
                others_.push_back({i, std::move(*decl)});
    }
    // Declares the functions of the other forms that come before `line`.
    void Before(int line)
    {
        for (; next_ < others_.size() && others_[next_].first < line; ++next_)
            Function(others_[next_].second.signature, others_[next_].second.name, others_[next_].first, false);
    }
    void Finish() { Before(INT_MAX); }
    void Location(const QString& name, int line) override
    {
        Before(line);
        Open(Section::Location, int(out_.locations.size()), line);
        out_.locations.push_back({Append(out_.strings, name), TrimmedSpan(lines_.at(line), line),
                                  int(out_.sections.size()) - 1, NameHash(name)});
    }
    void Function(const QString& signature, const QString& name, int line) override
    {
        Function(signature, name, line, true);
    }

private:
    void Function(const QString& signature, const QString& name, int line, bool outline)
    {
        if (outline)
            Before(line);
        Open(Section::Function, int(out_.functions.size()), line);
        const qsizetype paren = signature.indexOf(u'(');
        const TextRef full = Append(out_.strings, signature);
        out_.functions.push_back({full, Append(out_.strings, name), {full.at, paren < 0 ? full.length : int(paren)},
                                  TrimmedSpan(lines_.at(line), line), int(out_.sections.size()) - 1});
    }

    void Open(Section::Kind kind, int declaration, int line)
    {
        out_.sections.back().endLine = line;
        out_.sections.push_back({kind, 0, declaration, line, int(lines_.size())});
    }
    const QStringList& lines_;
    ModuleIndex& out_;
    // The other forms' declarations (line, declaration), kept from module to module.
    static thread_local std::vector<std::pair<int, FunctionDecl>> others_;
    std::size_t next_ = 0;
};

thread_local std::vector<std::pair<int, FunctionDecl>> Declarations::others_;

// ---------------------------------------------------------------------------------------------
// The reader of a module's code.

class ModuleReader {
public:
    ModuleReader(const QStringList& lines, ModuleIndex& out) : lines_(lines), out_(out), callNames_(out) {}

    void Run()
    {
        FindFunctionEnds();
        const int count = int(lines_.size());
        std::size_t next = 1; // the next section to open
        int nextLine = next < out_.sections.size() ? out_.sections[next].firstLine : INT_MAX;
        int resumeLine = INT_MAX; // where the current function's body is over
        int resume = -1;
        for (int i = 0; i < count; ++i) {
            if (i == nextLine) {
                EndSection();
                section_ = int(next++);
                nextLine = next < out_.sections.size() ? out_.sections[next].firstLine : INT_MAX;
                const Section& opened = out_.sections[std::size_t(section_)];
                resumeLine = opened.bodyEnd >= 0 ? opened.bodyEnd + 1 : INT_MAX;
                resume = opened.resume;
                if (opened.kind == Section::Location)
                    continue; // not code
            } else if (i == resumeLine) {
                EndSection();
                section_ = resume;
                resumeLine = INT_MAX;
            }
            ReadLine(i);
        }
        if (mode_ == Mode::LongString) {
            // A long string left open runs to the end of the module.
            const int last = count - 1;
            EmitLongString(last, int(lines_.at(last).size()));
        }
        EndSection();
    }

private:
    enum class Mode : std::uint8_t { Code, LongString, LongComment };

    // Where each function's body ends: the line of the "end" that closes the block its
    // declaration opens, when that comes before the next declaration. The lines after it
    // belong to the location or preamble before the function.
    void FindFunctionEnds()
    {
        std::vector<Section>& sections = out_.sections;
        int owner = 0;
        for (std::size_t k = 1; k < sections.size(); ++k) {
            Section& section = sections[k];
            if (section.kind != Section::Function) {
                owner = int(k);
                continue;
            }
            LuaLexer lexer(lines_, section.firstLine, section.endLine);
            LuaToken t;
            int depth = 0;
            while (lexer.Next(t)) {
                if (t.kind != Tok::Name)
                    continue;
                const char16_t* s = reinterpret_cast<const char16_t*>(lines_.at(t.line).constData()) + t.column;
                if (Equal(s, t.length, u"function") || Equal(s, t.length, u"do") || Equal(s, t.length, u"if")
                    || Equal(s, t.length, u"repeat")) {
                    ++depth;
                } else if ((Equal(s, t.length, u"end") || Equal(s, t.length, u"until")) && --depth <= 0) {
                    if (t.line + 1 < section.endLine) {
                        section.bodyEnd = t.line;
                        section.resume = owner;
                    }
                    break;
                }
            }
        }
    }

    Token LongStringToken(int endLine, int endColumn) const
    {
        Token t;
        t.kind = Tok::String;
        t.longString = true;
        t.line = longLine_;
        t.column = longColumn_;
        t.endLine = endLine;
        t.endColumn = endColumn;
        const int firstLineSize = int(lines_.at(longLine_).size());
        const int firstLineEnd = longLine_ == endLine ? endColumn + 2 : firstLineSize;
        t.length = std::min(firstLineEnd, firstLineSize) - longColumn_;
        return t;
    }

    // A long string has ended: a token when the tokens are being read, a note otherwise.
    void EmitLongString(int endLine, int endColumn)
    {
        const Token t = LongStringToken(endLine, endColumn);
        mode_ = Mode::Code;
        if (tokens_)
            Feed(t);
        else
            NoteString(t, FreeBefore(lines_.at(t.line), t.column));
    }

    // Whether the machines are all idle: then a line is read from anchor to anchor.
    bool Idle() const { return jump_ == JumpState::Idle && mention_ == MentionState::Idle && dynamic_ < 0; }

    // A line is read in one of two ways. While every reading is idle, only the characters
    // that can start something are stopped at (the anchors: brackets, quotes, "-", "=",
    // "~"), and what stands before one is read backwards: the name a "(" or a string calls,
    // the variable a "==" compares. Once a jump's call or a comparison starts, the line is
    // read token by token until all is idle again.
    void ReadLine(int i)
    {
        const QString& text = lines_.at(i);
        const char16_t* const s = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        qsizetype at = 0;
        if (mode_ != Mode::Code) {
            const qsizetype close = CloseOf(text, 0, depth_);
            if (close < 0)
                return;
            at = close + 2;
            if (mode_ == Mode::LongString)
                EmitLongString(i, int(close));
            mode_ = Mode::Code;
        }
        while (at < n) {
            if (tokens_) {
                at = ReadToken(text, s, n, at, i);
                if (Idle())
                    tokens_ = false;
                continue;
            }
            at = NextAnchor(s, at, n);
            if (at >= n)
                return;
            const char16_t c = s[at];
            switch (c) {
            case u'(':
            case u'{':
                if (!Called(s, at, i))
                    ++at;
                break;
            case u'\'':
            case u'"': {
                if (Called(s, at, i))
                    break;
                Token t;
                const qsizetype end = QuotedEnd(s, n, at, t);
                t.kind = Tok::String;
                t.line = i;
                t.column = int(at);
                t.length = int(end - at);
                NoteString(t, FreeBefore(text, at));
                at = end;
                break;
            }
            case u'[': {
                if (!LongOpens(s, n, at)) {
                    ++at;
                    break;
                }
                if (Called(s, at, i))
                    break;
                depth_ = 1;
                longLine_ = i;
                longColumn_ = int(at);
                const qsizetype close = CloseOf(text, at + 2, depth_);
                if (close < 0) {
                    mode_ = Mode::LongString;
                    return;
                }
                EmitLongString(i, int(close));
                at = close + 2;
                break;
            }
            case u'-':
                if (at + 1 < n && s[at + 1] == u'-') {
                    at = SkipComment(text, s, n, at);
                    if (at < 0)
                        return;
                } else {
                    ++at;
                }
                break;
            default: // "=" or "~"
                if (at + 1 < n && s[at + 1] == u'=') {
                    Compared(s, at, i);
                    at += 2;
                } else {
                    ++at;
                }
                break;
            }
        }
    }

    // Where a "--" at `at` stops the reading: past a block comment closed on the line, or -1
    // for the line's end (a line comment, or a block comment going on).
    qsizetype SkipComment(const QString& text, const char16_t* s, qsizetype n, qsizetype at)
    {
        if (at + 2 < n && s[at + 2] == u'[' && LongOpens(s, n, at + 2)) {
            depth_ = 1;
            const qsizetype close = CloseOf(text, at + 4, depth_);
            if (close < 0) {
                mode_ = Mode::LongComment;
                return -1;
            }
            return close + 2;
        }
        return -1;
    }

    // Whether no ".." stands right before `at` (blanks between): a string after one is part
    // of a concatenation.
    static bool FreeBefore(QStringView line, qsizetype at)
    {
        while (at > 0 && line[at - 1].unicode() <= 32)
            --at;
        return !(at >= 2 && line[at - 1] == u'.' && line[at - 2] == u'.');
    }

    // The name or dotted name ending right before `at` (blanks between), read backwards.
    struct Before {
        qsizetype start = 0; // where the dotted name starts
        qsizetype nameStart = 0; // where its last name starts
        qsizetype end = 0;
        bool member = false;   // a "." or ":" stands before it
        bool declared = false; // the keyword "function" stands before it
        bool Empty() const { return start == end; }
    };
    static Before NameBefore(const char16_t* s, qsizetype at)
    {
        Before b;
        qsizetype k = at;
        while (k > 0 && s[k - 1] <= 32)
            --k;
        b.end = k;
        while (k > 0 && IsNameChar(s[k - 1]))
            --k;
        b.start = b.nameStart = k;
        if (b.start == b.end || IsDigit(s[b.start])) { // no name, or a number
            b.start = b.nameStart = b.end;
            return b;
        }
        // The names before it joined by "." or ":" without blanks: "t.m", "obj:go".
        while (k >= 2 && (s[k - 1] == u'.' || s[k - 1] == u':') && IsNameChar(s[k - 2])) {
            qsizetype j = k - 1;
            while (j > 0 && IsNameChar(s[j - 1]))
                --j;
            if (IsDigit(s[j]))
                break;
            k = b.start = j;
        }
        qsizetype q = b.start;
        while (q > 0 && s[q - 1] <= 32)
            --q;
        if (q > 0 && (s[q - 1] == u':' || (s[q - 1] == u'.' && !(q >= 2 && s[q - 2] == u'.'))))
            b.member = true;
        if (q >= 8 && Equal(s + q - 8, 8, u"function") && (q == 8 || !IsNameChar(s[q - 9])))
            b.declared = true;
        return b;
    }

    // At a "(", "{", quote or long bracket: the name before it is called. A jump's or an
    // include's call starts the reading by tokens there (true); any other name is noted as a
    // function's possible use.
    bool Called(const char16_t* s, qsizetype at, int line)
    {
        const Before b = NameBefore(s, at);
        if (b.Empty() || b.declared)
            return false;
        if (b.start == b.nameStart) {
            const Word w = Classify(s + b.start, b.end - b.start);
            if (IsCallee(w) && !b.member) {
                Token callee;
                callee.kind = Tok::Name;
                callee.word = w;
                callee.line = line;
                callee.column = int(b.start);
                callee.length = int(b.end - b.start);
                jump_ = JumpState::AfterCallee;
                callee_ = w;
                calleeToken_ = callee;
                SetPrevious(callee);
                chain_ = false;
                tokens_ = true;
                return true;
            }
            if (!b.member)
                NoteVariable(s + b.start, b.end - b.start, line, at);
            if (UseBuiltin(s + b.start, b.end - b.start) || IsLuaKeyword(QStringView(s + b.start, b.end - b.start)))
                return false;
        }
        callNames_.Use(QStringView(s + b.start, b.end - b.start), section_);
        return false;
    }

    // A call of get or set (the name's n units at s) whose "(" or string starts at `at` of the
    // line: when its first argument is a literal that nothing continues, a variable use.
    void NoteVariable(const char16_t* name, qsizetype length, int line, qsizetype at)
    {
        if (length != 3 || name[1] != u'e' || name[2] != u't' || (name[0] != u'g' && name[0] != u's'))
            return;
        const QString& text = lines_.at(line);
        const char16_t* const s = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        const bool parenthesised = s[at] == u'(';
        qsizetype k = at;
        if (parenthesised) {
            ++k;
            while (k < n && s[k] <= 32)
                ++k;
        }
        if (k >= n)
            return;
        const VariableAccess access = name[0] == u'g' ? VariableAccess::Read : VariableAccess::Write;
        Token t;
        t.kind = Tok::String;
        t.line = line;
        t.column = int(k);
        qsizetype end = 0;
        if (s[k] == u'\'' || s[k] == u'"') {
            end = QuotedEnd(s, n, k, t);
            if (!t.closed)
                return;
        } else if (s[k] == u'[' && LongOpens(s, n, k)) {
            int depth = 1;
            const qsizetype close = CloseOf(text, k + 2, depth);
            if (close < 0)
                return; // a long string going on to other lines names no variable
            t.longString = true;
            t.endLine = line;
            t.endColumn = int(close);
            end = close + 2;
        } else {
            if (parenthesised && s[k] != u')') {
                // A name computed without a literal start: set(имя, …).
                qsizetype stop = k;
                while (stop < n && s[stop] != u',' && s[stop] != u')')
                    ++stop;
                out_.computedVariables.push_back(
                    {TextRef{int(out_.strings.size()), 0}, 0, {line, int(k), int(stop - k)}, access, section_});
            }
            return;
        }
        t.length = int(end - k);
        if (parenthesised) {
            while (end < n && s[end] <= 32)
                ++end;
            if (end + 1 < n && s[end] == u'.' && s[end + 1] == u'.') {
                // A literal start of a computed name: set('был_в_' .. current_loc, true).
                const TextRef prefix = Store(t);
                out_.computedVariables.push_back({prefix, NameHash(out_.Text(prefix)), SpanOf(t), access, section_});
                return;
            }
            if (end < n && s[end] != u',' && s[end] != u')')
                return;
        }
        const TextRef value = Store(t);
        out_.variables.push_back({value, NameHash(out_.Text(value)), SpanOf(t), access, section_});
    }

    // Notes a call of one of kBuiltinCalls in the section's bits: true when it is one.
    bool UseBuiltin(const char16_t* s, qsizetype n)
    {
        const int bit = BuiltinBit(s, n);
        if (bit < 0)
            return false;
        out_.sections[std::size_t(section_)].builtins |= std::uint8_t(1u << bit);
        return true;
    }

    // At a "==" or "~=": a comparison of a location variable or of a string starts the
    // reading by tokens after it.
    void Compared(const char16_t* s, qsizetype at, int line)
    {
        const bool equal = s[at] == u'=';
        const Before b = NameBefore(s, at);
        if (!b.Empty()) {
            const Word w = b.start == b.nameStart ? Classify(s + b.start, b.end - b.start) : Word::Plain;
            if (!IsVariable(w) || b.member)
                return;
            mentionVariable_ = w;
            mention_ = MentionState::VariableCompared;
        } else {
            qsizetype k = at;
            while (k > 0 && s[k - 1] <= 32)
                --k;
            const bool endsHere = lastString_.longString
                                    ? lastStringEndLine_ == line && lastStringEnd_ == k
                                    : lastString_.line == line && lastString_.column + lastString_.length == k;
            if (!endsHere || !lastStringFree_ || lastStringSection_ != section_)
                return;
            mentionLiteral_ = lastString_;
            mention_ = MentionState::LiteralCompared;
        }
        mentionEqual_ = equal;
        Token op;
        op.kind = equal ? Tok::Eq : Tok::Ne;
        op.line = line;
        op.column = int(at);
        op.length = 2;
        SetPrevious(op);
        chain_ = false;
        tokens_ = true;
    }

    // Reads one token from `at` and feeds it; returns where the next one may start (the
    // line's length when the rest of the line is a comment or a long bracket going on).
    qsizetype ReadToken(const QString& text, const char16_t* s, qsizetype n, qsizetype at, int i)
    {
        Token t;
        t.line = i;
        lua::Scan found;
        at = lua::ScanToken(s, n, at, t, found);
        switch (found) {
        case lua::Scan::End:
            return n;
        case lua::Scan::Comment: {
            const qsizetype next = SkipComment(text, s, n, at);
            return next < 0 ? n : next;
        }
        case lua::Scan::LongBracket: {
            depth_ = 1;
            longLine_ = i;
            longColumn_ = int(at);
            const qsizetype close = CloseOf(text, at + 2, depth_);
            if (close < 0) {
                mode_ = Mode::LongString;
                return n;
            }
            EmitLongString(i, int(close));
            return close + 2;
        }
        case lua::Scan::Token:
            break;
        }
        if (t.kind == Tok::Name)
            t.word = Classify(s + t.column, t.length);
        Feed(t);
        return at;
    }

    // -----------------------------------------------------------------------------------------
    // What the tokens make

    // Appends the literal's value to the module's strings.
    TextRef Store(const Token& t)
    {
        QString& out = out_.strings;
        const int at = int(out.size());
        if (!t.longString) {
            const QString& line = lines_.at(t.line);
            const qsizetype from = t.column + 1;
            const qsizetype to = t.column + t.length - (t.closed ? 1 : 0);
            const QStringView body = QStringView(line).sliced(from, std::max<qsizetype>(0, to - from));
            if (t.escapes)
                lua::AppendUnescaped(body, out);
            else
                out += body;
        } else {
            const int open = 2;
            if (t.line == t.endLine) {
                out += QStringView(lines_.at(t.line)).sliced(t.column + open, t.endColumn - t.column - open);
            } else {
                // Lua leaves out a line end right after the opening bracket.
                const QStringView first = QStringView(lines_.at(t.line)).sliced(t.column + open);
                out += first;
                const bool skipFirst = first.isEmpty();
                for (int i = t.line + 1; i <= t.endLine; ++i) {
                    if (!(skipFirst && i == t.line + 1))
                        out += u'\n';
                    const QStringView line = lines_.at(i);
                    out += i == t.endLine ? line.left(t.endColumn) : line;
                }
            }
        }
        return {at, int(out.size()) - at};
    }

    static TextSpan SpanOf(const Token& t) { return {t.line, t.column, t.length}; }

    // Most tokens find every reading idle and are no name that means something: they only
    // extend or end a name chain. The rest take the full way.
    inline void Feed(const Token& t)
    {
        if (jump_ == JumpState::Idle && mention_ == MentionState::Idle && dynamic_ < 0 && t.word == Word::Plain
            && t.kind != Tok::Eq && t.kind != Tok::Ne) {
            if (t.kind == Tok::String)
                NoteString(t, !(prevLine_ >= 0 && prevKind_ == Tok::Concat));
            FeedCall(t);
        } else {
            FeedSlow(t);
        }
        SetPrevious(t);
    }

    void SetPrevious(const Token& t)
    {
        prevKind_ = t.kind;
        prevWord_ = t.word;
        prevLine_ = t.line;
        prevStart_ = t.column;
        prevEnd_ = t.column + t.length;
    }

    [[gnu::noinline]] void FeedSlow(const Token& t)
    {
        FeedJump(t);
        FeedMention(t);
        if (t.kind == Tok::String)
            NoteString(t, !(prevLine_ >= 0 && prevKind_ == Tok::Concat));
        FeedCall(t);
        FeedDynamic(t);
    }

    // A string that a comparison may follow: "'сад' == current_loc".
    void NoteString(const Token& t, bool free)
    {
        lastString_ = t;
        lastStringFree_ = free;
        lastStringSection_ = section_;
        if (t.longString) {
            lastStringEndLine_ = t.endLine;
            lastStringEnd_ = t.endColumn + 2;
        }
    }

    bool AfterMember() const
    {
        return prevLine_ >= 0
            && (prevKind_ == Tok::Dot || prevKind_ == Tok::Colon
                || (prevKind_ == Tok::Name && prevWord_ == Word::Function));
    }

    // Whether a token after a literal makes the literal part of a larger expression.
    static bool Continues(const Token& t)
    {
        switch (t.kind) {
        case Tok::Concat:
        case Tok::Dot:
        case Tok::Colon:
        case Tok::LBracket:
        case Tok::LParen:
        case Tok::Eq:
        case Tok::Ne:
        case Tok::Other:
            return true;
        case Tok::Name:
            return t.word == Word::Operator;
        default:
            return false;
        }
    }

    // Whether a token after a compared operand makes the operand part of a larger one.
    static bool ExtendsOperand(const Token& t)
    {
        return t.kind == Tok::Concat || t.kind == Tok::Dot || t.kind == Tok::Colon || t.kind == Tok::LBracket
            || t.kind == Tok::LParen || t.kind == Tok::LBrace || t.kind == Tok::String;
    }

    void CommitLiteral(const Token& literal)
    {
        const TextRef value = Store(literal);
        if (callee_ == Word::Include) {
            out_.includes.push_back({value, SpanOf(literal), section_});
            return;
        }
        out_.jumps.push_back(
            {value, NameHash(out_.Text(value)), SpanOf(literal), CallOf(callee_), false, TextRef{}, section_});
    }

    void StartDynamic(const TextSpan& at, bool hasPrefix, TextRef prefix, bool table = false)
    {
        EndDynamic();
        if (callee_ == Word::Include)
            return;
        dynamicTable_ = table;
        dynamicOnLine_ = true;
        out_.dynamicJumps.push_back({at, CallOf(callee_), hasPrefix, prefix, section_});
        dynamic_ = int(out_.dynamicJumps.size()) - 1;
        dynamicHistory_ = !hasPrefix && !table && historyStart_;
        historyStart_ = false;
        dynamicDepth_ = 0;
        dynamicLine_ = at.line;
        dynamicEnd_ = at.column + at.length;
        dynamicFresh_ = true;
    }

    void EndDynamic()
    {
        if (dynamic_ < 0)
            return;
        DynamicJump& jump = out_.dynamicJumps[std::size_t(dynamic_)];
        jump.argument.length = std::max(jump.argument.length, dynamicEnd_ - jump.argument.column);
        jump.history = dynamicHistory_;
        dynamic_ = -1;
    }

    void FeedDynamic(const Token& t)
    {
        if (dynamic_ < 0)
            return;
        if (dynamicFresh_) {
            // The token the argument starts with: only its brackets count.
            dynamicFresh_ = false;
            if (t.line == dynamicLine_ && t.column + t.length == dynamicEnd_) {
                if (t.kind == Tok::LParen || t.kind == Tok::LBracket || t.kind == Tok::LBrace)
                    ++dynamicDepth_;
                return;
            }
        }
        switch (t.kind) {
        case Tok::LParen:
        case Tok::LBracket:
        case Tok::LBrace:
            ++dynamicDepth_;
            break;
        case Tok::RParen:
        case Tok::RBracket:
        case Tok::RBrace:
            if (dynamicDepth_ == 0) {
                EndDynamic();
                return;
            }
            --dynamicDepth_;
            if (dynamicTable_ && dynamicDepth_ == 0) {
                if (dynamicOnLine_ && t.line == dynamicLine_)
                    dynamicEnd_ = t.column + t.length;
                EndDynamic();
                return;
            }
            break;
        case Tok::Comma:
        case Tok::Semicolon:
            if (dynamicDepth_ == 0) {
                EndDynamic();
                return;
            }
            break;
        default:
            break;
        }
        dynamicHistory_ = false; // the argument goes on past its first token
        if (!dynamicOnLine_)
            return;
        if (t.line == dynamicLine_) {
            dynamicEnd_ = t.column + t.length;
        } else {
            dynamicEnd_ = int(lines_.at(dynamicLine_).size()); // the argument goes on: to its line's end
            dynamicOnLine_ = false;
        }
    }

    void FeedJump(const Token& t)
    {
        for (;;) {
            switch (jump_) {
            case JumpState::Idle:
                if (t.kind == Tok::Name && IsCallee(t.word) && !AfterMember()) {
                    jump_ = JumpState::AfterCallee;
                    callee_ = t.word;
                    calleeToken_ = t;
                }
                return;
            case JumpState::AfterCallee:
                jump_ = JumpState::Idle;
                if (t.kind == Tok::LParen) {
                    jump_ = JumpState::FirstArgument;
                    return;
                }
                if (t.kind == Tok::String) {
                    CommitLiteral(t); // f'x' passes one string
                    return;
                }
                if (t.kind == Tok::LBrace) {
                    StartDynamic(SpanOf(t), false, TextRef{}, true); // f{…} passes one table
                    return;
                }
                continue; // no call
            case JumpState::FirstArgument:
                jump_ = JumpState::Idle;
                if (t.kind == Tok::String) {
                    literal_ = t;
                    jump_ = JumpState::AfterLiteral;
                    return;
                }
                if (t.kind == Tok::RParen) {
                    StartDynamic(SpanOf(calleeToken_), false, TextRef{}); // no argument at all
                    EndDynamic();
                    return;
                }
                historyStart_ = t.kind == Tok::Name && IsVariable(t.word);
                StartDynamic(SpanOf(t), false, TextRef{});
                continue; // the argument may itself hold a call
            case JumpState::AfterLiteral:
                jump_ = JumpState::Idle;
                if (t.kind == Tok::Concat) {
                    StartDynamic(SpanOf(literal_), true, Store(literal_));
                    return;
                }
                if (Continues(t)) {
                    StartDynamic(SpanOf(literal_), false, TextRef{});
                    continue;
                }
                CommitLiteral(literal_);
                if (t.kind == Tok::Comma && (callee_ == Word::Btn || callee_ == Word::Btnl)) {
                    jump_ = JumpState::CaptionStart;
                    return;
                }
                if (t.kind == Tok::Comma || t.kind == Tok::RParen)
                    return;
                continue; // a call still being written: the next token starts something else
            case JumpState::CaptionStart:
                jump_ = JumpState::Idle;
                if (t.kind == Tok::String) {
                    literal_ = t;
                    jump_ = JumpState::AfterCaption;
                    return;
                }
                continue;
            case JumpState::AfterCaption:
                jump_ = JumpState::Idle;
                if (!Continues(t))
                    SetCaption();
                continue;
            }
        }
    }

    void SetCaption()
    {
        LiteralJump& jump = out_.jumps.back();
        jump.hasCaption = true;
        jump.caption = Store(literal_);
    }

    void CommitMention()
    {
        const TextRef value = Store(mentionLiteral_);
        out_.mentions.push_back({value, NameHash(out_.Text(value)), SpanOf(mentionLiteral_),
                                 VariableOf(mentionVariable_), mentionEqual_, section_});
    }

    void FeedMention(const Token& t)
    {
        for (;;) {
            switch (mention_) {
            case MentionState::Idle:
                if (t.kind == Tok::Name && IsVariable(t.word) && !AfterMember()) {
                    mentionVariable_ = t.word;
                    mention_ = MentionState::AfterVariable;
                } else if ((t.kind == Tok::Eq || t.kind == Tok::Ne) && prevLine_ >= 0 && prevKind_ == Tok::String
                           && lastStringFree_) {
                    mentionLiteral_ = lastString_;
                    mentionEqual_ = t.kind == Tok::Eq;
                    mention_ = MentionState::LiteralCompared;
                }
                return;
            case MentionState::AfterVariable:
                mention_ = MentionState::Idle;
                if (t.kind == Tok::Eq || t.kind == Tok::Ne) {
                    mentionEqual_ = t.kind == Tok::Eq;
                    mention_ = MentionState::VariableCompared;
                    return;
                }
                continue;
            case MentionState::VariableCompared:
                mention_ = MentionState::Idle;
                if (t.kind == Tok::String) {
                    mentionLiteral_ = t;
                    mention_ = MentionState::ComparedLiteral;
                    return;
                }
                continue;
            case MentionState::LiteralCompared:
                mention_ = MentionState::Idle;
                if (t.kind == Tok::Name && IsVariable(t.word)) {
                    mentionVariable_ = t.word;
                    mention_ = MentionState::ComparedVariable;
                    return;
                }
                continue;
            case MentionState::ComparedLiteral:
            case MentionState::ComparedVariable:
                mention_ = MentionState::Idle;
                if (!ExtendsOperand(t))
                    CommitMention();
                continue;
            }
        }
    }

    inline void FeedCall(const Token& t)
    {
        if (t.kind == Tok::Name) {
            if ((prevKind_ == Tok::Dot || prevKind_ == Tok::Colon) && chain_ && chainLine_ == t.line
                && prevLine_ == t.line && prevEnd_ == t.column && chainEnd_ == prevStart_) {
                chainEnd_ = t.column + t.length;
            } else {
                chain_ = true;
                chainLine_ = t.line;
                chainStart_ = t.column;
                chainEnd_ = t.column + t.length;
                chainDeclared_ = prevLine_ >= 0 && prevKind_ == Tok::Name && prevWord_ == Word::Function;
            }
            return;
        }
        if (chain_ && prevKind_ == Tok::Name && !chainDeclared_
            && (t.kind == Tok::LParen || t.kind == Tok::String || t.kind == Tok::LBrace)) {
            UseChain();
            if (chainEnd_ - chainStart_ == 3 && chainLine_ == t.line && !MemberBefore(t.line, chainStart_)) {
                const QString& line = lines_.at(chainLine_);
                NoteVariable(reinterpret_cast<const char16_t*>(line.constData()) + chainStart_, 3, t.line, t.column);
            }
        }
        if (t.kind != Tok::Dot && t.kind != Tok::Colon)
            chain_ = false;
    }

    // Whether a "." (not "..") or ":" stands before the column of the line, blanks between.
    bool MemberBefore(int line, int column) const
    {
        const QString& text = lines_.at(line);
        qsizetype q = column;
        while (q > 0 && text[q - 1].unicode() <= 32)
            --q;
        return q > 0 && (text[q - 1] == u':' || (text[q - 1] == u'.' && !(q >= 2 && text[q - 2] == u'.')));
    }

    [[gnu::noinline]] void UseChain()
    {
        const QStringView name = QStringView(lines_.at(chainLine_)).sliced(chainStart_, chainEnd_ - chainStart_);
        if (!UseBuiltin(reinterpret_cast<const char16_t*>(name.utf16()), name.size()) && !IsLuaKeyword(name))
            callNames_.Use(name, section_);
    }

    // The calls and comparisons left open end with their section.
    void EndSection()
    {
        switch (jump_) {
        case JumpState::AfterLiteral:
            CommitLiteral(literal_);
            break;
        case JumpState::AfterCaption:
            SetCaption();
            break;
        default:
            break;
        }
        if (mention_ == MentionState::ComparedLiteral || mention_ == MentionState::ComparedVariable)
            CommitMention();
        EndDynamic();
        jump_ = JumpState::Idle;
        mention_ = MentionState::Idle;
        tokens_ = false;
        chain_ = false;
        prevLine_ = -1;
        prevKind_ = Tok::Other;
        prevWord_ = Word::Plain;
    }

    enum class JumpState : std::uint8_t { Idle, AfterCallee, FirstArgument, AfterLiteral, CaptionStart, AfterCaption };
    enum class MentionState : std::uint8_t {
        Idle,
        AfterVariable,
        VariableCompared,
        ComparedLiteral,
        LiteralCompared,
        ComparedVariable,
    };

    const QStringList& lines_;
    ModuleIndex& out_;
    CallNames callNames_;
    int section_ = 0;

    Mode mode_ = Mode::Code;
    int depth_ = 0; // the long brackets open in a long string or comment
    int longLine_ = 0;
    int longColumn_ = 0;

    // The token before the current one in this section (prevLine_ -1: none).
    Tok prevKind_ = Tok::Other;
    Word prevWord_ = Word::Plain;
    int prevLine_ = -1;
    int prevStart_ = 0;
    int prevEnd_ = 0;

    JumpState jump_ = JumpState::Idle;
    Word callee_ = Word::Plain;
    Token calleeToken_;
    Token literal_;

    int dynamic_ = -1; // the dynamic jump whose argument is being read
    int dynamicDepth_ = 0;
    int dynamicLine_ = -1;
    int dynamicEnd_ = 0;
    bool dynamicFresh_ = false;
    bool dynamicHistory_ = false; // the argument is a location variable alone, so far
    bool historyStart_ = false;   // the dynamic jump being started begins with a location variable
    bool dynamicOnLine_ = true; // the argument has not gone on to another line yet
    bool dynamicTable_ = false; // the argument is a table constructor without parentheses

    MentionState mention_ = MentionState::Idle;
    Word mentionVariable_ = Word::Current;
    bool mentionEqual_ = true;
    Token mentionLiteral_;
    Token lastString_;
    bool lastStringFree_ = false; // no ".." before it
    int lastStringSection_ = -1;
    int lastStringEndLine_ = -1; // a long string: the line and column where it ends
    qsizetype lastStringEnd_ = 0;
    bool tokens_ = false; // reading by tokens

    bool chain_ = false;
    bool chainDeclared_ = false;
    int chainLine_ = 0;
    int chainStart_ = 0;
    int chainEnd_ = 0;
};

} // namespace

namespace {

template <class T>
void CopyExactly(std::vector<T>& from, std::vector<T>& to)
{
    to.reserve(from.size());
    to.assign(std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

} // namespace

ModuleIndex IndexModule(const QStringList& lines)
{
    // The lists grow in buffers that this thread keeps from module to module; the index gets
    // copies of their exact sizes, one allocation each.
    thread_local ModuleIndex scratch;
    scratch.locations.clear(); // empty already, unless the last module was left by an exception
    scratch.functions.clear();
    scratch.jumps.clear();
    scratch.dynamicJumps.clear();
    scratch.mentions.clear();
    scratch.includes.clear();
    scratch.sections.clear();
    scratch.callNames.clear();
    scratch.calls.clear();
    scratch.variables.clear();
    scratch.computedVariables.clear();
    scratch.strings.resize(0);
    Declarations declarations(lines, scratch);
    ScanOutline(lines, declarations);
    declarations.Finish();
    ModuleReader(lines, scratch).Run();

    ModuleIndex out;
    CopyExactly(scratch.locations, out.locations);
    CopyExactly(scratch.functions, out.functions);
    CopyExactly(scratch.jumps, out.jumps);
    CopyExactly(scratch.dynamicJumps, out.dynamicJumps);
    CopyExactly(scratch.mentions, out.mentions);
    CopyExactly(scratch.includes, out.includes);
    CopyExactly(scratch.sections, out.sections);
    CopyExactly(scratch.calls, out.calls);
    CopyExactly(scratch.callNames, out.callNames);
    CopyExactly(scratch.variables, out.variables);
    CopyExactly(scratch.computedVariables, out.computedVariables);
    out.strings = QString(scratch.strings.constData(), scratch.strings.size());
    return out;
}
