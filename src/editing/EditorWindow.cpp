#include "editing/EditorWindow.h"

#include "editing/Highlighter.h"
#include "editing/FoldKeeper.h"
#include "editing/FunctionListModel.h"
#include "editing/IFindReplace.h"
#include "editing/core/PlayerTextReading.h"
#include "editing/LuaEditing.h"
#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"
#include "editing/OutlineRefresh.h"
#include "editing/SearchColumn.h"
#include "platform/core/Guard.h"
#include "platform/Pictures.h"
#include "platform/Prompter.h"
#include "platform/CodeEditor.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QCloseEvent>
#include <functional>
#include <memory>
#include <QTimer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QVBoxLayout>

EditorWindow::EditorWindow(IFrame& frame) : frame_(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(627, 447);
    setWindowIcon(TreePicture(picFile));

    QVBoxLayout* column = SearchColumn(this, searchLabel);
    QWidget* body = column->parentWidget();

    searchPanel = new QWidget(body);
    searchPanel->setFixedHeight(23);
    auto* row = new QHBoxLayout(searchPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    searchBar = new QLineEdit(searchPanel);
    searchBar->setClearButtonEnabled(true);
    functionList = new QComboBox(searchPanel);
    functionList->setFixedWidth(171);
    // The width is fixed: the list never measures its entries, which at 25,000 locations cost
    // more than the rest of opening the module.
    functionList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    functionList->setMinimumContentsLength(1);
    // Set only where the style's own size differs: setting it makes the list's popup now,
    // which most windows never open.
    if (functionList->iconSize() != QSize(16, 16))
        functionList->setIconSize(QSize(16, 16));
    functionList->setModel(new FunctionListModel(functionList));
    row->addWidget(searchBar, 1);
    row->addWidget(functionList);
    column->addWidget(searchPanel);

    editor = new CodeEditor(body);
    new Highlighter(*editor, frame.names()); // the editor owns its colouring
    lua = new LuaEditing(*editor);
    column->addWidget(editor, 1);
    setWidget(body);
    setFocusProxy(editor);

    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                    RunGuarded([this] { activated(); });
            });
    connect(editor, &CodeEditor::Change, this, Guard(this, &EditorWindow::textEdited));
    // Text set by the program (not typed) changes the document too, without an edit mark.
    connect(editor, &QsciScintilla::textChanged, this, [this] { ++documentChanges_; });
    connect(editor, &CodeEditor::LinesEdited, this, [this](int line, int linesAdded) {
        if (line < 0)
            editedSinceMarks_.whole = true;
        else
            editedSinceMarks_.Note(line, linesAdded);
    });
    // The editor's save point is where the text was loaded or last saved: reaching it again by
    // undo means the text is what its file holds, unless it was not to begin with.
    connect(editor, &QsciScintilla::modificationChanged, this, [this](bool differs) {
        modified = differs || differsFromFile_;
        setWindowModified(modified);
    });
    connect(editor, &CodeEditor::KeyUp, this,
            [this](int key, Qt::KeyboardModifiers) { RunGuarded([&] { editorKeyUp(key); }); });
    connect(searchBar, &QLineEdit::textChanged, this, Guard(this, &EditorWindow::searchTextChanged));
    connect(searchBar, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { searchKeyDown(Qt::Key_Return); }); });
    connect(functionList, &QComboBox::activated, this, Guard(this, &EditorWindow::functionChosen));
    editor->DefineMark(kErrorMark, QsciScintilla::SquiggleIndicator, QColor(220, 0, 0));
    editor->DefineMark(kWarningMark, QsciScintilla::SquiggleIndicator, QColor(230, 140, 0));
    editor->DefineMark(kDynamicMark, QsciScintilla::DotsIndicator, QColor(90, 90, 200));
    editor->DefineMark(kSpellingMark, QsciScintilla::SquiggleLowIndicator, QColor(0, 150, 150));
    connect(editor, &CodeEditor::Dwell, this,
            [this](int line, int column, QPoint at) { RunGuarded([&] { showHint(line, column, at); }); });
    connect(editor, &CodeEditor::DwellEnd, this, [] { QToolTip::hideText(); });
}

EditorWindow::~EditorWindow()
{
    Detach();
}

QStringList EditorWindow::SourceLines() const
{
    return editor->GetLines();
}

void EditorWindow::AttachTo(ModuleTexts& store, bool differsFromFile)
{
    Detach();
    if (!store.Attach(Tag, Caption(), this))
        return;
    store_ = &store;
    attachedProject_ = Tag;
    attachedName_ = Caption();
    differsFromFile_ = differsFromFile;
    NoteStoredRevision();
    if (differsFromFile) {
        modified = true;
        setWindowModified(true);
    }
}

void EditorWindow::Detach()
{
    // The store goes with the frame's workspace, before the frame's child windows.
    if (store_)
        store_->Detach(attachedProject_, attachedName_, this);
    store_ = nullptr;
}

