#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QInputDialog;
class QWidget;

// The answer of a question with Yes, No and Cancel; closing the box or Esc is Cancel.
enum class Answer { Yes, No, Cancel };

// A list of rows under its heading, as a preview shows it.
struct PreviewList {
    QString heading;
    QStringList rows;
};

// The one seam through which the program asks the user anything: questions, notices,
// file and folder choosers, text queries and the beep. The frame owns one; tests install
// a scripted one so that no test ever waits on a modal dialog.
class Prompter {
public:
    virtual ~Prompter() = default;

    // Asks a confirmation with Yes, No and Cancel.
    virtual Answer Confirm(QWidget* parent, const QString& text) = 0;
    // Shows a notice with one OK button.
    virtual void Inform(QWidget* parent, const QString& text) = 0;
    // Shows an error or warning with one OK button.
    virtual void Warn(QWidget* parent, const QString& text) = 0;
    // Asks for an existing folder; nothing when the user cancels.
    virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& title) = 0;
    // Asks for a file to open; `filter` is a list "label|pattern|label|pattern"; `filterIndex`
    // is the pair chosen before and receives the pair chosen now.
    virtual std::optional<QString> OpenFile(QWidget* parent, const QString& filter, int& filterIndex,
                                            const QString& startDir) = 0;
    // Asks for a file name to save under, with the same filter form as OpenFile.
    virtual std::optional<QString> SaveFile(QWidget* parent, const QString& filter, const QString& startDir) = 0;
    // Asks for one line of text, starting from `value`; nothing when the user cancels.
    virtual std::optional<QString> QueryText(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& value) = 0;
    // Sounds the system's beep.
    virtual void Beep() = 0;
    // Asks a question answered by one of the buttons, which bear these texts; the index of the
    // one chosen, or -1 when the box was closed or Esc pressed.
    virtual int Choose(QWidget* parent, const QString& text, const QStringList& buttons) = 0;
    // Shows a text with lists of rows beneath it (what a change will do) and asks whether to
    // go on: true for OK, false for Cancel or a closed box.
    virtual bool ConfirmPreview(QWidget* parent, const QString& caption, const QString& text,
                                const std::vector<PreviewList>& lists) = 0;
};

// The real prompter: QMessageBox, QFileDialog, QInputDialog and QApplication::beep.
class QtPrompter final : public Prompter {
public:
    Answer Confirm(QWidget* parent, const QString& text) override;
    void Inform(QWidget* parent, const QString& text) override;
    void Warn(QWidget* parent, const QString& text) override;
    std::optional<QString> ChooseFolder(QWidget* parent, const QString& title) override;
    std::optional<QString> OpenFile(QWidget* parent, const QString& filter, int& filterIndex,
                                    const QString& startDir) override;
    std::optional<QString> SaveFile(QWidget* parent, const QString& filter, const QString& startDir) override;
    std::optional<QString> QueryText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& value) override;
    void Beep() override;
    int Choose(QWidget* parent, const QString& text, const QStringList& buttons) override;
    bool ConfirmPreview(QWidget* parent, const QString& caption, const QString& text,
                        const std::vector<PreviewList>& lists) override;
};

// A prompter that runs `prelude` before it hands any box or dialog to the one it wraps (the
// beep needs none): the start closes its splash there, which would stand over the box.
class PrompterWithPrelude final : public Prompter {
public:
    PrompterWithPrelude(std::unique_ptr<Prompter> inner, std::function<void()> prelude)
        : inner_(std::move(inner)), prelude_(std::move(prelude))
    {
    }
    Answer Confirm(QWidget* parent, const QString& text) override
    {
        prelude_();
        return inner_->Confirm(parent, text);
    }
    void Inform(QWidget* parent, const QString& text) override
    {
        prelude_();
        inner_->Inform(parent, text);
    }
    void Warn(QWidget* parent, const QString& text) override
    {
        prelude_();
        inner_->Warn(parent, text);
    }
    std::optional<QString> ChooseFolder(QWidget* parent, const QString& title) override
    {
        prelude_();
        return inner_->ChooseFolder(parent, title);
    }
    std::optional<QString> OpenFile(QWidget* parent, const QString& filter, int& filterIndex,
                                    const QString& startDir) override
    {
        prelude_();
        return inner_->OpenFile(parent, filter, filterIndex, startDir);
    }
    std::optional<QString> SaveFile(QWidget* parent, const QString& filter, const QString& startDir) override
    {
        prelude_();
        return inner_->SaveFile(parent, filter, startDir);
    }
    std::optional<QString> QueryText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& value) override
    {
        prelude_();
        return inner_->QueryText(parent, caption, prompt, value);
    }
    void Beep() override { inner_->Beep(); }
    int Choose(QWidget* parent, const QString& text, const QStringList& buttons) override
    {
        prelude_();
        return inner_->Choose(parent, text, buttons);
    }
    bool ConfirmPreview(QWidget* parent, const QString& caption, const QString& text,
                        const std::vector<PreviewList>& lists) override
    {
        prelude_();
        return inner_->ConfirmPreview(parent, caption, text, lists);
    }

private:
    std::unique_ptr<Prompter> inner_;
    std::function<void()> prelude_;
};

// The text query that QtPrompter::QueryText shows, made but not shown: wide enough for its
// title to stand whole in its title bar.
std::unique_ptr<QInputDialog> TextQueryDialog(QWidget* parent, const QString& caption, const QString& prompt,
                                              const QString& value);

// The width a window needs for its title bar to show `title` whole.
int TitleWidth(const QString& title);

// Turns a filter "label|pattern|label|pattern" into the "label (pattern);;..." form of QFileDialog.
QStringList DialogFilters(const QString& filter);
