#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class IFrame;

// The properties dialog: the current project's title and author, and its creation date to
// look at. Not modal; it stays above the frame while shown.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(IFrame& frame);

    // "Ок": stores title and author into the project current now and marks it modified.
    void Button1Click();
    // "Отмена": hides the dialog; nothing changes.
    void Button2Click();

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    IFrame& frame_;
};
