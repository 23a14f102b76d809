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

// One picture of a folder at 16×16, its 32×32 form beside it.
template <std::size_t N>
QIcon ReadPicture(const char* folder, const std::array<const char*, N>& names, std::size_t index)
{
    RegisterResources();
    const QString base = QStringLiteral(":/%1/%2-%3")
                             .arg(QLatin1StringView(folder))
                             .arg(index)
                             .arg(QLatin1StringView(names[index]));
    QIcon icon;
    icon.addFile(base + QStringLiteral(".png"), QSize(16, 16));
    icon.addFile(base + QStringLiteral("@2x.png"), QSize(32, 32));
    return icon;
}

// Every picture of a folder, in index order.
template <std::size_t N>
std::array<QIcon, N> ReadPictures(const char* folder, const std::array<const char*, N>& names)
{
    std::array<QIcon, N> pictures;
    for (std::size_t i = 0; i < N; ++i)
        pictures[i] = ReadPicture(folder, names, i);
    return pictures;
}

template <std::size_t N>
QIcon Pick(const std::array<QIcon, N>& pictures, int index)
{
    if (index < 0 || index >= static_cast<int>(N))
        return {};
    return pictures[static_cast<std::size_t>(index)];
}

} // namespace

QPixmap BackgroundTile()
{
    RegisterResources();
    return QPixmap(QStringLiteral(":/tile.png"));
}

QIcon TreePicture(int index)
{
    // Function lists and structure trees ask for a picture per entry: read once, shared after.
    static const auto pictures = ReadPictures("tree", kTree);
    return Pick(pictures, index);
}

QIcon CommandPicture(int index)
{
    // The menu and the toolbar show the same pictures.
    static const auto pictures = ReadPictures("commands", kCommands);
    return Pick(pictures, index);
}

QIcon ProgramIcon()
{
    RegisterResources();
    QIcon icon;
    for (const int size : {48, 128, 256})
        icon.addFile(QStringLiteral(":/desktop/ksalta-ide-%1.png").arg(size), QSize(size, size));
    return icon;
}
