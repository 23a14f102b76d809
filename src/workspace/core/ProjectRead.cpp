#include "workspace/core/ProjectRead.h"

#include "workspace/core/ProjectFolder.h"
#include "xml/XXmlDom.h"

#include <QFile>

#include <map>

namespace {

// The XML declaration the project file begins with; it is short, so a little of the start is read.
QByteArray DeclarationOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return XmlDeclaration(file.read(1024));
}

} // namespace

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
    read.content.declaration = DeclarationOf(path);
    std::vector<ProjectFileEntry> kept;
    ProjectFolderCheck inside(folder);
    std::map<FileFlag, int> listedOfKind; // entries of each kind met so far, kept aside or not
    int listed = 0; // every entry met so far
    for (ProjectFileEntry& entry : read.content.files) {
        const int place = entry.flag == FileFlag::Other ? listed : listedOfKind[entry.flag];
        ++listedOfKind[entry.flag];
        ++listed;
        // An entry of a kind not known here is the other program's: written back as it was read.
        if (entry.flag == FileFlag::Other) {
            read.otherKinds << QStringLiteral("%1 (flag=%2)").arg(Quoted(entry.name), Quoted(entry.otherFlag));
            read.unread.push_back({std::move(entry), place});
            continue;
        }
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
            std::optional<QStringList> lines;
            if (match.ambiguous())
                reason = AmbiguityReason(match);
            else
                lines = ReadTextFile(match.path, &reason);
            if (!lines) {
                read.unreadReasons << QStringLiteral("%1 (%2)").arg(Quoted(entry.name), reason);
                read.unread.push_back({std::move(entry), place});
                continue;
            }
            read.texts.push_back(std::move(*lines));
        }
        read.matches.push_back(std::move(match));
        kept.push_back(std::move(entry));
    }
    read.content.files = std::move(kept);
    return read;
}
