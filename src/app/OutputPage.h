#pragma once

#include "platform/ProgramStarter.h"

#include <QPlainTextEdit>

#include <memory>
#include <vector>

class IFrame;

// The "Вывод" page of the bottom panel: what the last run of the game wrote on its two streams
// as it came (the error stream in red), with the command and the folder it started with and how
// it ended. A double click on a line naming "file:line:" opens that place of the run's project.
class OutputPage : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit OutputPage(IFrame& frame, QWidget* parent = nullptr);
    ~OutputPage() override;

    // Clears the page for a run of the project numbered `projectNumber` and says how it
    // starts; returns what the run tells its output and end to. Whatever an earlier run still
    // tells is dropped from now on.
    ProgramWatch& BeginRun(int projectNumber, const QString& commandLine, const QString& folder);
    // Says that the run could not start, and why.
    void StartFailed(const QString& reason);
    // Opens the place that the line (counted from 0) names; false when it names none of the
    // project's files.
    bool OpenPlaceOfLine(int line);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Run;
    void Append(const QString& text, const QColor& colour);

    IFrame& frame_;
    int projectNumber_ = 0;
    int generation_ = 0;
    // Every run's listener lives as long as the page: a starter may tell an old one still.
    std::vector<std::unique_ptr<Run>> runs_;
};
