#pragma once

#include "workspace/core/DiskStamp.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/StoredText.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

// A live holder of a module's text, such as an open editor: while attached, it is what the
// module says now.
class TextSource {
public:
    virtual ~TextSource() = default;
    // The holder's lines as they stand now.
    virtual QStringList SourceLines() const = 0;
};

// One file of a project, as its project file lists it.
struct ProjectItem {
    FileFlag flag = FileFlag::Module;
    QString name;             // relative to the project folder, as the tree shows it
};

// A main file or module, in the order the index and the checks take them: main files first.
struct TextName {
    QString name;
    bool main = false;
};

// The files of every open project and the texts of their main files and modules: the one place
// that says which files a project has and what each text says now. Each text is kept in its
// file's form (StoredText); an open editor attaches as its live source, and while it is attached
// the text now is the editor's. Every change raises the text's revision and is told by a signal,
// so that the index, the recovery and the unsaved marks follow without being told by whoever
// made it. Projects are known by number; a number no project has reads as a project with no files.
class ModuleTexts : public QObject {
    Q_OBJECT
public:
    explicit ModuleTexts(QObject* parent = nullptr);
    ~ModuleTexts() override;

    // The project's files in order: main files, modules and content as they were added.
    const std::vector<ProjectItem>& Files(int project) const;
    // The names of the project's files of one kind, in order.
    QStringList Names(int project, FileFlag flag) const;
    // The project's main files, then its modules, each kind in order.
    std::vector<TextName> Texts(int project) const;
    // Adds a main file or module with its text last among the project's files. A name the
    // project has already gets a second entry naming the same text, which becomes the one given
    // (a file copied over the module's own); then the answer is false. `ownsFile`: the text was read from, or
    // copied into, the file of that name, which holds it, so that a save may replace that file;
    // a text that owns no file is written by every save. A text added is unchanged.
    bool AddText(int project, FileFlag flag, const QString& name, StoredText text, bool ownsFile);
    // Adds a content file last among the project's files.
    void AddContent(int project, const QString& name);
    // Takes the file of that kind and name out of the project, its text and source with it;
    // false when there is none.
    bool RemoveFile(int project, FileFlag flag, const QString& name);
    // Forgets the project with all its files.
    void RemoveProject(int project);
    // The project's files go under another number, which no project may have yet.
    void Renumber(int from, int to);

    // The number of main files and modules of every project.
    int TextCount() const;
    // Whether the project has a main file or module of that name.
    bool HasText(int project, const QString& name) const;
    // The text now: the attached source's when there is one, else the stored one; empty for none.
    QStringList Lines(int project, const QString& name) const;
    // The text as stored, without the source's edits; none when there is no such text.
    const StoredText* Stored(int project, const QString& name) const;
    // The text's revision: it goes up at every change, its source's edits included; 0 for none.
    quint64 Revision(int project, const QString& name) const;
    // A change made in the IDE (an editor's text taken, a rename, a restore): the stored text
    // becomes the lines and counts as changed since its file was read or written. False when
    // there is no such text.
    bool SetLines(int project, const QString& name, const QStringList& lines);

    // The text was changed in the IDE since its file was read or last written (or never was).
    bool Changed(int project, const QString& name) const;
    // Whether any text of the project is changed and, with `detachedOnly`, has no source.
    bool AnyChanged(int project, bool detachedOnly = false) const;
    // The texts of the project that are changed, in order.
    QStringList ChangedNames(int project) const;
    // The file of that name in the project folder was read into this text or written from it.
    bool OwnsFile(int project, const QString& name) const;
    void SetOwnsFile(int project, const QString& name, bool owns);
    // The texts of the project are what their files hold now (a save wrote them, or the
    // project was opened): none of them counts as changed.
    void MarkStored(int project);
    // The text counts as changed in the IDE (its file went away: the next save writes it).
    void MarkChanged(int project, const QString& name);

    // What the text's file held when it was last read or written; an unknown stamp for a text
    // that never met its file (or no such text).
    DiskStamp Stamp(int project, const QString& name) const;
    void SetStamp(int project, const QString& name, const DiskStamp& stamp);
    // The text's file changed on disk and the text takes what it holds now: the stored text
    // becomes it, unchanged in the IDE, owning its file, under the new stamp. An attached
    // source is to hold the same lines (the caller puts them there first). False for no text.
    bool ReloadFromDisk(int project, const QString& name, StoredText text, const DiskStamp& stamp);

    // Attaches a live source to a text (replacing any other); false when there is no such text.
    bool Attach(int project, const QString& name, TextSource* source);
    // Detaches the source when it is the text's own; its text is forgotten unless it was taken
    // with SetLines first.
    void Detach(int project, const QString& name, TextSource* source);
    // The text's source, or none.
    TextSource* Source(int project, const QString& name) const;
    // The attached source's text changed: the text's revision goes up.
    void SourceEdited(int project, const QString& name);

    // The bytes the stored texts and their line indexes take, for the memory measures.
    qsizetype HeldBytes() const;

Q_SIGNALS:
    // A file was added to or taken from the project, or the project was forgotten.
    void FilesChanged(int project);
    // The text now changed (stored, or its source edited, attached or detached).
    void TextChanged(int project, const QString& name, quint64 revision);
    // Whether some text of the project counts as changed may differ now.
    void ChangedMarks(int project);
    void SourceAttached(int project, const QString& name);
    void SourceDetached(int project, const QString& name);

private:
    struct Text {
        StoredText stored;
        quint64 revision = 0;
        bool ownsFile = false;
        bool changed = false;
        DiskStamp stamp;
        TextSource* source = nullptr;
    };
    struct Project {
        std::vector<ProjectItem> items;
        std::vector<std::unique_ptr<Text>> texts; // beside items; none for content
        QHash<QString, std::size_t> byName;       // the first main file or module of each name
    };
    Text* Find(int project, const QString& name);
    const Text* Find(int project, const QString& name) const;
    void IndexNames(Project& p);
    quint64 Touch(Text& text);

    std::map<int, Project> projects_;
    quint64 lastRevision_ = 0;
};
