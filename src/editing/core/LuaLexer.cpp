/*
 * Splits Lua 5.0 lines into tokens, strings and comments. ScanToken reads one token but only
 * reports where a comment or long string opens; LuaLexer and LuaLineReader then follow the
 * brackets with LongClose. LuaLexer walks a list of lines and keeps its place in line_ and at_,
 * while LuaLineReader sees a single line and passes on what is still open through LuaLineState.
 * Lines given to LuaLineReader must therefore go in order, each read to its end before State() is
 * taken.
 */
#include "editing/core/LuaLexer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

namespace lua {

// The vector loop runs while eight units remain; the plain loop finishes the rest, or does all the
// work without SSE2. Nothing at n or beyond is read.
qsizetype NextOf(const char16_t* s, qsizetype at, qsizetype n, char16_t a, char16_t b)
{
#if defined(__SSE2__)
    const __m128i x = _mm_set1_epi16(short(a)), y = _mm_set1_epi16(short(b));
    for (; at + 8 <= n; at += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        // The mask has two bits for each 16-bit unit, so the bit index is halved: a hit in unit 3
        // sets bits 6 and 7, the trailing zeros count 6, and the result is at + 3.
        if (const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, x), _mm_cmpeq_epi16(v, y))))
            return at + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    while (at < n && s[at] != a && s[at] != b)
        ++at;
    return at;
}

bool IsKeyword(QStringView name)
{
    static constexpr std::array<std::u16string_view, 21> kWords{
        u"and", u"break", u"do", u"else", u"elseif", u"end", u"false", u"for", u"function", u"if", u"in",
        u"local", u"nil", u"not", u"or", u"repeat", u"return", u"then", u"true", u"until", u"while"};
    if (name.size() < 2 || name.size() > 8)
        return false;
    const char16_t* s = reinterpret_cast<const char16_t*>(name.utf16());
    for (const std::u16string_view word : kWords)
        if (Spells(s, name.size(), word))
            return true;
    return false;
}

// For "[[a [[b]] c]]" with from 2 and depth 1, the inner "[[" raises depth to 2, the "]]" at 7
// lowers it to 1, and the one at 11 brings it to 0, so 11 is returned.
qsizetype LongClose(QStringView line, qsizetype from, int& depth)
{
    const char16_t* s = reinterpret_cast<const char16_t*>(line.utf16());
    const qsizetype n = line.size();
    for (qsizetype j = from;;) {
        j = NextOf(s, j, n, u'[', u']');
        // A bracket in the last unit cannot pair up, since a pair does not span lines; finding no
        // bracket gives j = n and ends here too.
        if (j + 1 >= n)
            return -1;
        // On "[]" or "][" only one unit is stepped over, as the second may begin a pair: in "[]]"
        // the step lands on the "]]".
        if (s[j + 1] != s[j]) {
            ++j;
            continue;
        }
        if (s[j] == u'[') {
            ++depth;
        } else if (--depth == 0) {
            return j;
        }
        j += 2;
    }
}

qsizetype QuotedEnd(const char16_t* s, qsizetype n, qsizetype at, LuaToken& t)
{
    return QuotedEnd(s, n, at + 1, s[at], t);
}

qsizetype QuotedEnd(const char16_t* s, qsizetype n, qsizetype from, char16_t quote, LuaToken& t)
{
    // The closing quote and any backslash before it are looked for many units at a time:
    // most of a module's text is in strings.
    qsizetype j = from;
    t.closed = false;
    t.escapes = false;
    t.longString = false;
    while (j < n) {
        j = NextOf(s, j, n, quote, u'\\');
        if (j >= n)
            break;
        if (s[j] == quote) {
            t.closed = true;
            ++j;
            break;
        }
        t.escapes = true;
        j += 2; // the escaped unit is stepped over, a quote too
    }
    // A backslash in the last unit takes j to n + 1, so the result is held to n.
    return std::min(j, n);
}

void AppendUnescaped(QStringView body, QString& out)
{
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = body[i];
        if (c != u'\\' || i + 1 >= n) {
            out += c;
            continue;
        }
        const char16_t e = body[++i].unicode();
        switch (e) {
        case u'a': out += QChar(7); break;
        case u'b': out += QChar(8); break;
        case u'f': out += QChar(12); break;
        case u'n': out += QChar(10); break;
        case u'r': out += QChar(13); break;
        case u't': out += QChar(9); break;
        case u'v': out += QChar(11); break;
        default:
            if (IsDigit(e)) {
                int value = e - u'0';
                // At most three digits are taken: \0659 gives 65, the letter A, and leaves the 9
                // as text.
                for (int digits = 1; digits < 3 && i + 1 < n && IsDigit(body[i + 1].unicode()); ++digits)
                    value = value * 10 + (body[++i].unicode() - u'0');
                out += QChar(char16_t(value));
            } else {
                out += QChar(e);
            }
        }
    }
}

