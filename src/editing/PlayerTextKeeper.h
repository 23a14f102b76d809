#pragma once

#include "editing/core/PlayerTextReading.h"
#include "editing/core/Speller.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class EditorWindow;
class IFrame;
class IndexKeeper;

// The player text of every open project, read again whenever the project's index changes (so
// after the same pause as the problems), off the user interface thread, with its misspelt
// words when the dictionaries are there. The dictionaries are loaded once, on the worker,
// when the keeper is made; while they load, and for good when they are missing, the text is
// still read (for the counts) and nothing is underlined, and a missing dictionary is said
// once in the status line.
//
// Right whatever the dictionaries say: the project's locations and game variables, the words
// of its dictionary (ProjectDictionary.h) and the words skipped everywhere until the IDE ends.
class PlayerTextKeeper : public QObject {
    Q_OBJECT
public:
    // Starts loading the dictionaries from the folders on the worker.
    PlayerTextKeeper(IFrame& frame, IndexKeeper& index, const QStringList& dictionaryFolders,
                     QObject* parent = nullptr);
    // Waits for the worker, whose results then go nowhere.
    ~PlayerTextKeeper() override;

    // The dictionaries, once loaded; none before or when the Russian one is missing.
    std::shared_ptr<const Speller> speller() const { return speller_; }
    // Whether the load has ended, either way.
    bool Loaded() const { return loaded_; }
    // The player text of a module of the project as last read, or none.
    const ModulePlayerText* TextOf(int projectNumber, const QString& module) const;
    // The player text of every module of the project by the number the index gave it when
    // it was read (its modules, in tree order); empty while it is not read yet.
    std::vector<const ModulePlayerText*> Texts(int projectNumber) const;
    // The modules' names, in the order of Texts.
    QStringList Modules(int projectNumber) const;
    // The misspelt word at (line, column) of the module, if one is there.
    std::optional<Misspelling> MisspellingAt(int projectNumber, const QString& module, int line, int column) const;

    // Writes the word into the project's dictionary file (sorted, beside the project file) and
    // reads the player text again at once. False, with the reason in the status line, when the
    // file cannot be written.
    bool AddToProjectDictionary(int projectNumber, const QString& word);
    // The word is right in every project until the IDE ends.
    void SkipEverywhere(const QString& word);

    // Puts the misspellings of the window's module into its marks.
    void Mark(EditorWindow& window) const;

    // The worker (one thread): a test waits for it.
    QThreadPool& Workers() { return workers_; }

Q_SIGNALS:
    // The player text of the project was read again.
    void Changed(int projectNumber);

private:
    struct ProjectText {
        QStringList modules;
        std::vector<ModulePlayerText> texts;
        QString dictionaryFolder; // where its dictionary was read from
        QStringList dictionary;   // its words
        int generation = 0;
    };

    void Read(int projectNumber);
    void ReadAll();
    void Publish(int projectNumber, int generation, QStringList modules, std::vector<ModulePlayerText> texts);
    void MarkEditors(int projectNumber) const;

    IFrame& frame_;
    IndexKeeper& index_;
    std::shared_ptr<const Speller> speller_;
    bool loaded_ = false;
    QStringList skipped_;
    std::map<int, ProjectText> projects_;
    QThreadPool workers_;
};
