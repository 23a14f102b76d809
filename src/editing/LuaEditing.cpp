/*
 * Reacts to an editor's notifications to match brackets, indent typed lines and keep fold ranges
 * current. An edit only marks cached state as stale and restarts a timer; the work follows later,
 * in the bracket refresh or the fold reading. Bracket matching and indenting read lines through a
 * lazily extended cache of line start states, so brackets and block words outside the code don't
 * count. Fold ranges are computed on a worker or directly, and both ways end in the same apply
 * step, guarded by a generation number.
 */
#include "editing/LuaEditing.h"

#include "editing/core/LuaBlocks.h"
#include "platform/CodeEditor.h"
#include "platform/core/Guard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {

// How long after the last edit the fold ranges are read again.
constexpr int kFoldPauseMs = 400;

} // namespace

LuaEditing::LuaEditing(CodeEditor& editor) : QObject(&editor), editor_(editor)
{
    foldTimer_ = new QTimer(this);
    foldTimer_->setSingleShot(true);
    foldTimer_->setInterval(kFoldPauseMs);
    connect(foldTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { ReadFoldsAside(); }); });
    // Scintilla raises this for styling and fold-level changes too, so only inserted or deleted
    // text counts as an edit. The handler runs in the middle of the modification, so it just
    // records what became stale.
    connect(&editor, qOverload<int, int, const char*, int, int, int, int, int, int, int>(&QsciScintillaBase::SCN_MODIFIED),
            this, [this](int position, int type, const char*, int, int, int, int, int, int, int) {
                if ((type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) != 0)
                    TextModified(position);
            });
    connect(&editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { RunGuarded([this] { RefreshBrackets(); }); });
    connect(&editor, &QsciScintillaBase::SCN_CHARADDED, this,
            [this](int character) { RunGuarded([&] { CharacterAdded(character); }); });
}