qsizetype ScanToken(const char16_t* s, qsizetype n, qsizetype at, LuaToken& t, Scan& found)
{
    while (at < n && s[at] <= 32)
        ++at;
    if (at >= n) {
        found = Scan::End;
        return n;
    }
    found = Scan::Token;
    const char16_t c = s[at];
    const std::uint8_t k = c < 128 ? kClasses[c] : std::uint8_t(IsWideNameChar(c) ? kNameStart : kOther);
    const qsizetype start = at;
    t.column = int(start);
    switch (k) {
    case kNameStart:
        ++at;
        while (at < n && IsNameChar(s[at]))
            ++at;
        t.kind = LuaTok::Name;
        break;
    case kDigit:
    number:
        // Entered at a digit or at a dot before one, so the first unit needs no test. Letters,
        // digits and dots are then taken without checking that they form a valid number; the sign
        // goes with its e, which keeps 1e+5 one token.
        ++at;
        while (at < n) {
            const char16_t d = s[at];
            if ((d == u'e' || d == u'E') && at + 1 < n && (s[at + 1] == u'+' || s[at + 1] == u'-'))
                at += 2;
            else if (d == u'.' || (d < 128 && (kClasses[d] == kNameStart || kClasses[d] == kDigit)))
                ++at;
            else
                break;
        }
        t.kind = LuaTok::Other;
        break;
    case kQuote:
        at = QuotedEnd(s, n, at, t);
        t.kind = LuaTok::String;
        break;
    case kMinus:
        if (at + 1 < n && s[at + 1] == u'-') {
            // The position stays on the dashes, so the caller can look past them and tell a block
            // comment from a line comment.
            found = Scan::Comment;
            return at;
        }
        ++at;
        t.kind = LuaTok::Other;
        break;
    case kOpenBracket:
        if (LongOpens(s, n, at)) {
            found = Scan::LongBracket;
            return at;
        }
        ++at;
        t.kind = LuaTok::LBracket;
        break;
    case kDot:
        if (at + 1 < n && s[at + 1] == u'.') {
            if (at + 2 < n && s[at + 2] == u'.') {
                at += 3;
                t.kind = LuaTok::Other;
            } else {
                at += 2;
                t.kind = LuaTok::Concat;
            }
        } else if (at + 1 < n && IsDigit(s[at + 1])) {
            goto number;
        } else {
            ++at;
            t.kind = LuaTok::Dot;
        }
        break;
    case kEquals:
    case kTilde:
        if (at + 1 < n && s[at + 1] == u'=') {
            at += 2;
            t.kind = c == u'=' ? LuaTok::Eq : LuaTok::Ne;
        } else {
            ++at;
            t.kind = LuaTok::Other;
        }
        break;
    case kSingle:
        ++at;
        switch (c) {
        case u'(': t.kind = LuaTok::LParen; break;
        case u')': t.kind = LuaTok::RParen; break;
        case u']': t.kind = LuaTok::RBracket; break;
        case u'{': t.kind = LuaTok::LBrace; break;
        case u'}': t.kind = LuaTok::RBrace; break;
        case u',': t.kind = LuaTok::Comma; break;
        case u':': t.kind = LuaTok::Colon; break;
        default: t.kind = LuaTok::Semicolon; break;
        }
        break;
    default:
        ++at;
        if (QChar::isHighSurrogate(c) && at < n && QChar::isLowSurrogate(s[at]))
            ++at;
        t.kind = LuaTok::Other;
        break;
    }
    t.length = int(at - start);
    return at;
}

} // namespace lua

// Loops until a token turns up, since blank lines and comments give none. The token is reset on
// each pass, so nothing set while skipping a comment is left in it.
bool LuaLexer::Next(LuaToken& t)
{
    while (line_ < end_) {
        const QString& text = lines_.at(line_);
        const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        t = LuaToken{};
        t.line = line_;
        lua::Scan found;
        const qsizetype end = lua::ScanToken(s, n, at_, t, found);
        if (found == lua::Scan::Token) {
            at_ = end;
            return true;
        }
        if (found == lua::Scan::End) {
            ++line_;
            at_ = 0;
            continue;
        }
        const bool comment = found == lua::Scan::Comment;
        const qsizetype open = comment ? end + 2 : end;
        if (comment && !(open < n && s[open] == u'[' && lua::LongOpens(s, n, open))) {
            ++line_; // a line comment
            at_ = 0;
            continue;
        }
        // A long bracket: followed to its matching close, across lines.
        int depth = 1;
        int line = line_;
        qsizetype close = lua::LongClose(text, open + 2, depth);
        // An unclosed bracket runs to the last line of the range, end_ - 1, and close stays
        // negative.
        while (close < 0 && line + 1 < end_)
            close = lua::LongClose(lines_.at(++line), 0, depth);
        const int endLine = line;
        const int endColumn = close < 0 ? int(lines_.at(line).size()) : int(close);
        if (!comment) {
            t.kind = LuaTok::String;
            t.longString = true;
            t.column = int(open);
            t.endLine = endLine;
            t.endColumn = endColumn;
            // Only the part on the first line counts. In x = [[ab]] the string opens at 4 and
            // closes at 8, so the length is 10 - 4 = 6; when it is unclosed on that line, the
            // minimum keeps the length within the text.
            t.length = (endLine == line_ ? std::min<int>(endColumn + 2, int(n)) : int(n)) - int(open);
        }
        line_ = endLine;
        at_ = close < 0 ? lines_.at(line).size() : close + 2;
        if (!comment)
            return true;
    }
    return false;
}

