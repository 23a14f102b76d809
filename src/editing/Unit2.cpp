/*
 * Builds the editor window of one module's text: a search bar and a combo box of outline entries
 * above a TSynEdit, with their signals led through guarded calls to the handlers. An edit sets
 * `modified`, and on closing that flag decides whether the user is asked. Closing runs from
 * closeEvent through FormClose to ConfirmText, which on Yes copies the editor's lines back into
 * the workspace and on Cancel keeps the window open. The caption and Tag together are the key to
 * the module's text there, so both must fit the text shown.
 */
#include "editing/Unit2.h"

#include "editing/Highlighter.h"
#include "editing/FunctionListModel.h"
#include "editing/IFindReplace.h"
#include "editing/OutlineRefresh.h"
#include "platform/Guard.h"
#include "platform/Pictures.h"
#include "platform/Prompter.h"
#include "platform/SynEdit.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

TForm2::TForm2(IFrame& frame) : frame_(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(627, 447);
    setWindowIcon(TreePicture(picFile));

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    RzLabel1 = new QLabel(QStringLiteral("Поиск"), body);
    RzLabel1->setFixedHeight(13);
    column->addWidget(RzLabel1);

    RzPanel1 = new QWidget(body);
    RzPanel1->setFixedHeight(23);
    auto* row = new QHBoxLayout(RzPanel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    RzEdit1 = new QLineEdit(RzPanel1);
    RzEdit1->setClearButtonEnabled(true);
    RzImageComboBox1 = new QComboBox(RzPanel1);
    RzImageComboBox1->setFixedWidth(171);
    // Set only where the style's own size differs: setting it makes the list's popup now,
    // which most windows never open.
    if (RzImageComboBox1->iconSize() != QSize(16, 16))
        RzImageComboBox1->setIconSize(QSize(16, 16));
    RzImageComboBox1->setModel(new FunctionListModel(RzImageComboBox1));
    row->addWidget(RzEdit1, 1);
    row->addWidget(RzImageComboBox1);
    column->addWidget(RzPanel1);

    SynEdit1 = new TSynEdit(body);
    new Highlighter(*SynEdit1, frame.names()); // the editor owns its colouring
    column->addWidget(SynEdit1, 1);
    setWidget(body);
    setFocusProxy(SynEdit1);

    // The signal comes on other state changes too, so both states are compared: FormActivate runs
    // on the step from inactive to active, not when an active window is maximized.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                    RunGuarded([this] { FormActivate(); });
            });
    connect(SynEdit1, &TSynEdit::Change, this, Guard(this, &TForm2::SynEdit1Change));
    connect(SynEdit1, &TSynEdit::KeyUp, this,
            [this](int key, Qt::KeyboardModifiers) { RunGuarded([&] { SynEdit1KeyUp(key); }); });
    connect(RzEdit1, &QLineEdit::textChanged, this, Guard(this, &TForm2::RzEdit1Change));
    connect(RzEdit1, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { RzEdit1KeyDown(Qt::Key_Return); }); });
    connect(RzImageComboBox1, &QComboBox::activated, this, Guard(this, &TForm2::RzImageComboBox1Select));
}

void TForm2::FormActivate()
{
    frame_.SetEditMenuEnabled(!frame_.ChildWindows().isEmpty());
    if (project* p = frame_.workspace().Current())
        p->node = Caption();
}

void TForm2::SynEdit1Change()
{
    modified = true;
}

void TForm2::SynEdit1KeyUp(int key)
{
    // The outline is refreshed on either Enter key, not on each keystroke within a line.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    RefreshOutline(frame_, OutlineParts());
}

void TForm2::RzImageComboBox1Select()
{
    JumpToEntry(frame_, OutlineParts());
}

// Built anew on each call, so the refresh and the jump both work with the present caption and Tag.
OutlineWindow TForm2::OutlineParts()
{
    return {*this, *RzImageComboBox1, *SynEdit1, Caption(), Tag};
}

void TForm2::RzEdit1Change()
{
    frame_.findReplace().SearchBarChange(*RzEdit1);
}

void TForm2::RzEdit1KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        frame_.findReplace().SearchBarEnter(*RzEdit1);
}

// Gives Yes without a question when nothing was edited. Yes and No both clear the current
// project's `node` and the mark; Cancel leaves both as they are, since the window stays.
Answer TForm2::ConfirmText()
{
    Workspace& ws = frame_.workspace();
    const int text = ws.TextIndex(Caption(), Tag);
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
        // A negative index means that the text or the project was not found; that step is then
        // left out and the rest still runs.
        if (text >= 0)
            ws.texts[text].lines = SynEdit1->GetLines();
        if (const int owner = ws.ProjectIndex(Tag); owner >= 0)
            ws.projects[owner].modified = true;
        clearNode();
        modified = false;
        break;
    case Answer::No:
        clearNode();
        modified = false;
        break;
    case Answer::Cancel:
        // The edits stay marked, so the next close asks again instead of dropping them.
        break;
    }
    return answer;
}

bool TForm2::FormClose()
{
    return ConfirmText() != Answer::Cancel;
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // Starts as false, so the window closes only after FormClose has run to its end and agreed.
    bool close = false;
    RunGuarded([&] { close = FormClose(); });
    if (!close) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