void LuaEditing::TextModified(int position)
{
    const int line = int(editor_.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    known_ = std::min(known_, line + 1);
    textChanged_ = true;
    // A worker still reading the text from before this edit now holds an old number, and its
    // result is dropped.
    ++foldGeneration_;
    foldTimer_->start();
}

QString LuaEditing::CodeLine(int line)
{
    if (std::size_t(line) >= starts_.size())
        starts_.resize(std::size_t(line) + 1);
    if (known_ == 0) {
        starts_[0] = {};
        known_ = 1;
    }
    QString code;
    for (; known_ <= line; ++known_)
        starts_[std::size_t(known_)] = BlankNonCode(editor_.Line(known_ - 1), starts_[std::size_t(known_) - 1], code);
    BlankNonCode(editor_.Line(line), starts_[std::size_t(line)], code);
    return code;
}

void LuaEditing::RefreshBrackets()
{
    const long caret = editor_.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // The notification also comes for scrolling and the like. An edit can change the match without
    // moving the caret, hence the second condition.
    if (caret == caretSeen_ && !textChanged_)
        return;
    caretSeen_ = caret;
    textChanged_ = false;
    const BracketAtCaret found = MatchBracket([this](int line) { return CodeLine(line); }, editor_.LinesCount(),
                                              {editor_.CaretY() - 1, editor_.CaretX() - 1});
    switch (found.state) {
    case BracketAtCaret::None: editor_.ClearBrackets(); break;
    case BracketAtCaret::Matched:
        editor_.ShowBrackets(found.bracket.line, found.bracket.column, found.match.line, found.match.column);
        break;
    case BracketAtCaret::Unmatched: editor_.ShowUnmatchedBracket(found.bracket.line, found.bracket.column); break;
    }
}

bool LuaEditing::GoToMatchingBracket()
{
    const BracketAtCaret found = MatchBracket([this](int line) { return CodeLine(line); }, editor_.LinesCount(),
                                              {editor_.CaretY() - 1, editor_.CaretX() - 1});
    if (found.state != BracketAtCaret::Matched)
        return false;
    // The caret goes to the same side of the match as it stood of the bracket.
    const bool before = found.bracket.column == editor_.CaretX() - 1;
    editor_.PlaceCaretAt(found.match.line, found.match.column + (before ? 0 : 1));
    return true;
}

void LuaEditing::CharacterAdded(int character)
{
    const int line = editor_.CaretY() - 1;
    const int step = editor_.tabWidth();
    if (character == '\n' || character == '\r') {
        // With Windows line ends the '\r' is followed by a '\n', and the indenting waits for that
        // one.
        if (line == 0 || (character == '\r' && editor_.eolMode() == QsciScintilla::EolWindows))
            return;
        int above = line - 1;
        // Enter pressed in front of a closing word leaves that word's indent alone. The line above
        // is judged by its code, so an opening word in a comment indents nothing.
        if (!IsBlockCloser(editor_.Line(line)) && OpensBlock(CodeLine(above))) {
            editor_.setIndentation(line, IndentOf(editor_.Line(above), step) + step);
            editor_.PlaceCaretAt(line, editor_.Line(line).size());
        }
        return;
    }
    const QString text = editor_.Line(line);
    // A closing word that goes on as a longer name ("endgame") was no closing word: the line
    // gets its indent back.
    if (dedented_.line == line && !IsBlockCloser(text)) {
        const QString now = text.trimmed();
        const qsizetype after = dedented_.word.size();
        const bool longerName = now.startsWith(dedented_.word) && now.size() > after
                                && (now[after].isLetterOrNumber() || now[after] == u'_');
        // After "end" went from indent 8 to 4, typing "g" gives "endg": it starts with the word
        // and a letter follows, so 8 comes back. A line already indented that far is left as it
        // is.
        if (longerName && IndentOf(text, step) < dedented_.indent) {
            editor_.setIndentation(line, dedented_.indent);
            editor_.PlaceCaretAt(line, editor_.Line(line).size());
        }
        dedented_ = {};
    }
    if (!QChar(char16_t(character)).isLetter())
        return;
    // CaretX counts from 1, so this holds only with the caret at the line's end; a word completed
    // in the middle of a line moves nothing.
    if (!IsBlockCloser(text) || editor_.CaretX() - 1 != text.size())
        return;
    int above = line - 1;
    while (above >= 0 && editor_.Line(above).trimmed().isEmpty())
        --above;
    if (above < 0)
        return;
    const int target = CloserIndent(editor_.Line(above), CodeLine(above), step, step);
    // A closing word only ever moves left. The first indent recorded for the line is kept, so a
    // later restore returns to where the line began.
    if (IndentOf(text, step) > target) {
        if (dedented_.line != line)
            dedented_ = {line, IndentOf(text, step), text.trimmed()};
        editor_.setIndentation(line, target);
        editor_.PlaceCaretAt(line, editor_.Line(line).size());
    }
}

void LuaEditing::ToggleComments()
{
    const auto [from, to] = editor_.SelectedLines();
    QStringList lines;
    for (int l = from; l <= to; ++l)
        lines << editor_.Line(l);
    const QStringList toggled = ToggleComment(lines);
    // Replacing the text with itself would still count as an edit.
    if (toggled == lines)
        return;
    editor_.SelectLines(from, to);
    editor_.SetSelText(toggled.join(u"\r\n"));
    editor_.SelectLines(from, to);
}

namespace {

std::vector<std::pair<int, int>> FoldRangesOf(const QStringList& lines)
{
    std::vector<std::pair<int, int>> ranges;
    for (const FoldRange& range : FoldRanges(lines, CodeLines(lines)))
        ranges.emplace_back(range.first, range.last);
    return ranges;
}

} // namespace

void LuaEditing::RefreshFolds()
{
    // This reading covers whatever the pending timer was waiting for, and the raised generation
    // discards a worker's result still on its way.
    foldTimer_->stop();
    ++foldGeneration_;
    ApplyFolds(FoldRangesOf(editor_.GetLines()));
}

void LuaEditing::ReadFoldsAside()
{
    // The text of a long module takes tens of milliseconds to read through: a worker reads it,
    // and only a result for the text as it still stands is applied.
    const int generation = ++foldGeneration_;
    // The worker only carries this pointer along. It is tested in the queued call on the
    // application's thread, where the editor may have been destroyed meanwhile.
    QPointer<LuaEditing> self(this);
    // One copy of the editor's bytes here; the lines are made on the worker.
    QThreadPool::globalInstance()->start([self, generation, text = editor_.Utf8Text()]() mutable {
        std::vector<std::pair<int, int>> ranges = FoldRangesOf(CodeEditor::LinesOfUtf8(text));
        QMetaObject::invokeMethod(
            qApp,
            [self = std::move(self), generation, ranges = std::move(ranges)]() mutable {
                if (self && self->foldGeneration_ == generation)
                    RunGuarded([&] { self->ApplyFolds(std::move(ranges)); });
            },
            Qt::QueuedConnection);
    });
}

void LuaEditing::ApplyFolds(std::vector<std::pair<int, int>> ranges)
{
    // Levels follow from the ranges and the number of lines alone.
    const int lines = editor_.LinesCount();
    if (ranges != applied_ || lines != appliedLines_) {
        editor_.SetFoldRanges(ranges);
        applied_ = std::move(ranges);
        appliedLines_ = lines;
    }
    // Folding waits until the ranges are set, since the lines name range starts, and happens once:
    // the list is emptied so that later readings don't fold again what was opened by hand.
    if (!toFold_.isEmpty()) {
        editor_.FoldLines(toFold_);
        toFold_.clear();
    }
    Q_EMIT FoldsRefreshed();
}

void LuaEditing::FoldWhenRead(const QList<int>& lines)
{
    // Replaces any lines still waiting; nothing folds until the next ApplyFolds.
    toFold_ = lines;
}
