#include "workspace/core/ProjectRead.h"

#include "workspace/core/ProjectFolder.h"
#include "xml/XXmlDom.h"

#include <QHash>

#include <map>

std::optional<ProjectOnDisk> ReadProjectFromDisk(const QString& path, const QString& folder, QString* error,
                                                 CutOffSave cutOff)
{
    ProjectOnDisk read;
    read.interrupted = FinishInterruptedSave(folder, path, cutOff == CutOffSave::Finish);
    try {
        TXmlDDocument document;
        const QByteArray utf8 = path.toUtf8();
        document.LoadFromFile(std::string(utf8.constData(), std::size_t(utf8.size())));
        const TXmlDElement* root = document.DocumentElement();
        if (!root) {
            *error = QStringLiteral("в файле нет ни одного элемента");
            return std::nullopt;
        }
        read.content = ReadProjectElement(*root);
    } catch (const Exception& e) {
        *error = QString::fromUtf8(e.what());
        if (e.HasPosition())
            *error += QStringLiteral(" (строка %1)").arg(e.Line());
        return std::nullopt;
    }
    std::vector<ProjectFileEntry> kept;
    ProjectFolderCheck inside(folder);
    std::map<FileFlag, int> listedOfKind; // entries of each kind met so far, kept aside or not
    QHash<QString, QString> readFiles;    // the main files' and modules' real paths, to their names
    for (ProjectFileEntry& entry : read.content.files) {
        const int place = listedOfKind[entry.flag]++;
        // A refused entry is someone's line of the project file: it stays there, unloaded.
        if (const QString problem = NameProblem(entry.name); !problem.isEmpty()) {
            read.passedOver << QStringLiteral("%1 (%2)").arg(Quoted(entry.name), problem);
            read.unread.push_back({std::move(entry), place});
            continue;
        }
        DiskMatch match = MatchOnDisk(folder, entry.name);
        // Links are resolved before the folder is checked: nothing outside it is read or written.
        if (const QString problem = inside.Problem(match.path); !problem.isEmpty()) {
            read.passedOver << QStringLiteral("%1 (%2)").arg(Quoted(entry.name), problem);
            read.unread.push_back({std::move(entry), place});
            continue;
        }
        if (entry.flag != FileFlag::Media && match.found) {
            // Two entries of one file (a link to a folder inside the project, "dirloop -> .")
            // would be two texts that a save writes over each other: the second is refused.
            const QString real = inside.Real(match.path);
            if (const auto first = readFiles.constFind(real); first != readFiles.cend()) {
                read.passedOver << QStringLiteral("%1 (тот же файл, что и %2)").arg(Quoted(entry.name), Quoted(*first));
                read.unread.push_back({std::move(entry), place});
                continue;
            }
            readFiles.insert(real, entry.name);
        }
        if (entry.flag != FileFlag::Media) {
            // A file that cannot be read costs the project that file, not the whole project.
            QString reason;
            std::optional<QByteArray> bytes;
            if (match.ambiguous())
                reason = AmbiguityReason(match);
            else
                bytes = ReadTextFileBytes(match.path, &reason);
            if (!bytes) {
                read.unreadReasons << QStringLiteral("%1 (%2)").arg(Quoted(entry.name), reason);
                read.unread.push_back({std::move(entry), place});
                continue;
            }
            read.texts.push_back(StoredText::FromBytes(std::move(*bytes)));
        }
        read.matches.push_back(std::move(match));
        kept.push_back(std::move(entry));
    }
    read.content.files = std::move(kept);
    return read;
}

QString InterruptedSaveText(const InterruptedSave& save, CutOffSave cutOff)
{
    const bool done = cutOff == CutOffSave::Finish;
    switch (save.kind) {
    case InterruptedSave::Kind::None:
        return QString();
    case InterruptedSave::Kind::Completed:
        return done ? QStringLiteral("Прерванное сохранение завершено: записано файлов: %1").arg(save.files)
                    : QStringLiteral("сохранение проекта было прервано и не завершено (файлов: %1); оно завершится при "
                                     "открытии проекта, а проверены файлы в нынешнем виде")
                          .arg(save.files);
    case InterruptedSave::Kind::Undone:
        return done ? QStringLiteral("Прерванное сохранение отменено: файлы проекта остались прежними")
                    : QStringLiteral("сохранение проекта было прервано до замены файлов; его временные файлы (%1) "
                                     "удалятся при открытии проекта")
                          .arg(save.files);
    case InterruptedSave::Kind::Refused:
    case InterruptedSave::Kind::Failed:
        return done ? QStringLiteral("Прерванное сохранение не завершено: %1.").arg(save.reason)
                    : QStringLiteral("прерванное сохранение: %1").arg(save.reason);
    }
    return QString();
}
