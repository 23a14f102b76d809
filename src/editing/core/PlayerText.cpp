#include "editing/core/PlayerText.h"

#include "editing/core/LuaLexer.h"

#include <string_view>

// The module is read line by line with LuaLineReader: only names, strings, brackets, commas,
// dots and colons matter here, so no token list is kept.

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

// The reader's kind of a code token.
Tok KindOf(const LuaToken& t, QStringView name)
{
    switch (t.kind) {
    case LuaTok::Name: return lua::IsKeyword(name) ? Tok::Keyword : Tok::Name;
    case LuaTok::LParen:
    case LuaTok::LBracket:
    case LuaTok::LBrace: return Tok::Open;
    case LuaTok::RParen:
    case LuaTok::RBracket:
    case LuaTok::RBrace: return Tok::Close;
    case LuaTok::Comma: return Tok::Comma;
    case LuaTok::Dot: return Tok::Dot; // "." and ":" lead to a member; ".." and "..." do not
    case LuaTok::Colon: return Tok::Colon;
    default: return Tok::Other;
    }
}

} // namespace

std::vector<TextSpan> PlayerTextSpans(const QStringList& lines)
{
    std::vector<TextSpan> out;
    Reader reader(out);
    LuaLineState state;
    for (int li = 0; li < int(lines.size()); ++li) {
        const QStringView line = lines[li];
        LuaLineReader lexer(line, state);
        LuaPiece piece;
        while (lexer.Next(piece)) {
            if (piece.kind == LuaPiece::String) {
                reader.runs.push_back({li, piece.bodyFrom, piece.bodyTo - piece.bodyFrom});
                if (piece.ends) {
                    reader.Token(Tok::String);
                    reader.runs.clear();
                }
            } else if (piece.kind == LuaPiece::Code) {
                const LuaToken& t = piece.token;
                const QStringView text = line.sliced(t.column, t.length);
                const Tok kind = KindOf(t, text);
                if (kind == Tok::Open)
                    reader.SetBracket(text.front().unicode());
                reader.Token(kind, text);
            }
        }
        state = lexer.State();
    }
    return out;
}