void EditorWindow::ShowProblems(const ReferenceIndex& index, int module, const std::vector<Problem>& problems)
{
    (void)index;
    std::vector<ShownMark> next;
    for (const Problem& problem : problems) {
        if (problem.module != module)
            continue;
        int mark = -1;
        switch (problem.kind) {
        case ProblemKind::MissingLocation:
        case ProblemKind::LocationNotIncluded:
        case ProblemKind::MissingInclude: mark = kErrorMark; break;
        case ProblemKind::MissingMentioned:
        case ProblemKind::IncludeCase:
        case ProblemKind::OutsideInclude:
        case ProblemKind::DuplicateLocation: mark = kWarningMark; break;
        case ProblemKind::DynamicJump: mark = kDynamicMark; break;
        default: break; // reachability is the window's, not the text's
        }
        if (mark >= 0)
            next.push_back({mark, problem});
    }
    EditedLines edited = std::exchange(editedSinceMarks_, {});
    // A landing whose slices are not all in yet leaves no mark to rely on: all are put again.
    if (marksPending_)
        edited.whole = true;
    ++markLanding_;
    marksPending_ = false;
    // The marks before the edited lines are where they were; those after them moved with their
    // lines, by as many lines as the edits added.
    std::size_t same = 0;
    if (!edited.whole)
        while (same < shown_.size() && same < next.size() && shown_[same] == next[same] &&
               (edited.Empty() || next[same].problem.span.line < edited.first))
            ++same;
    std::size_t oldEnd = shown_.size(), newEnd = next.size();
    const auto movedEqual = [&](const ShownMark& before, const ShownMark& now) {
        ShownMark moved = before;
        moved.problem.span.line += edited.added;
        return moved == now;
    };
    if (!edited.whole)
        while (oldEnd > same && newEnd > same && movedEqual(shown_[oldEnd - 1], next[newEnd - 1]) &&
               (edited.Empty() || next[newEnd - 1].problem.span.line > edited.last))
            --oldEnd, --newEnd;
    if (same == shown_.size() && same == next.size())
        return;
    // Whole lines from the last mark that stays to the first that moved: the marks dropped lie
    // between them, and those kept on the same lines are put back.
    const int first = edited.whole || same == 0 ? 0 : next[same - 1].problem.span.line;
    const int last = newEnd == next.size() ? editor->LinesCount() : next[newEnd].problem.span.line;
    for (const int mark : {kErrorMark, kWarningMark, kDynamicMark})
        editor->ClearMarks(mark, first, last);
    const auto from = std::lower_bound(next.begin(), next.end(), first,
                                       [](const ShownMark& m, int line) { return m.problem.span.line < line; });
    std::vector<ShownMark> toMark;
    for (auto it = from; it != next.end() && it->problem.span.line <= last; ++it)
        toMark.push_back(*it);
    shown_ = std::move(next);
    AddMarks(std::move(toMark));
}

