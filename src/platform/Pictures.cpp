#include "platform/Pictures.h"

#include <QString>

#include <array>

// Outside any namespace, as Q_INIT_RESOURCE requires. The resources live in a static library,
// whose registration object the linker would drop unless something refers to it.
static void RegisterResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        Q_INIT_RESOURCE(program);
        return true;
    }();
    (void)registered;
}

namespace {

// File names without ".png", in index order; "@2x" beside each is the 32×32 picture.
const std::array<const char*, 5> kTree = {"function", "location", "section", "file", "project"};
const std::array<const char*, 10> kCommands = {"new",        "open",       "run",  "save",      "save-as",
                                               "structure", "properties", "find", "find-next", "replace"};

template <std::size_t N>
QIcon Picture(const char* folder, const std::array<const char*, N>& names, int index)
{
    if (index < 0 || index >= static_cast<int>(N))
        return {};
    RegisterResources();
    const QString base = QStringLiteral(":/%1/%2-%3")
                             .arg(QLatin1StringView(folder))
                             .arg(index)
                             .arg(QLatin1StringView(names[static_cast<std::size_t>(index)]));
    QIcon icon;
    icon.addFile(base + QStringLiteral(".png"), QSize(16, 16));
    icon.addFile(base + QStringLiteral("@2x.png"), QSize(32, 32));
    return icon;
}

} // namespace

QPixmap BackgroundTile()
{
    RegisterResources();
    return QPixmap(QStringLiteral(":/tile.png"));
}

QIcon TreePicture(int index)
{
    // Function lists and structure trees ask for a picture per entry: made once, shared after.
    static const std::array<QIcon, kTree.size()> pictures = [] {
        std::array<QIcon, kTree.size()> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = Picture("tree", kTree, static_cast<int>(i));
        return made;
    }();
    if (index < 0 || index >= static_cast<int>(pictures.size()))
        return {};
    return pictures[static_cast<std::size_t>(index)];
}

QIcon CommandPicture(int index)
{
    // The menu and the toolbar show the same pictures: each read once.
    static const std::array<QIcon, kCommands.size()> pictures = [] {
        std::array<QIcon, kCommands.size()> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = Picture("commands", kCommands, static_cast<int>(i));
        return made;
    }();
    if (index < 0 || index >= static_cast<int>(pictures.size()))
        return {};
    return pictures[static_cast<std::size_t>(index)];
}

QIcon ProgramIcon()
{
    RegisterResources();
    QIcon icon;
    for (const int size : {48, 128, 256})
        icon.addFile(QStringLiteral(":/desktop/ksalta-ide-%1.png").arg(size), QSize(size, size));
    return icon;
}
