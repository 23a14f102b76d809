#include "state/core/Interpreter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace {

struct Word {
    QString text;
    bool quoted = false;
};

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The pattern's words by the quoting rules, or nothing when a quote is left open.
std::optional<QList<Word>> SplitPattern(const QString& pattern)
{
    QList<Word> words;
    Word word;
    bool inWord = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (inQuotes) {
            if (c != u'"') {
                word.text += c;
            } else if (i + 1 < pattern.size() && pattern[i + 1] == u'"') {
                word.text += u'"';
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (IsBlank(c)) {
            if (inWord)
                words << std::exchange(word, Word());
            inWord = false;
        } else {
            inWord = true;
            if (c == u'"')
                inQuotes = word.quoted = true;
            else
                word.text += c;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

// Whether the text names a program file as it stands: an absolute path of an existing file (a
// link to one counts).
bool NamesProgramFile(const QString& text)
{
    const QFileInfo file(text);
    return !text.isEmpty() && file.isAbsolute() && file.isFile();
}

} // namespace

InterpreterCommand InterpreterCommandFor(const QString& pattern, const QString& mainFile)
{
    InterpreterCommand command;
    // A path typed as it is, blanks and all ("/opt/my games/ksalta", "C:\Program Files\...").
    const QString whole = pattern.trimmed();
    if (NamesProgramFile(whole)) {
        command.program = whole;
        command.arguments = QStringList{mainFile};
        return command;
    }
    const std::optional<QList<Word>> words = SplitPattern(pattern);
    if (!words) {
        command.error = QStringLiteral("В команде интерпретатора не закрыта кавычка.");
        return command;
    }
    int placeholders = 0;
    QStringList expanded;
    for (const Word& word : *words) {
        QString out;
        const QString& in = word.text;
        for (qsizetype i = 0; i < in.size(); ++i) {
            if (in[i] != u'%') {
                out += in[i];
                continue;
            }
            const QChar next = i + 1 < in.size() ? in[i + 1] : QChar();
            if (next == u'%') {
                out += u'%';
            } else if (next == u's') {
                if (++placeholders > 2) {
                    command.error = QStringLiteral("В команде интерпретатора больше двух \"%s\".");
                    return command;
                }
                if (placeholders == 1)
                    out += mainFile;
            } else {
                command.error = QStringLiteral("В команде интерпретатора недопустимо \"%1\": годятся только "
                                               "\"%s\" (путь к главному файлу) и \"%%\" (знак процента).")
                                    .arg(in.mid(i, next.isNull() ? 1 : 2));
                return command;
            }
            ++i;
        }
        if (!out.isEmpty() || word.quoted)
            expanded << out;
    }
    if (expanded.isEmpty() || expanded.front().isEmpty()) {
        command.error = QStringLiteral("Путь к интерпретатору не задан: \"Настройки\" → \"Путь к интерпретатору\".");
        return command;
    }
    command.program = expanded.takeFirst();
    command.arguments = expanded;
    // Without a place for it, the main file comes last.
    if (placeholders == 0)
        command.arguments << mainFile;
    return command;
}

QString InterpreterPrompt()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Введите путь к интерпретатору (например: \"C:\\Program Files\\Ksalta\\ksalta.exe\" \"%s\")");
#else
    return QStringLiteral("Введите путь к интерпретатору (например: /opt/ksalta/ksalta \"%s\")");
#endif
}

QString CommandLineText(const QString& program, const QStringList& arguments)
{
    QStringList words;
    for (const QString& word : QStringList{program} + arguments) {
        const bool plain = !word.isEmpty() && !word.contains(u' ') && !word.contains(u'\t') && !word.contains(u'"');
        words << (plain ? word : u'"' + QString(word).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"');
    }
    return words.join(u' ');
}

std::optional<OutputPlace> PlaceInOutputLine(const QString& line)
{
    // A file name with an extension (no blanks, colons, quotes or brackets: a path with blanks
    // gives its tail, which still ends in the module's name), a colon, digits, a colon.
    static const QRegularExpression place(QStringLiteral(R"((?:^|[\s:])([^\s:"'\[\]]+\.\w+):(\d+):)"));
    const QRegularExpressionMatch match = place.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int number = match.captured(2).toInt(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return OutputPlace{match.captured(1).trimmed(), number};
}
