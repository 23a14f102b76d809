/*
 * Checks a project without an editor: reads it from disk, puts its texts into a ModuleTexts,
 * indexes them and turns the problems found into lines of output. CheckProjectLines does all the
 * work and returns it as data, and CheckProject only sends that data to the two streams. The
 * status starts at 0 and only rises: to 1 on an error in the project, or to 2 with an early return
 * when the project itself cannot be read.
 */
#include "editing/core/ProjectCheck.h"

#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"
#include "editing/core/SpellingCheck.h"
#include "workspace/core/CaseMatch.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/ProjectFolder.h"
#include "workspace/core/ModuleTexts.h"
#include "workspace/core/ProjectRead.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

CheckResult CheckProjectLines(const QString& projectFilePath, bool spelling)
{
    CheckResult result;
    const QFileInfo info(projectFilePath);
    const QString folder = WithTrailingSeparator(info.absolutePath());
    QString reason;
    std::optional<ProjectOnDisk> read = ReadProjectFromDisk(QDir::toNativeSeparators(info.absoluteFilePath()), folder,
                                                            &reason);
    if (!read) {
        result.status = 2;
        result.error = QStringLiteral("Проект %1 не прочитан: %2.").arg(Quoted(projectFilePath), reason);
        return result;
    }

    // The texts as the IDE holds them, in its order: the main files, then the modules.
    ModuleTexts store;
    // The texts read have no place for media entries, so this index moves only on the others. With
    // entries module, media, module the two modules take texts 0 and 1; moving it on media would
    // give the second module the wrong text.
    std::size_t next = 0;
    for (const ProjectFileEntry& entry : read->content.files) {
        if (entry.flag == FileFlag::Media)
            store.AddContent(0, entry.name);
        else
            store.AddText(0, entry.flag, entry.name, std::move(read->texts[next++]), true);
    }
    std::vector<ModuleSource> modules;
    for (const TextName& text : store.Texts(0))
        modules.push_back({text.name, store.Lines(0, text.name), text.main});
    const ReferenceIndex index(modules);
    // An include is found as opening a project finds a module: by letter case where need be.
    const std::vector<Problem> problems = FindProblems(index, [&folder](const QString& name) {
        // A name that fits several files by letter case counts as missing, and so does one that
        // leads to a folder.
        const DiskMatch match = MatchOnDisk(folder, name);
        return match.found && !match.ambiguous() && QFileInfo(match.path).isFile();
    });

    const QString given = info.path();
    // A bare "game.xml" has the path ".", which would put a needless "./" before each module;
    // "games/game.xml" keeps its folder as the prefix.
    const QString shownFolder = given == u'.' ? QString() : WithTrailingSeparator(given);
    const QString shownProject = QDir::toNativeSeparators(projectFilePath);
    const auto projectLine = [&](ProblemLevel level, const QString& message) {
        result.lines << QStringLiteral("%1: %2: %3").arg(shownProject, ProblemLevelText(level), message);
    };
    // An unread file makes the status 1 but does not end the check, so the problems of the rest
    // still follow.
    for (const QString& entry : read->unreadReasons) {
        projectLine(ProblemLevel::Error, QStringLiteral("файл не прочитан: %1").arg(entry));
        result.status = 1;
    }
    for (const QString& entry : read->passedOver)
        projectLine(ProblemLevel::Warning, QStringLiteral("файл пропущен: %1").arg(entry));
    if (const QString warning = CaseWarning(projectFilePath, read->matches); !warning.isEmpty())
        projectLine(ProblemLevel::Warning, warning);
    if (const QString cutOff = InterruptedSaveText(read->interrupted, CutOffSave::Report); !cutOff.isEmpty())
        projectLine(ProblemLevel::Warning, cutOff);
    for (const Problem& problem : problems) {
        result.lines << QStringLiteral("%1:%2: %3: %4")
                            .arg(FileSystemPath(shownFolder, index.ModuleName(problem.module)))
                            .arg(problem.span.line + 1)
                            .arg(ProblemLevelText(problem.level), ProblemMessage(problem, 1));
        if (problem.level == ProblemLevel::Error)
            result.status = 1;
    }
    if (spelling) {
        // These rows come after the status is settled and leave it alone, so misspelt words never
        // fail a check.
        SpellingRows rows = SpellingCheckRows(index, modules, folder, shownFolder);
        result.lines << rows.rows;
        result.spellingOff = rows.off;
    }
    return result;
}

int CheckProject(const QString& projectFilePath, QTextStream& out, QTextStream& err, bool spelling)
{
    const CheckResult result = CheckProjectLines(projectFilePath, spelling);
    if (result.status == 2) {
        // Nothing has gone to `out` at this point, so a caller that reads it gets no partial
        // report.
        err << result.error << '\n';
        err.flush();
        return 2;
    }
    for (const QString& line : result.lines)
        out << line << '\n';
    out.flush();
    if (!result.spellingOff.isEmpty()) {
        err << result.spellingOff << '\n';
        err.flush();
    }
    return result.status;
}