void EditorWindow::AddMarks(std::vector<ShownMark> marks)
{
    // About a millisecond of marks a slice; a few thousand are put at once as before.
    constexpr std::size_t kSlice = 4000;
    const auto put = [this](const ShownMark& m) {
        editor->AddMark(m.mark, m.problem.span.line, m.problem.span.column, m.problem.span.length);
    };
    if (marks.size() <= kSlice) {
        for (const ShownMark& m : marks)
            put(m);
        return;
    }
    // The lines in view, with a screen's margin either way, first.
    const int top = int(editor->firstVisibleLine());
    const int screen = int(editor->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    const int from = top - screen, to = top + 2 * screen;
    std::vector<ShownMark> later;
    later.reserve(marks.size());
    for (ShownMark& m : marks) {
        if (m.problem.span.line >= from && m.problem.span.line <= to)
            put(m);
        else
            later.push_back(std::move(m));
    }
    marksPending_ = true;
    const int landing = markLanding_;
    auto rest = std::make_shared<std::vector<ShownMark>>(std::move(later));
    auto next = std::make_shared<std::size_t>(0);
    // The pending timer holds the slice; the slice holds itself only weakly, so that it goes
    // once the last one has run or a newer landing has stopped it.
    auto slice = std::make_shared<std::function<void()>>();
    *slice = [this, landing, rest, next, self = std::weak_ptr<std::function<void()>>(slice), put] {
        if (landing != markLanding_)
            return; // a newer landing puts its own
        const std::size_t end = std::min(rest->size(), *next + kSlice);
        for (; *next < end; ++*next)
            put((*rest)[*next]);
        if (*next >= rest->size())
            marksPending_ = false;
        else if (auto again = self.lock())
            QTimer::singleShot(0, this, [again] { RunGuarded(*again); });
    };
    QTimer::singleShot(0, this, [slice] { RunGuarded(*slice); });
}

void EditorWindow::ShowSpelling(const std::vector<Misspelling>& misspellings)
{
    editor->ClearMarks(kSpellingMark);
    for (const Misspelling& wrong : misspellings)
        editor->AddMark(kSpellingMark, wrong.span.line, wrong.span.column, wrong.span.length);
}

QString EditorWindow::HintAt(int line, int column) const
{
    QStringList texts;
    for (const ShownMark& shown : shown_) {
        const TextSpan& span = shown.problem.span;
        if (span.line == line && column >= span.column && column < span.column + span.length)
            texts << ProblemMessage(shown.problem, 0);
    }
    return texts.join(u'\n');
}

void EditorWindow::showHint(int line, int column, QPoint at)
{
    const QString text = HintAt(line, column);
    if (!text.isEmpty())
        QToolTip::showText(editor->mapToGlobal(at), text, editor);
}

void EditorWindow::activated()
{
    frame_.SetEditMenuEnabled(!frame_.ChildWindows().isEmpty());
    // The project the user types in is the one the project commands (Ctrl+S, F9) act on.
    Workspace& ws = frame_.workspace();
    if (Tag != ws.currentProject && ws.ProjectExists(Tag))
        ws.SetCurrentProject(Tag);
    if (project* p = ws.Current())
        p->node = Caption();
}

void EditorWindow::textEdited()
{
    modified = true;
    // Setting the mark again renames the window (and, maximised, the frame): under a window
    // system that is a round trip at every key.
    if (!isWindowModified())
        setWindowModified(true);
    // A window made empty (a new project's main file) becomes its text's source once typed in.
    if (!store_)
        AttachTo(frame_.workspace().texts, false);
    else
        store_->SourceEdited(attachedProject_, attachedName_);
}

void EditorWindow::MarkStored()
{
    differsFromFile_ = false;
    editor->setModified(false);
    modified = false;
    setWindowModified(false);
    NoteStoredRevision();
}

void EditorWindow::NoteStoredRevision()
{
    storedChanges_ = documentChanges_;
    storedRevision_ = store_ ? store_->Revision(attachedProject_, attachedName_) : 0;
}

bool EditorWindow::MayDifferFromStore() const
{
    return modified || !store_ || documentChanges_ != storedChanges_
           || store_->Revision(attachedProject_, attachedName_) != storedRevision_;
}

void EditorWindow::ReloadText(const QStringList& lines)
{
    const int line = editor->CaretY();
    editor->SetLines(lines);
    editor->SetCaretY(line);
    MarkStored();
    RefreshOutline(frame_, OutlineParts());
}

void EditorWindow::MarkUnsaved()
{
    differsFromFile_ = true;
    modified = true;
    setWindowModified(true);
}

// Acts on the release, when the press has already been handled, and on Enter alone, so ordinary
// typing does not refresh the outline.
void EditorWindow::editorKeyUp(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    RefreshOutline(frame_, OutlineParts());
}

void EditorWindow::functionChosen()
{
    JumpToEntry(frame_, OutlineParts());
}

OutlineWindow EditorWindow::OutlineParts()
{
    return {*this, *functionList, *editor, outline, Caption(), Tag};
}

void EditorWindow::searchTextChanged()
{
    frame_.findReplace().SearchBarChange(*searchBar);
}

void EditorWindow::searchKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        frame_.findReplace().SearchBarEnter(*searchBar);
}

Answer EditorWindow::ConfirmText()
{
    Workspace& ws = frame_.workspace();
    auto clearNode = [&ws] {
        if (project* p = ws.Current())
            p->node.clear();
    };
    if (!modified) {
        clearNode();
        return Answer::Yes;
    }
    const QString question = QStringLiteral("Текст \"%1\" изменен. Сохранить?").arg(Caption());
    const Answer answer = frame_.prompter().Confirm(this, question);
    switch (answer) {
    case Answer::Yes:
        ws.texts.SetLines(Tag, Caption(), editor->GetLines());
        if (const int owner = ws.ProjectIndex(Tag); owner >= 0)
            ws.projects[owner].modified = true;
        clearNode();
        modified = false;
        differsFromFile_ = false;
        Detach(); // the window goes: its text is the store's now
        break;
    case Answer::No:
        clearNode();
        modified = false;
        differsFromFile_ = false;
        Detach(); // the window goes, and its edits with it
        break;
    case Answer::Cancel:
        // The edits stay marked, so the next close asks again instead of dropping them.
        break;
    }
    return answer;
}

bool EditorWindow::mayClose()
{
    return ConfirmText() != Answer::Cancel;
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    bool close = false;
    RunGuarded([&] { close = mayClose(); });
    if (!close) {
        event->ignore();
        return;
    }
    // The edits kept are in the store by now; those dropped go with the window.
    Detach();
    RunGuarded([this] { KeepFolds(frame_, Tag, Caption(), *editor); });
    QMdiSubWindow::closeEvent(event);
}
