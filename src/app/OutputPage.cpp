/*
 * Shows what a started game prints and turns its lines into links to the project's modules.
 * BeginRun empties the page and hands out a Run, whose Output and Finished calls write through
 * Append for as long as its generation equals the page's. A double click goes the other way: the
 * clicked line's text is parsed for a file and line, matched against the module names of the
 * project that was run, and opened through the frame.
 */
#include "app/OutputPage.h"

#include "editing/PlaceListWindow.h"
#include "platform/core/Guard.h"
#include "platform/Pictures.h"
#include "state/core/Interpreter.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"
#include "platform/core/MessageText.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QTextBlock>

namespace {

const QColor kPlain(Qt::black);
const QColor kError(0xB0, 0x10, 0x10);
const QColor kNote(0x60, 0x60, 0x60);

} // namespace

// What one run tells, passed on while it is the page's current run.
class OutputPage::Run final : public ProgramWatch {
public:
    Run(OutputPage& page, int generation) : page_(page), generation_(generation) {}
    void Output(const QString& text, bool errorStream) override
    {
        // A Run made as generation 1 falls silent once a second BeginRun raises the page's count
        // to 2, so late output can't mix into the new run's text.
        if (generation_ == page_.generation_)
            page_.Append(text, errorStream ? kError : kPlain);
    }
    void Finished(int exitCode, bool bySignal) override
    {
        if (generation_ != page_.generation_)
            return;
        // Output may stop in mid-line; without this break the closing note would be glued to the
        // game's last words.
        if (!page_.toPlainText().isEmpty() && !page_.toPlainText().endsWith(u'\n'))
            page_.Append(QStringLiteral("\n"), kPlain);
        // When bySignal is set, exitCode carries the signal's number.
        page_.Append(bySignal ? QStringLiteral("Игра прервана сигналом %1.\n").arg(exitCode)
                              : QStringLiteral("Игра завершилась с кодом %1.\n").arg(exitCode),
                     kNote);
    }

private:
    OutputPage& page_;
    int generation_;
};

OutputPage::OutputPage(IFrame& frame, QWidget* parent) : QPlainTextEdit(parent), frame_(frame)
{
    setObjectName(QStringLiteral("outputPage"));
    setWindowIcon(CommandPicture(2));
    setReadOnly(true);
    // With undo on, the document would also keep a history of every appended piece.
    setUndoRedoEnabled(false);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

OutputPage::~OutputPage() = default;

ProgramWatch& OutputPage::BeginRun(int projectNumber, const QString& commandLine, const QString& folder)
{
    // Raised before the Run is made, so that the new Run carries the current number and all
    // earlier ones are stale.
    ++generation_;
    projectNumber_ = projectNumber;
    clear();
    Append(QStringLiteral("Запуск: %1\nПапка: %2\n").arg(commandLine, folder), kNote);
    runs_.push_back(std::make_unique<Run>(*this, generation_));
    return *runs_.back();
}

void OutputPage::StartFailed(const QString& reason)
{
    Append(QStringLiteral("Игра не запущена: %1\n").arg(reason), kError);
}

void OutputPage::Append(const QString& text, const QColor& colour)
{
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    end.insertText(text, format);
    // The newest output shows unless the user scrolled up to read.
    if (!textCursor().hasSelection())
        setTextCursor(end);
}

bool OutputPage::OpenPlaceOfLine(int line)
{
    const std::optional<OutputPlace> place = PlaceInOutputLine(document()->findBlockByNumber(line).text());
    const Workspace& ws = frame_.workspace();
    // The project may have been closed since its run, while its lines still stand on the page.
    if (!place || !ws.ProjectExists(projectNumber_))
        return false;
    // The module whose name (folders and all) the written path ends with; the longest wins.
    QString path = place->file;
    path.replace(u'\\', u'/');
    QString module;
    for (const TextName& text : ws.texts.Texts(projectNumber_)) {
        QString name = text.name;
        name.replace(u'\\', u'/');
        // The slash before the name keeps "ab.txt" from matching a module "b.txt". For
        // "/game/a/b.txt", modules "b.txt" (5 characters) and "a/b.txt" (7) both match, and the
        // longer is taken whichever comes first.
        if ((path == name || path.endsWith(u'/' + name)) && name.size() > module.size())
            module = text.name;
    }
    if (module.isEmpty()) {
        frame_.ShowStatus(QStringLiteral("Файла %1 нет в проекте").arg(Quoted(place->file)));
        return false;
    }
    // Written line numbers start at 1 and OpenPlace is given one less: 12 goes in as 11.
    return OpenPlace(frame_, projectNumber_, module, place->line - 1);
}

void OutputPage::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    const int line = cursorForPosition(event->position().toPoint()).blockNumber();
    RunGuarded([this, line] { OpenPlaceOfLine(line); });
}
