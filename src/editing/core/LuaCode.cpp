#include "editing/core/LuaCode.h"

namespace {

// From `from` on inside long brackets `depth` deep: past the "]]" closing the outermost, or -1
// when the line ends first (`depth` then says how many stay open).
qsizetype LongEnd(QStringView line, qsizetype from, int& depth)
{
    const qsizetype n = line.size();
    for (qsizetype j = from; j + 1 < n; ++j) {
        if (line[j] == u'[' && line[j + 1] == u'[') {
            ++depth;
            ++j;
        } else if (line[j] == u']' && line[j + 1] == u']') {
            ++j;
            if (--depth == 0)
                return j + 1;
        }
    }
    return -1;
}

// From `from` inside a string quoted by `quote`: past its closing quote, or -1 at the line's
// end; `carried` says whether a backslash at the end carries it to the next line.
qsizetype QuotedEnd(QStringView line, qsizetype from, char16_t quote, bool& carried)
{
    carried = false;
    const qsizetype n = line.size();
    for (qsizetype j = from; j < n; ++j) {
        if (line[j] == u'\\') {
            if (j + 1 == n) {
                carried = true;
                return -1;
            }
            ++j;
        } else if (line[j] == quote) {
            return j + 1;
        }
    }
    return -1;
}

} // namespace

bool IsLocationLine(QStringView line)
{
    return line.startsWith(u':');
}

LuaLineState BlankNonCode(QStringView line, LuaLineState state, QString& code)
{
    code = line.toString();
    const qsizetype n = line.size();
    const auto blank = [&code](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            code[k] = u' ';
    };
    qsizetype i = 0;
    if (state.longDepth > 0) {
        const qsizetype end = LongEnd(line, 0, state.longDepth);
        if (end < 0) {
            blank(0, n);
            return state;
        }
        blank(0, end);
        state = {};
        i = end;
    } else if (state.quote != 0) {
        bool carried = false;
        const qsizetype end = QuotedEnd(line, 0, state.quote, carried);
        if (end < 0) {
            blank(0, n);
            if (!carried)
                state = {};
            return state;
        }
        blank(0, end);
        state = {};
        i = end;
    } else if (IsLocationLine(line)) {
        blank(0, n);
        return state;
    }
    while (i < n) {
        const char16_t c = line[i].unicode();
        if (c == u'\'' || c == u'"') {
            bool carried = false;
            const qsizetype end = QuotedEnd(line, i + 1, c, carried);
            if (end < 0) {
                blank(i, n);
                if (carried)
                    state.quote = c;
                return state;
            }
            blank(i, end);
            i = end;
        } else if (c == u'[' && i + 1 < n && line[i + 1] == u'[') {
            int depth = 1;
            const qsizetype end = LongEnd(line, i + 2, depth);
            if (end < 0) {
                blank(i, n);
                return {depth, false, 0};
            }
            blank(i, end);
            i = end;
        } else if (c == u'-' && i + 1 < n && line[i + 1] == u'-') {
            if (i + 3 < n && line[i + 2] == u'[' && line[i + 3] == u'[') {
                int depth = 1;
                const qsizetype end = LongEnd(line, i + 4, depth);
                if (end < 0) {
                    blank(i, n);
                    return {depth, true, 0};
                }
                blank(i, end);
                i = end;
            } else {
                blank(i, n);
                return state;
            }
        } else {
            ++i;
        }
    }
    return state;
}

QStringList CodeLines(const QStringList& lines)
{
    QStringList code;
    code.reserve(lines.size());
    LuaLineState state;
    QString blanked;
    for (const QString& line : lines) {
        state = BlankNonCode(line, state, blanked);
        code << blanked;
    }
    return code;
}
