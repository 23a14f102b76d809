#include "editing/core/PlayerText.h"

#include <QChar>

#include <array>
#include <string_view>

// A small scan of its own over the module's tokens: only names, strings, brackets, commas,
// dots and colons matter to it, so it keeps no token list and reads each line once.

namespace {

enum class Tok : std::uint8_t { Name, Keyword, String, Open, Close, Comma, Dot, Colon, Other };

// The calls whose literals the player reads, and which of their arguments.
enum class Call : std::uint8_t { None, Print, Button, Input };

bool TakesArgument(Call call, int argument)
{
    switch (call) {
    case Call::Print: return true;
    case Call::Button: return argument == 1;
    case Call::Input: return argument == 0 || argument == 1;
    case Call::None: return false;
    }
    return false;
}

bool Is(QStringView name, std::u16string_view word)
{
    return name.size() == qsizetype(word.size()) && std::equal(word.begin(), word.end(), reinterpret_cast<const char16_t*>(name.utf16()));
}

Call CallOf(QStringView name)
{
    if (Is(name, u"p") || Is(name, u"pln"))
        return Call::Print;
    if (Is(name, u"btn") || Is(name, u"btnl"))
        return Call::Button;
    if (Is(name, u"input"))
        return Call::Input;
    return Call::None;
}

// Lua 5.0's reserved words: a literal after one of them ("x and 'a' or 'b'") is a value, not
// the argument of a call written without brackets.
bool IsKeyword(QStringView name)
{
    static constexpr std::u16string_view kWords[] = {u"and",   u"break", u"do",     u"else", u"elseif", u"end",
                                                     u"false", u"for",   u"function", u"if", u"in",     u"local",
                                                     u"nil",   u"not",   u"or",     u"repeat", u"return", u"then",
                                                     u"true",  u"until", u"while"};
    for (std::u16string_view word : kWords)
        if (Is(name, word))
            return true;
    return false;
}

bool IsNameStart(char16_t c)
{
    if (c < 128)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    return !QChar::isSurrogate(c) && QChar::isLetter(c);
}

bool IsNamePart(char16_t c)
{
    if (c < 128)
        return IsNameStart(c) || (c >= u'0' && c <= u'9');
    return !QChar::isSurrogate(c) && QChar::isLetterOrNumber(c);
}

// The reading of the tokens: which literals are player text.
class Reader {
public:
    explicit Reader(std::vector<TextSpan>& out) : out_(out) {}

    void Token(Tok kind, QStringView name = {})
    {
        if (kind == Tok::String) {
            String();
            return;
        }
        if (pending_ != Call::None) {
            if (kind == Tok::Open && bracket_ == u'(')
                frames_.push_back({pending_, depth_ + 1, 0});
            pending_ = Call::None;
        }
        switch (kind) {
        case Tok::Name:
            if (previous_ != Tok::Dot && previous_ != Tok::Colon && !afterFunction_)
                pending_ = CallOf(name);
            break;
        case Tok::Open: ++depth_; break;
        case Tok::Close:
            if (depth_ > 0)
                --depth_;
            while (!frames_.empty() && frames_.back().depth > depth_)
                frames_.pop_back();
            break;
        case Tok::Comma:
            if (!frames_.empty() && frames_.back().depth == depth_)
                ++frames_.back().argument;
            break;
        default: break;
        }
        afterFunction_ = kind == Tok::Keyword && Is(name, u"function");
        previous_ = kind;
    }

    // The bracket of the Open token given next.
    void SetBracket(char16_t bracket) { bracket_ = bracket; }
    // The runs of the string token given next.
    std::vector<TextSpan> runs;

private:
    struct Frame {
        Call call;
        int depth;    // the depth inside its "("
        int argument; // the argument being read
    };

    void String()
    {
        bool take = false;
        if (pending_ != Call::None) {
            take = TakesArgument(pending_, 0); // p 'x': the one argument
            pending_ = Call::None;
        } else if (!frames_.empty() && frames_.back().depth == depth_) {
            // Not the argument of a call written without brackets (f'x', t.f[[x]]).
            const bool called = previous_ == Tok::Name || previous_ == Tok::Close || previous_ == Tok::String;
            take = !called && TakesArgument(frames_.back().call, frames_.back().argument);
        }
        if (take)
            for (const TextSpan& run : runs)
                if (run.length > 0)
                    out_.push_back(run);
        previous_ = Tok::String;
        afterFunction_ = false;
    }

