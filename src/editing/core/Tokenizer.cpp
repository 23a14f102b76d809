/*
 * Splits one line into tokens, pulled one at a time. Next skips blanks, picks the kind of token by
 * its first character and leaves at_ just past it; ReadQuoted takes over for quoted text and
 * character codes, decoding into decoded_. given_ remembers that a token has been returned, which
 * changes how blank literals are treated. TokenizeLine runs the reader to the end and gathers the
 * texts.
 */
#include "editing/core/Tokenizer.h"

namespace {

bool IsLatin(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The letters of Windows-1251's Russian alphabet: А to я, Ё and ё.
bool IsCyrillic(char16_t c)
{
    return (c >= u'\u0410' && c <= u'\u044F') || c == u'\u0401' || c == u'\u0451';
}

bool IsNameStart(char16_t c)
{
    return IsLatin(c) || IsCyrillic(c) || c == u'_';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Two spaces in a row do not count as blank here.
bool IsBlank(QStringView text)
{
    return text.isEmpty() || text == u" " || text == u"\t";
}

} // namespace

LineTokenizer::Step LineTokenizer::Next()
{
    const qsizetype n = line_.size();
    for (;;) {
        while (at_ < n) {
            // Blanks are the codes 1 to 32, which only ASCII characters have.
            const char16_t code = line_[at_].unicode();
            if (code < 1 || code > 32)
                break;
            ++at_;
        }
        if (at_ >= n)
            return Step::End;

        const qsizetype start = at_;
        const char16_t c = line_[at_].unicode();
        if (IsNameStart(c)) {
            ++at_;
            while (at_ < n) {
                const char16_t d = line_[at_].unicode();
                if (!IsNameStart(d) && !IsDigit(d))
                    break;
                ++at_;
            }
        } else if (IsDigit(c) || c == u'-') {
            // A minus opens this branch even after a name, so "a-1" gives "a" and "-1"; "1-2"
            // stays one token, as signs are also taken inside.
            ++at_;
            while (at_ < n && IsDigit(line_[at_].unicode()))
                ++at_;
            while (at_ < n) {
                const char16_t d = line_[at_].unicode();
                if (!IsDigit(d) && d != u'+' && d != u'-' && d != u'.' && d != u'E' && d != u'e')
                    break;
                ++at_;
            }
            if (at_ < n) {
                const char16_t d = line_[at_].unicode();
                // At most one such letter is taken: "12days" gives "12d" and then "ays".
                if (d == u'C' || d == u'D' || d == u'S' || d == u'c' || d == u'd' || d == u's')
                    ++at_;
            }
        } else if (c == u'$') {
            ++at_;
            while (at_ < n && IsHexDigit(line_[at_].unicode()))
                ++at_;
        } else if (c == u'\'' || c == u'#') {
            if (ReadQuoted(start) == Step::Unreadable)
                return Step::Unreadable;
            // Blank literals are dropped only until the first token: '' 'a' '' gives "a" and then
            // an empty text. at_ is already past the literal, so the loop moves on.
            if (!given_ && IsBlank(text_))
                continue;
            given_ = true;
            return Step::Token;
        } else {
            ++at_;
            // A character beyond the Basic Multilingual Plane is one character to the user.
            if (line_[start].isHighSurrogate() && at_ < n && line_[at_].isLowSurrogate())
                ++at_;
        }
        text_ = line_.mid(start, at_ - start);
        given_ = true;
        return Step::Token;
    }
}

// Quoted pieces and codes that touch make one token: 'ab'#33'c' reads as ab!c.
LineTokenizer::Step LineTokenizer::ReadQuoted(qsizetype start)
{
    const qsizetype n = line_.size();
    decoded_.clear();
    bool highCode = false;
    while (at_ < n) {
        const char16_t c = line_[at_].unicode();
        if (c == u'\'') {
            ++at_;
            for (;;) {
                // Without a closing quote the whole line is given up: TokenizeLine drops the
                // tokens it already has.
                if (at_ >= n)
                    return Step::Unreadable;
                if (line_[at_] == u'\'') {
                    if (at_ + 1 < n && line_[at_ + 1] == u'\'') {
                        // A doubled quote stands for one: 'it''s' reads as it's.
                        decoded_ += u'\'';
                        at_ += 2;
                        continue;
                    }
                    ++at_;
                    break;
                }
                decoded_ += line_[at_++];
            }
        } else if (c == u'#') {
            ++at_;
            int code = 0;
            while (at_ < n && IsDigit(line_[at_].unicode())) {
                // The cap also keeps the sum within int: the largest step is 65536 * 10 + 9 =
                // 655369.
                code = qMin(code * 10 + (line_[at_].unicode() - u'0'), 0x10000); // past 127 the value no longer matters
                ++at_;
            }
            if (code > 127)
                highCode = true;
            else
                decoded_ += QChar(code);
        } else {
            break;
        }
    }
    // One code above 127 turns the whole token back to its source text: 'a'#200 stays as written,
    // quotes included.
    text_ = highCode ? line_.mid(start, at_ - start) : QStringView(decoded_);
    return Step::Token;
}

std::optional<QStringList> TokenizeLine(QStringView line)
{
    QStringList tokens;
    LineTokenizer reader(line);
    for (;;) {
        switch (reader.Next()) {
        case LineTokenizer::Step::Token:
            // Copied at once, since the text may lie in decoded_, which the next quoted token
            // clears.
            tokens << reader.Text().toString();
            break;
        case LineTokenizer::Step::End:
            return tokens;
        case LineTokenizer::Step::Unreadable:
            return std::nullopt;
        }
    }
}
