/*
 * Finds a text or a regular expression in the lines of a module and appends a hit for each match.
 * The constructor does the work that does not depend on the lines: it compiles the expression or
 * folds the text, or records why it cannot. Search reads that state without changing it and does
 * nothing once a refusal is set.
 */
#include "editing/core/ProjectSearch.h"

#include "editing/core/FindText.h"

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Folds one UTF-16 unit to one unit, so the length stays and a column in the folded copy is the
// same column in the line.
void FoldInto(QStringView text, QString& out)
{
    out.resize(text.size());
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    const char16_t* from = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = FoldLetter(from[i]);
}

} // namespace

ProjectSearch::ProjectSearch(const SearchRequest& request) : request_(request)
{
    if (request.text.isEmpty()) {
        refusal_ = QStringLiteral("Не задан текст для поиска");
        return;
    }
    if (request.regularExpression) {
        QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
        if (!request.matchCase)
            options |= QRegularExpression::CaseInsensitiveOption;
        expression_ = QRegularExpression(request.text, options);
        if (!expression_.isValid())
            refusal_ = QStringLiteral("Ошибка в регулярном выражении: %1").arg(expression_.errorString());
        else
            expression_.optimize();
        return;
    }
    if (!request.matchCase)
        FoldInto(request.text, folded_);
}

bool ProjectSearch::WholeWordAt(QStringView line, qsizetype at, qsizetype length) const
{
    if (!request_.wholeWord)
        return true;
    // The neighbours are read only inside the line, so a match at either end passes there. "cat"
    // in "cats" fails because "s" follows.
    return (at == 0 || !IsWordChar(line[at - 1])) && (at + length >= line.size() || !IsWordChar(line[at + length]));
}

void ProjectSearch::Search(const QStringList& lines, int module, std::vector<SearchHit>& hits) const
{
    if (!refusal_.isEmpty())
        return;
    // Kept outside the loop so that the lines share one buffer.
    QString folded;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QString& line = lines[l];
        if (request_.regularExpression) {
            for (QRegularExpressionMatchIterator it = expression_.globalMatch(line); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                // An expression such as "a*" also matches emptily between letters; those matches
                // are dropped here.
                if (match.capturedLength() > 0 && WholeWordAt(line, match.capturedStart(), match.capturedLength()))
                    hits.push_back({module, int(l), int(match.capturedStart()), int(match.capturedLength())});
            }
            continue;
        }
        QStringView haystack = line;
        QStringView needle = request_.text;
        if (!request_.matchCase) {
            if (line.size() < folded_.size())
                continue;
            FoldInto(line, folded);
            haystack = folded;
            needle = folded_;
        }
        for (qsizetype at = haystack.indexOf(needle); at >= 0;) {
            if (WholeWordAt(line, at, needle.size())) {
                hits.push_back({module, int(l), int(at), int(needle.size())});
                // An accepted match is stepped over whole: "aa" in "aaaa" hits columns 0 and 2. A
                // rejected one moves on by a single unit, since a whole word may start inside it.
                at = haystack.indexOf(needle, at + needle.size());
            } else {
                at = haystack.indexOf(needle, at + 1);
            }
        }
    }
}