    std::vector<TextSpan>& out_;
    std::vector<Frame> frames_;
    Call pending_ = Call::None; // a name of a call that the next token may open
    Tok previous_ = Tok::Other;
    bool afterFunction_ = false;
    int depth_ = 0;
    char16_t bracket_ = u'(';
};

bool IsLocationLine(QStringView line)
{
    for (const QChar c : line) {
        if (c.isSpace())
            continue;
        return c == u':';
    }
    return false;
}

} // namespace

std::vector<TextSpan> PlayerTextSpans(const QStringList& lines)
{
    std::vector<TextSpan> out;
    Reader reader(out);
    // A long bracket open across lines: a string (its runs gathered) or a comment.
    enum class Long : std::uint8_t { None, String, Comment } open = Long::None;
    int longDepth = 0;

    for (int li = 0; li < int(lines.size()); ++li) {
        const QString& line = lines[li];
        if (IsLocationLine(line))
            continue;
        const auto* s = reinterpret_cast<const char16_t*>(line.utf16());
        const int n = int(line.size());
        int at = 0;
        // Reads a long bracket's body from `at`; true when it closed on this line.
        const auto readLong = [&]() {
            const int from = at;
            while (at < n) {
                if (s[at] == u'[' && at + 1 < n && s[at + 1] == u'[') {
                    ++longDepth;
                    at += 2;
                } else if (s[at] == u']' && at + 1 < n && s[at + 1] == u']') {
                    if (--longDepth == 0) {
                        if (open == Long::String)
                            reader.runs.push_back({li, from, at - from});
                        at += 2;
                        return true;
                    }
                    at += 2;
                } else {
                    ++at;
                }
            }
            if (open == Long::String)
                reader.runs.push_back({li, from, n - from});
            return false;
        };
        const auto closeLong = [&] {
            if (open == Long::String)
                reader.Token(Tok::String);
            reader.runs.clear();
            open = Long::None;
        };
        if (open != Long::None) {
            if (!readLong())
                continue;
            closeLong();
        }
        while (at < n) {
            const char16_t c = s[at];
            if (c <= u' ') {
                ++at;
            } else if (c == u'-' && at + 1 < n && s[at + 1] == u'-') {
                if (at + 3 < n && s[at + 2] == u'[' && s[at + 3] == u'[') {
                    at += 4;
                    open = Long::Comment;
                    longDepth = 1;
                    if (!readLong())
                        break;
                    closeLong();
                } else {
                    break; // to the line's end
                }
            } else if (c == u'[' && at + 1 < n && s[at + 1] == u'[') {
                at += 2;
                open = Long::String;
                longDepth = 1;
                if (!readLong())
                    break;
                closeLong();
            } else if (c == u'\'' || c == u'"') {
                const int from = ++at;
                while (at < n && s[at] != c)
                    at += s[at] == u'\\' ? 2 : 1;
                at = std::min(at, n);
                reader.runs.assign(1, TextSpan{li, from, at - from});
                reader.Token(Tok::String);
                reader.runs.clear();
                if (at < n)
                    ++at; // the closing quote
            } else if (IsNameStart(c)) {
                const int from = at;
                while (at < n && IsNamePart(s[at]))
                    ++at;
                const QStringView name(s + from, at - from);
                reader.Token(IsKeyword(name) ? Tok::Keyword : Tok::Name, name);
            } else if (c >= u'0' && c <= u'9') {
                while (at < n && (IsNamePart(s[at]) || (s[at] == u'.' && !(at + 1 < n && s[at + 1] == u'.'))))
                    ++at;
                reader.Token(Tok::Other);
            } else if (c == u'(' || c == u'{' || c == u'[') {
                reader.SetBracket(c);
                reader.Token(Tok::Open);
                ++at;
            } else if (c == u')' || c == u'}' || c == u']') {
                reader.Token(Tok::Close);
                ++at;
            } else if (c == u',') {
                reader.Token(Tok::Comma);
                ++at;
            } else if (c == u'.') {
                int dots = 1;
                while (at + dots < n && s[at + dots] == u'.')
                    ++dots;
                // ".." joins values; "." and ":" lead to a member, "..." is the varargs.
                reader.Token(dots == 1 ? Tok::Dot : Tok::Other);
                at += dots;
            } else if (c == u':') {
                reader.Token(Tok::Colon);
                ++at;
            } else {
                reader.Token(Tok::Other);
                ++at;
            }
        }
    }
    return out;
}
