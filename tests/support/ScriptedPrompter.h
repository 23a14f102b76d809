#pragma once

#include "platform/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

// A prompter that answers from a script and records what was asked, so that tests drive
// every dialog without one ever opening. An unscripted question fails the test's
// expectations loudly (it is recorded and answered with Cancel / nothing).
class ScriptedPrompter final : public Prompter {
public:
    std::deque<Answer> answers;                  // for Confirm, in order
    std::deque<std::optional<QString>> folders;  // for ChooseFolder
    std::deque<std::optional<QString>> files;    // for OpenFile and SaveFile
    std::deque<std::optional<QString>> texts;    // for QueryText
    QStringList asked;                           // every text shown, in order
    int beeps = 0;
    int unscripted = 0;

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
        return Take(folders, std::optional<QString>());
    }
    std::optional<QString> OpenFile(QWidget*, const QString& filter, int&, const QString&) override
    {
        asked << filter;
        return Take(files, std::optional<QString>());
    }
    std::optional<QString> SaveFile(QWidget*, const QString& filter, const QString&) override
    {
        asked << filter;
        return Take(files, std::optional<QString>());
    }
    std::optional<QString> QueryText(QWidget*, const QString&, const QString& prompt, const QString&) override
    {
        asked << prompt;
        return Take(texts, std::optional<QString>());
    }
    void Beep() override { ++beeps; }

private:
    template <class T>
    T Take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty()) {
            ++unscripted;
            return fallback;
        }
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};
