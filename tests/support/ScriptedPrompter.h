#pragma once

#include "platform/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <deque>
#include <optional>

// A prompter that answers from a script and records what was asked, so that tests drive
// every dialog without one ever opening. An unscripted question fails the running test at
// once (it is recorded and answered with Cancel / nothing), so no test passes past a question
// it did not expect.
class ScriptedPrompter final : public Prompter {
public:
    std::deque<Answer> answers;                  // for Confirm, in order
    // Answers of the choosers and the text query, in order; a null QString() is Cancel.
    std::deque<QString> folders;                 // for ChooseFolder
    std::deque<QString> files;                   // for OpenFile and SaveFile
    std::deque<QString> texts;                   // for QueryText
    std::deque<int> choices;                     // for Choose: the index of the button pressed
    std::deque<bool> previews;                   // for ConfirmPreview: OK or not
    QStringList asked;                           // every text shown, in order
    QStringList openFolders;                     // the folder each open dialog started in
    QList<int> openFilters;                      // the filter pair each OpenFile came with
    int beeps = 0;

    Answer Confirm(QWidget*, const QString& text) override
    {
        asked << text;
        return Take(answers, Answer::Cancel);
    }
    void Inform(QWidget*, const QString& text) override { asked << text; }
    void Warn(QWidget*, const QString& text) override { asked << text; }
    std::optional<QString> ChooseFolder(QWidget*, const QString& title) override
    {
        asked << title;
        return Chosen(folders);
    }
    std::optional<QString> OpenFile(QWidget*, const QString& filter, int& filterIndex, const QString& startDir) override
    {
        asked << filter;
        openFolders << startDir;
        openFilters << filterIndex;
        return Chosen(files);
    }
    std::optional<QString> SaveFile(QWidget*, const QString& filter, const QString&) override
    {
        asked << filter;
        return Chosen(files);
    }
    std::optional<QString> QueryText(QWidget*, const QString&, const QString& prompt, const QString&) override
    {
        asked << prompt;
        return Chosen(texts);
    }
    void Beep() override { ++beeps; }
    int Choose(QWidget*, const QString& text, const QStringList& buttons) override
    {
        asked << text;
        lastButtons = buttons;
        return Take(choices, -1);
    }
    QStringList lastButtons;                     // the buttons of the last Choose
    bool ConfirmPreview(QWidget*, const QString&, const QString& text, const std::vector<PreviewList>& lists) override
    {
        asked << text;
        lastPreview = lists;
        return Take(previews, false);
    }
    std::vector<PreviewList> lastPreview;        // the lists of the last ConfirmPreview

private:
    std::optional<QString> Chosen(std::deque<QString>& queue)
    {
        const QString value = Take(queue, QString());
        if (value.isNull())
            return std::nullopt;
        return value;
    }

    template <class T>
    T Take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty()) {
            const QByteArray what = "unscripted question: " + asked.value(asked.size() - 1).toUtf8();
            QTest::qFail(what.constData(), __FILE__, __LINE__);
            return fallback;
        }
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};
