#include "workspace/core/SavePlan.h"

#include "platform/core/AtOnce.h"
#include "platform/core/FileWrite.h"
#include "workspace/core/CaseMatch.h"
#include "workspace/core/ProjectFolder.h"
#include "platform/core/MessageText.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Threads that turn the texts into bytes: 500 modules of 72 KB take 30-45 ms in one.
constexpr unsigned kConverters = 4;

// A folder as a key that ignores how its separators are written.
QString FolderKey(const QString& folder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

QString FolderOf(const QString& fullPath)
{
    return WithTrailingSeparator(QFileInfo(fullPath).absolutePath());
}

// A file the save may write, before its bytes are made.
struct Candidate {
    QString path;
    QString text;
    bool owned = false; // the project read or wrote this very file
};

// The folders missing above `subfolder` and not in `planned` yet, top down, or the refusal when
// one cannot be made.
std::optional<SaveRefusal> MissingFolders(const QString& file, const QString& subfolder, const QStringList& planned,
                                          QStringList& missing)
{
    for (QString up = subfolder; !planned.contains(up) && !QFileInfo(up).isDir(); up = QFileInfo(up).absolutePath()) {
        if (QFileInfo::exists(up))
            return SaveRefusal{file, QStringLiteral("не удаётся создать папку %1: на её месте файл").arg(Quoted(up))};
        if (QFileInfo(up).absolutePath() == up)
            return SaveRefusal{file, QStringLiteral("нет диска %1").arg(Quoted(up))};
        missing.prepend(up);
    }
    return std::nullopt;
}

} // namespace

SavePlan PlanSave(const ModuleTexts& texts, const SaveTarget& target, const ReplacedFileChanged& changedOnDisk)
{
    SavePlan plan;
    const int number = target.project;
    const QString folder = FolderOf(target.projectFile);
    // The files a text owns lie in the folder of the project file it was last read or written with.
    const bool ownFolder =
        FolderKey(folder) == FolderKey(target.savedAs.isEmpty() ? target.dir : FolderOf(target.savedAs));
    const bool samePlace = target.projectFile == target.savedAs;

    if (!FitsAnsi(target.title) || !FitsAnsi(target.author) || !FitsAnsi(target.created))
        plan.outside << QStringLiteral("%1, строка 1").arg(Quoted(QFileInfo(target.projectFile).fileName()));

    std::vector<ProjectFileEntry> listed;
    std::vector<Candidate> candidates;
    for (const FileFlag flag : {FileFlag::Main, FileFlag::Module, FileFlag::Media}) {
        const QStringList names = texts.Names(number, flag);
        // Entries kept aside go back into the project file as they were read; they have no text.
        for (const QString& name : WithKeptNames(names, flag, target.kept))
            listed.push_back({flag, name});
        for (const QString& name : names) {
            if (!FitsAnsi(name))
                plan.outside << QStringLiteral("имя %1").arg(Quoted(name));
            if (flag == FileFlag::Media || !texts.HasText(number, name))
                continue;
            if (const QString problem = NameProblem(name); !problem.isEmpty()) {
                if (!plan.refusal)
                    plan.refusal = SaveRefusal{FileSystemPath(folder, name), problem};
                continue;
            }
            const bool owned = ownFolder && texts.OwnsFile(number, name);
            // An unchanged text whose file is there leaves that file alone, whatever it holds
            // now: another program may have written it since.
            const QString exact = FileSystemPath(folder, name);
            if (owned && !texts.Changed(number, name) && QFileInfo(exact).isFile())
                continue;
            // A name that differs from its file only in letter case writes that file, never a
            // second one beside it.
            const DiskMatch match = MatchOnDisk(folder, name);
            if (match.ambiguous()) {
                if (!plan.refusal)
                    plan.refusal = SaveRefusal{match.path, AmbiguityReason(match)};
                continue;
            }
            if (owned && !texts.Changed(number, name) && match.found && QFileInfo(match.path).isFile())
                continue;
            candidates.push_back({match.path, name, owned});
        }
    }

    // The texts' bytes, several at once: each text is read by one thread only.
    std::vector<PlannedFile> files(candidates.size());
    std::vector<int> firstOutside(candidates.size(), 0);
    ForEachAtOnce(int(candidates.size()), kConverters, [&](int i) {
        const Candidate& from = candidates[std::size_t(i)];
        PlannedFile& file = files[std::size_t(i)];
        file.path = from.path;
        file.text = from.text;
        file.bytes = texts.Stored(number, from.text)->FileBytes(&firstOutside[std::size_t(i)]);
        return true;
    });
    for (std::size_t i = 0; i < files.size(); ++i)
        if (firstOutside[i])
            plan.outside << QStringLiteral("%1, строка %2").arg(Quoted(files[i].text)).arg(firstOutside[i]);
    candidates.push_back({target.projectFile, QString(), samePlace});
    files.push_back({target.projectFile,
                     ProjectFileBytes({target.title, target.author, target.created,
                                       WithKeptOthers(std::move(listed), target.kept), target.declaration}), QString()});

    // Nothing is written through a link that leads out of the folder, and what stands where a
    // file goes must be a file.
    ProjectFolderCheck inside(folder);
    QSet<QString> folders;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const PlannedFile& file = files[i];
        const QFileInfo info(file.path);
        if (!plan.refusal && !file.text.isEmpty())
            if (const QString problem = inside.Problem(file.path); !problem.isEmpty())
                plan.refusal = SaveRefusal{file.path, problem};
        if (!plan.refusal && info.exists() && !info.isFile())
            plan.refusal = SaveRefusal{file.path, info.isDir() ? QStringLiteral("на его месте папка")
                                                               : QStringLiteral("на его месте не обычный файл, а канал или устройство")};
        if (info.exists() && FileHolds(file.path, file.bytes))
            continue;
        if (info.exists()) {
            if (!candidates[i].owned)
                plan.inTheWay << QDir::toNativeSeparators(file.path);
            else if (changedOnDisk && changedOnDisk(file))
                plan.changedOnDisk << QDir::toNativeSeparators(file.path);
        }
        const QString subfolder = info.absolutePath();
        if (!folders.contains(subfolder)) {
            folders.insert(subfolder);
            QStringList missing;
            if (const auto refused = MissingFolders(file.path, subfolder, plan.folders, missing); refused && !plan.refusal)
                plan.refusal = refused;
            plan.folders << missing;
        }
        plan.files.push_back(file);
    }
    return plan;
}
