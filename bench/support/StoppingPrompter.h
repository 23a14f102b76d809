/*
 * Stands in for interactive dialogs, so that a benchmark can run unattended. The queue must be
 * filled before the code being timed asks for a file, since OpenFile hands out the oldest name
 * left. Questions with no prepared answer end in Stop, which prints their text and exits with
 * status 1.
 */
#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <deque>

// Answers the open dialog with the files queued; any other question means the benchmark went
// wrong: it says so and stops.
class StoppingPrompter final : public Prompter {
public:
    std::deque<QString> files;

    // Being noreturn, it lets overrides that owe a value end with this call and no return
    // statement.
    [[noreturn]] static void Stop(const QString& text)
    {
        std::fprintf(stderr, "unexpected question: %s\n", text.toUtf8().constData());
        std::exit(1);
    }
    Answer Confirm(QWidget*, const QString& text) override { Stop(text); }
    void Inform(QWidget*, const QString& text) override { Stop(text); }
    void Warn(QWidget*, const QString& text) override { Stop(text); }
    std::optional<QString> ChooseFolder(QWidget*, const QString& title) override { Stop(title); }
    std::optional<QString> OpenFile(QWidget*, const QString& filter, int&, const QString&) override
    {
        // front() on an empty deque is undefined, so this check has to come first.
        if (files.empty())
            Stop(filter);
        QString file = files.front();
        files.pop_front();
        return file;
    }
    std::optional<QString> SaveFile(QWidget*, const QString& filter, const QString&) override { Stop(filter); }
    std::optional<QString> QueryText(QWidget*, const QString&, const QString& prompt, const QString&) override
    {
        Stop(prompt);
    }
    int Choose(QWidget*, const QString& text, const QStringList&) override { Stop(text); }
    bool ConfirmPreview(QWidget*, const QString&, const QString& text, const std::vector<PreviewList>&) override
    {
        Stop(text);
    }
    void Beep() override {}
};
