/*
 * Lays out the fixed-size project properties dialog and carries accepted edits back to the
 * workspace. The constructor leaves the fields empty and wires both buttons to their handlers.
 * Each handler ends by hiding the window, so the same dialog and its controls can be shown again.
 */
#include "workspace/Unit3.h"

#include "platform/Guard.h"
#include "platform/RzTreeView.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm3::TForm3(IFrame& frame)
    // A tool window of the frame stays in front of it without blocking it.
    : QDialog(frame.FrameWidget(), Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      frame_(frame)
{
    setWindowTitle(QStringLiteral("Свойства проекта"));
    setModal(false);
    setFixedSize(311, 155);

    Label1 = new QLabel(QStringLiteral("Название"), this);
    Label1->move(8, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(7, 16, 297, 21);
    Label2 = new QLabel(QStringLiteral("Автор"), this);
    Label2->move(8, 40);
    Edit2 = new QLineEdit(this);
    Edit2->setGeometry(6, 56, 297, 21);
    Label3 = new QLabel(QStringLiteral("Дата создания"), this);
    Label3->move(8, 80);
    Edit3 = new QLineEdit(this);
    Edit3->setGeometry(6, 96, 297, 21);
    // The date is for reading only: Button1Click never takes it back into the project.
    Edit3->setEnabled(false);
    Button1 = new QPushButton(QStringLiteral("Ок"), this);
    Button1->setGeometry(6, 125, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setGeometry(86, 125, 75, 25);

    connect(Button1, &QPushButton::clicked, this, Guard(this, &TForm3::Button1Click));
    connect(Button2, &QPushButton::clicked, this, Guard(this, &TForm3::Button2Click));
}

void TForm3::Button1Click()
{
    // Looked up at the click, since the dialog does not block the frame and projects may change
    // meanwhile. With none current the texts are dropped.
    if (project* p = frame_.workspace().Current()) {
        p->author = Edit2->text();
        p->title = Edit1->text();
        p->modified = true;
        // The root node shows the title, so it changes together with the record.
        frame_.ProjectTree().SetNodeText(p->rootNode, Edit1->text());
    }
    hide();
}

void TForm3::Button2Click()
{
    hide();
}
