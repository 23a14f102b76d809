#include "editing/core/ProjectCheck.h"

#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"
#include "editing/core/SpellingCheck.h"
#include "workspace/core/CaseMatch.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/ProjectFolder.h"
#include "workspace/core/ModuleTexts.h"
#include "workspace/core/ProjectRead.h"
#include "platform/core/MessageText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <optional>

namespace {

// The game is the main files and what their includes load, followed through includes of
// includes: a file included but not in the project is read from disk (careful reads: inside
// the folder, a regular file, the size limit) and joins the modules as an outside one.
template <class Find>
void ReadIncludedFiles(std::vector<ModuleSource>& modules, const Find& fileOnDisk)
{
    QHash<QString, int> byName, byFolded; // module names, exactly and case-folded
    for (std::size_t m = 0; m < modules.size(); ++m) {
        byName.insert(modules[m].name, int(m));
        byFolded.insert(modules[m].name.toCaseFolded(), int(m));
    }
    std::vector<char> visited(modules.size(), 0);
    std::vector<int> work;
    for (std::size_t m = 0; m < modules.size(); ++m)
        if (modules[m].main) {
            visited[m] = 1;
            work.push_back(int(m));
        }
    while (!work.empty()) {
        const int m = work.back();
        work.pop_back();
        const ModuleIndex module = IndexModule(modules[std::size_t(m)].lines);
        for (const Include& include : module.includes) {
            const QString file = module.Text(include.file).toString();
            int to = byName.value(file, -1);
            if (to < 0)
                to = byFolded.value(file.toCaseFolded(), -1);
            if (to < 0) {
                const std::optional<QString> path = fileOnDisk(file);
                if (!path)
                    continue;
                QString reason;
                std::optional<QStringList> lines = ReadTextFile(*path, &reason);
                if (!lines)
                    continue;
                to = int(modules.size());
                modules.push_back({file, std::move(*lines), false, true});
                visited.push_back(0);
                byName.insert(file, to);
                byFolded.insert(file.toCaseFolded(), to);
            }
            if (!visited[std::size_t(to)]) {
                visited[std::size_t(to)] = 1;
                work.push_back(to);
            }
        }
    }
}

} // namespace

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
    // An include is found as opening a project finds a module: by letter case where need be,
    // a file (no folder) that stays inside the project's folder once its links are resolved.
    ProjectFolderCheck inside(folder);
    const auto fileOnDisk = [&folder, &inside](const QString& name) -> std::optional<QString> {
        if (!NameProblem(name).isEmpty())
            return std::nullopt;
        const DiskMatch match = MatchOnDisk(folder, name);
        if (!match.found || match.ambiguous() || !QFileInfo(match.path).isFile() || !inside.Problem(match.path).isEmpty())
            return std::nullopt;
        return match.path;
    };
    ReadIncludedFiles(modules, fileOnDisk);
    const ReferenceIndex index(modules);
    const std::vector<Problem> problems =
        FindProblems(index, [&fileOnDisk](const QString& name) { return fileOnDisk(name).has_value(); });

    const QString given = info.path();
    const QString shownFolder = given == u'.' ? QString() : WithTrailingSeparator(given);
    const QString shownProject = QDir::toNativeSeparators(projectFilePath);
    const auto projectLine = [&](ProblemLevel level, const QString& message) {
        result.lines << QStringLiteral("%1: %2: %3").arg(shownProject, ProblemLevelText(level), message);
    };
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
