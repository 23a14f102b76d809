// The problem marks of a landing with many problems: those in view at once, the rest a slice at
// each pass of the event loop, and a newer landing stops an older one's slices.
#include "support/FakeFrame.h"
#include "editing/EditorWindow.h"
#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"
#include "platform/CodeEditor.h"

#include <QtTest>

namespace {

constexpr int kLines = 20000;

// A broken jump on every line of a module of kLines lines.
std::vector<Problem> BrokenJumpOnEveryLine()
{
    std::vector<Problem> problems;
    for (int line = 0; line < kLines; ++line) {
        Problem problem;
        problem.kind = ProblemKind::MissingLocation;
        problem.module = 0;
        problem.span = {line, 5, 5};
        problems.push_back(problem);
    }
    return problems;
}

} // namespace

class TstProblemMarks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void manyMarksComeInSlicesThoseInViewFirst()
    {
        FakeFrame frame;
        EditorWindow window(frame);
        QStringList lines;
        for (int i = 0; i < kLines; ++i)
            lines << QStringLiteral("btn('нет_%1')").arg(i);
        window.editor->SetLines(lines);
        window.resize(600, 400);
        window.show();
        window.editor->setFirstVisibleLine(kLines / 2);
        const ReferenceIndex index(std::vector<ModuleSource>{});
        window.ShowProblems(index, 0, BrokenJumpOnEveryLine());
        // In view at once; far from the view not yet.
        QVERIFY(window.editor->HasMark(EditorWindow::kErrorMark, kLines / 2 + 1, 6));
        QVERIFY(!window.editor->HasMark(EditorWindow::kErrorMark, kLines - 1, 6));
        QTRY_VERIFY(window.editor->HasMark(EditorWindow::kErrorMark, kLines - 1, 6));
        QVERIFY(window.editor->HasMark(EditorWindow::kErrorMark, 0, 6));

        // A landing that finds nothing wrong, while the slices of one before it are still
        // coming: none of them puts a mark after it.
        window.ShowProblems(index, 0, {});
        window.ShowProblems(index, 0, BrokenJumpOnEveryLine());
        window.ShowProblems(index, 0, {});
        QTest::qWait(200);
        for (const int line : {0, kLines / 2 + 1, kLines - 1})
            QVERIFY2(!window.editor->HasMark(EditorWindow::kErrorMark, line, 6), qPrintable(QString::number(line)));
        window.modified = false;
    }
};

QTEST_MAIN(TstProblemMarks)
#include "tst_problemmarks.moc"
