/*
 * Shows the program's modal boxes and dialogs through Qt and turns their results into plain
 * values: an enum, an optional, an index or a bool. Most calls wrap a ready-made Qt dialog, while
 * the preview is assembled here from widgets. File choosers first pass their filter through
 * DialogFilters. The text query is built by a function apart from the one that runs it, and its
 * width comes from TitleWidth.
 */
#include "platform/Prompter.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {
const QString kTitle = QStringLiteral("Ксалта IDE");
}

QStringList DialogFilters(const QString& filter)
{
    // "Text|*.txt;*.md|All|*" becomes "Text (*.txt *.md)" and "All (*)". The loop needs a full
    // pair, so a last label without a pattern is dropped and an empty filter gives an empty list.
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return result;
}

Answer QtPrompter::Confirm(QWidget* parent, const QString& text)
{
    const auto button = QMessageBox::question(parent, kTitle, text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

void QtPrompter::Inform(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, kTitle, text);
}

void QtPrompter::Warn(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, kTitle, text);
}

std::optional<QString> QtPrompter::ChooseFolder(QWidget* parent, const QString& title)
{
    const QString dir = QFileDialog::getExistingDirectory(parent, title, QDir::homePath(), QFileDialog::ShowDirsOnly);
    // Qt reports a cancelled chooser as an empty path; the file choosers below rely on the same.
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

std::optional<QString> QtPrompter::OpenFile(QWidget* parent, const QString& filter, int& filterIndex,
                                            const QString& startDir)
{
    const QStringList filters = DialogFilters(filter);
    // An index outside the list gives an empty string here, so no filter is preselected.
    QString selected = filters.value(filterIndex);
    const QString file = QFileDialog::getOpenFileName(parent, QString(), startDir, filters.join(QStringLiteral(";;")),
                                                      &selected);
    if (file.isEmpty())
        return std::nullopt;
    // Written only after a file was chosen: a cancel leaves the caller's index alone. A selection
    // not found in the list gives -1, which is raised to 0.
    filterIndex = std::max<qsizetype>(0, filters.indexOf(selected));
    return file;
}

std::optional<QString> QtPrompter::SaveFile(QWidget* parent, const QString& filter, const QString& startDir)
{
    const QString file = QFileDialog::getSaveFileName(parent, QString(), startDir,
                                                      DialogFilters(filter).join(QStringLiteral(";;")));
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::unique_ptr<QInputDialog> TextQueryDialog(QWidget* parent, const QString& caption, const QString& prompt,
                                              const QString& value)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(caption);
    dialog->setLabelText(prompt);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextValue(value);
    // The dialog's layout fixes its width from its contents: the text field is made wide enough.
    if (auto* field = dialog->findChild<QLineEdit*>()) {
        const QMargins margins = dialog->layout() ? dialog->layout()->contentsMargins() : QMargins();
        // The margins are added around the field by the layout, so they are taken off here: for a
        // title width of 500 and margins of 11 on each side the field gets 478.
        field->setMinimumWidth(TitleWidth(caption) - margins.left() - margins.right());
    }
    return dialog;
}

int TitleWidth(const QString& title)
{
    // The window manager draws titles in a font of its own, often bold and a little larger;
    // the icon and the title bar's buttons take room beside the text.
    QFont font = QApplication::font();
    font.setBold(true);
    // pixelSize() is -1 for a font set in points, and QFontInfo then supplies the size in pixels.
    // The result is a quarter larger in whole pixels: 16 gives 20, and 13 gives 65 / 4 = 16.
    font.setPixelSize(std::max(font.pixelSize(), QFontInfo(font).pixelSize()) * 5 / 4);
    constexpr int kTitleBarRoom = 140;
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarRoom;
}

std::optional<QString> QtPrompter::QueryText(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& value)
{
    const std::unique_ptr<QInputDialog> dialog = TextQueryDialog(parent, caption, prompt, value);
    // Accepting an empty field returns an empty string, which callers can tell from the nullopt of
    // a cancel.
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->textValue();
}

void QtPrompter::Beep()
{
    QApplication::beep();
}

int QtPrompter::Choose(QWidget* parent, const QString& text, const QStringList& buttons)
{
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> made;
    // Buttons are kept in caption order, so a position in this list is the index returned. The
    // first one accepts and becomes the default that Enter presses.
    for (const QString& caption : buttons)
        made << box.addButton(caption, made.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    if (!made.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(made.front()));
    box.exec();
    // Given no captions, QMessageBox adds an OK button of its own; it is not in the list, so the
    // result is -1.
    return int(made.indexOf(box.clickedButton()));
}

bool QtPrompter::ConfirmPreview(QWidget* parent, const QString& caption, const QString& text,
                                const std::vector<PreviewList>& lists)
{
    // The dialog lives on the stack and owns the widgets created below as their parent, so they go
    // with it on return.
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    for (const PreviewList& list : lists) {
        // An empty list is left out together with its heading.
        if (list.rows.isEmpty())
            continue;
        layout->addWidget(new QLabel(list.heading, &dialog));
        auto* rows = new QListWidget(&dialog);
        rows->addItems(list.rows);
        layout->addWidget(rows);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(720, 480);
    return dialog.exec() == QDialog::Accepted;
}