// Judges the line alone, so the caller must already know that it does not start inside a string or
// comment. A blank line gives false.
bool IsLocationLine(QStringView line)
{
    for (const QChar c : line) {
        if (!c.isSpace())
            return c == u':';
    }
    return false;
}

// s_ points into the text behind the view, which must outlive the reader.
LuaLineReader::LuaLineReader(QStringView line, LuaLineState start)
    : line_(line), s_(reinterpret_cast<const char16_t*>(line.utf16())), n_(line.size()), state_(start)
{
}

void LuaLineReader::Long(LuaPiece& piece, qsizetype from, int depth, bool comment)
{
    piece.kind = comment ? LuaPiece::Comment : LuaPiece::String;
    piece.bodyFrom = int(from);
    const qsizetype close = lua::LongClose(line_, from, depth);
    if (close < 0) {
        piece.ends = false;
        piece.to = piece.bodyTo = int(n_);
        // LongClose has updated depth to the brackets still open, so the next line resumes at that
        // level: after "[[a [[b" it is 2.
        state_ = {depth, comment, 0};
    } else {
        piece.bodyTo = int(close);
        piece.to = int(close + 2);
        state_ = {};
    }
    at_ = piece.to;
}

void LuaLineReader::Quoted(LuaPiece& piece, qsizetype from, qsizetype end, const LuaToken& t, char16_t quote)
{
    piece.kind = LuaPiece::String;
    piece.bodyFrom = int(from);
    piece.to = int(end);
    piece.bodyTo = int(t.closed ? end - 1 : end);
    state_ = {};
    if (!t.closed && t.escapes) {
        // Carried on when the backslashes that end the line do not pair up.
        qsizetype k = n_;
        while (k > from && s_[k - 1] == u'\\')
            --k;
        // Backslashes pair up from the left, so an odd run leaves one that escapes the line break.
        // One at the end carries the string on; two are an escaped backslash, and the string ends
        // here.
        if ((n_ - k) % 2 == 1) {
            piece.ends = false;
            state_.quote = quote;
        }
    }
    at_ = end;
}

bool LuaLineReader::Next(LuaPiece& piece)
{
    piece = LuaPiece{};
    // The state carried in matters only for the first piece, and comes before the location test
    // because a leading ":" inside an open string or comment is just text. Long and Quoted replace
    // state_, so a piece that closes leaves nothing open for the next line.
    if (!started_) {
        started_ = true;
        if (state_.longDepth > 0) {
            Long(piece, 0, state_.longDepth, state_.longComment);
            return true;
        }
        if (state_.quote != 0) {
            LuaToken t;
            Quoted(piece, 0, lua::QuotedEnd(s_, n_, 0, state_.quote, t), t, state_.quote);
            return true;
        }
        if (IsLocationLine(line_)) {
            piece.kind = LuaPiece::Location;
            piece.to = int(n_);
            at_ = n_;
            return true;
        }
    }
    lua::Scan found;
    const qsizetype end = lua::ScanToken(s_, n_, at_, piece.token, found);
    // For a comment or long string, end is where it opens; for a token it lies past the last unit,
    // so from is set again below.
    piece.from = int(end);
    switch (found) {
    case lua::Scan::End:
        at_ = n_;
        return false;
    case lua::Scan::Comment:
        if (end + 3 < n_ && s_[end + 2] == u'[' && s_[end + 3] == u'[') {
            Long(piece, end + 4, 1, true);
        } else {
            piece.kind = LuaPiece::Comment;
            piece.to = int(n_);
            at_ = n_;
        }
        return true;
    case lua::Scan::LongBracket:
        Long(piece, end + 2, 1, false);
        return true;
    case lua::Scan::Token:
        break;
    }
    piece.from = piece.token.column;
    if (piece.token.kind == LuaTok::String) {
        Quoted(piece, piece.from + 1, end, piece.token, s_[piece.from]);
        return true;
    }
    piece.to = int(end);
    at_ = end;
    return true;
}
