#include "workspace/core/ProjectRead.h"

#include "workspace/core/ProjectFolder.h"
#include "xml/XXmlDom.h"

#include <map>

std::optional<ProjectOnDisk> ReadProjectFromDisk(const QString& path, const QString& folder, QString* error)
{
    ProjectOnDisk read;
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
        if (entry.flag != FileFlag::Media) {
            // A file that cannot be read costs the project that file, not the whole project.
            QString reason;
            std::optional<QByteArray> bytes;
            // Taken before the bytes: a change while they are read shows at the next look.
            const DiskStamp stat = StatStamp(match.path);
            if (match.ambiguous())
                reason = AmbiguityReason(match);
            else
                bytes = ReadTextFileBytes(match.path, &reason);
            if (!bytes) {
                read.unreadReasons << QStringLiteral("%1 (%2)").arg(Quoted(entry.name), reason);
                read.unread.push_back({std::move(entry), place});
                continue;
            }
            read.stamps.push_back(WithBytes(stat, *bytes));
            read.texts.push_back(StoredText::FromBytes(std::move(*bytes)));
        }
        read.matches.push_back(std::move(match));
        kept.push_back(std::move(entry));
    }
    read.content.files = std::move(kept);
    return read;
}
