#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TreeView;
class Workspace;

// The properties dialog: the current project's title and author, and its creation date to
// look at. Not modal; it stays above the frame while shown.
class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // A tool window of `parent` over the projects of `workspace`, whose titles `tree` shows.
    PropertiesDialog(QWidget* parent, Workspace& workspace, TreeView& tree);

    // "Ок": stores title and author into the project current now and marks it modified.
    void okClicked();
    // "Отмена": hides the dialog; nothing changes.
    void cancelClicked();

    QLabel* titleLabel = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLabel* authorLabel = nullptr;
    QLineEdit* authorEdit = nullptr;
    QLabel* createdLabel = nullptr;
    QLineEdit* createdEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    Workspace& workspace_;
    TreeView& tree_;
};
