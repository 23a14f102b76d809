/*
 * Turns the workspace's interpreter pattern into a program with arguments and starts the current
 * project's main file with it. RunProject saves first, then checks the project, has the pattern
 * split and expanded, and passes the result to the frame's starter; once there is a project,
 * whatever stops the run is told in the status line. AskInterpreter stores the pattern unchecked,
 * so a mistake in it comes to light at the next run.
 */
#include "state/Interpreter.h"

#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "workspace/Frame.h"
#include "workspace/ProjectFile.h"
#include "workspace/ProjectFiles.h"
#include "workspace/ProjectFolder.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QTreeWidgetItem>
#include <optional>

namespace {

// `quoted` is set by a quote anywhere in the word, so that an explicit "" can be told from a word
// that expansion left empty.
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
    // Quotes may open in mid-word, and closing them does not end the word: a"b c"d is the single
    // word ab cd.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (inQuotes) {
            if (c != u'"') {
                word.text += c;
            } else if (i + 1 < pattern.size() && pattern[i + 1] == u'"') {
                word.text += u'"';
                // Steps over the second quote of the pair, which would otherwise close the run.
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (IsBlank(c)) {
            // Just the first blank after a word stores it, so leading and repeated blanks add no
            // empty words.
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
    // The last word has no blank after it to store it.
    if (inWord)
        words << word;
    return words;
}

} // namespace

InterpreterCommand InterpreterCommandFor(const QString& pattern, const QString& mainFile)
{
    InterpreterCommand command;
    const std::optional<QList<Word>> words = SplitPattern(pattern);
    if (!words) {
        command.error = QStringLiteral("В команде интерпретатора не закрыта кавычка.");
        return command;
    }
    // Counted over the whole pattern, not word by word.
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
            // A null character stands for a percent sign at the very end; it falls through to the
            // error, which then quotes one character instead of two.
            const QChar next = i + 1 < in.size() ? in[i + 1] : QChar();
            if (next == u'%') {
                out += u'%';
            } else if (next == u's') {
                if (++placeholders > 2) {
                    command.error = QStringLiteral("В команде интерпретатора больше двух \"%s\".");
                    return command;
                }
                // The inserted path is not scanned again, so percent signs in it stay as they are.
                if (placeholders == 1)
                    out += mainFile;
            } else {
                command.error = QStringLiteral("В команде интерпретатора недопустимо \"%1\": годятся только "
                                               "\"%s\" (путь к главному файлу) и \"%%\" (знак процента).")
                                    .arg(in.mid(i, next.isNull() ? 1 : 2));
                return command;
            }
            // Skips the pair's second character: %%s gives a literal %s, with no path put in.
            ++i;
        }
        if (!out.isEmpty() || word.quoted)
            expanded << out;
    }
    // A pattern starting with "" keeps an empty first word, hence the second test.
    if (expanded.isEmpty() || expanded.front().isEmpty()) {
        command.error = QStringLiteral("Путь к интерпретатору не задан: \"Настройки\" → \"Путь к интерпретатору\".");
        return command;
    }
    command.program = expanded.takeFirst();
    command.arguments = expanded;
    return command;
}

void RunProject(IFrame& frame)
{
    SaveProjectCommand(frame, false); // the run goes on whatever the save did: the old files are there
    const project* p = frame.workspace().Current();
    if (!p)
        return;
    if (p->filename.isEmpty()) {
        frame.ShowStatus(QStringLiteral("Проект не запущен: он ещё не сохранён ни разу."));
        return;
    }
    // Must come before child(0) below, which is null for a node without children.
    if (p->mainNode->childCount() == 0) {
        frame.ShowStatus(QStringLiteral("Проект не запущен: в нём нет главного файла."));
        return;
    }
    const QString folder = WithTrailingSeparator(QFileInfo(p->filename).absolutePath());
    const QString mainFile = FileSystemPath(folder, p->mainNode->child(0)->text(0));
    const InterpreterCommand command = InterpreterCommandFor(frame.workspace().interpreter, mainFile);
    if (!command.error.isEmpty()) {
        frame.ShowStatus(QStringLiteral("Проект не запущен. ") + command.error);
        return;
    }
    QString error;
    if (!frame.starter().StartDetached(command.program, command.arguments, &error)) {
        // Both markers are filled in one pass, so a "%2" within the program's path is not
        // replaced.
        frame.ShowStatus(QStringLiteral("Интерпретатор \"%1\" не запущен: %2").arg(command.program, error));
        return;
    }
    frame.ShowStatus(QStringLiteral("Главный файл [") + mainFile + QStringLiteral("] проекта [") + p->title
                     + QStringLiteral("] был запушен в интерпретаторе"));
}

void AskInterpreter(IFrame& frame)
{
    Workspace& ws = frame.workspace();
    const std::optional<QString> pattern =
        frame.prompter().QueryText(frame.FrameWidget(), QStringLiteral("Ксалта IDE"),
                                   QStringLiteral("Введите путь к интерпретатору \"Ксалта\""), ws.interpreter);
    // Without an answer the old pattern stays; an empty answer is stored, and the next run reports
    // the path as not set.
    if (pattern)
        ws.interpreter = *pattern;
}
