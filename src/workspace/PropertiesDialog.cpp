/*
 * Lays out the project properties form and writes its edits back to the current project. Nothing
 * here fills the fields, so whoever shows the dialog must set them first. Both buttons only hide
 * the window, which lets one instance be shown again and again.
 */
#include "workspace/PropertiesDialog.h"

#include "platform/core/Guard.h"
#include "platform/TreeView.h"
#include "workspace/Workspace.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PropertiesDialog::PropertiesDialog(QWidget* parent, Workspace& workspace, TreeView& tree)
    // A tool window of the frame stays in front of it without blocking it.
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      workspace_(workspace), tree_(tree)
{
    setWindowTitle(QStringLiteral("Свойства проекта"));
    setModal(false);
    setFixedSize(311, 155);

    // Each control has the dialog as its parent, which deletes it, so the pointers need no
    // cleanup.
    titleLabel = new QLabel(QStringLiteral("Название"), this);
    titleLabel->move(8, 0);
    titleEdit = new QLineEdit(this);
    titleEdit->setGeometry(7, 16, 297, 21);
    authorLabel = new QLabel(QStringLiteral("Автор"), this);
    authorLabel->move(8, 40);
    authorEdit = new QLineEdit(this);
    authorEdit->setGeometry(6, 56, 297, 21);
    createdLabel = new QLabel(QStringLiteral("Дата создания"), this);
    createdLabel->move(8, 80);
    createdEdit = new QLineEdit(this);
    createdEdit->setGeometry(6, 96, 297, 21);
    // The creation date is for display only: okClicked does not read it back.
    createdEdit->setEnabled(false);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(6, 125, 75, 25);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setGeometry(86, 125, 75, 25);

    connect(okButton, &QPushButton::clicked, this, Guard(this, &PropertiesDialog::okClicked));
    connect(cancelButton, &QPushButton::clicked, this, Guard(this, &PropertiesDialog::cancelClicked));
}

void PropertiesDialog::okClicked()
{
    // Looked up at the click, not when the dialog was shown. With no current project the edits are
    // dropped and the dialog just hides.
    if (project* p = workspace_.Current()) {
        p->author = authorEdit->text();
        p->title = titleEdit->text();
        p->modified = true;
        // The tree node holds its own copy of the title, so it has to change together with the
        // record.
        tree_.SetNodeText(p->rootNode, titleEdit->text());
    }
    hide();
}

void PropertiesDialog::cancelClicked()
{
    hide();
}
