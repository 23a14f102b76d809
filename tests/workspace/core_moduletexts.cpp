// The store of a project's files and texts: the stored form, the text now, revisions, changes
// and the signals that tell them.
#include "workspace/core/ModuleTexts.h"
#include "workspace/core/StoredText.h"

#include <gtest/gtest.h>


namespace {

// A file's bytes and the lines they should split into. `bytes` is a C string, so a case cannot
// hold a zero byte.
struct Lines {
    const char* bytes;
    QStringList lines;
};

// Plays the editor whose text stands in for the stored one. The store is handed a plain pointer to
// it, so it has to live as long as it is attached.
class FakeSource final : public TextSource {
public:
    QStringList lines;
    QStringList SourceLines() const override { return lines; }
};

// How often a signal came, and what the last TextChanged said.
struct Heard {
    int files = 0, texts = 0, marks = 0, attached = 0, detached = 0;
    QString lastName;
    quint64 lastRevision = 0;
    // Counting starts here, so whatever was added to the store earlier is not in the counts. The
    // lambdas capture `this` and have no context object, so the connections last as long as the
    // store does: a Heard must not be copied or moved, and no signal may come once it is gone.
    explicit Heard(ModuleTexts& store)
    {
        QObject::connect(&store, &ModuleTexts::FilesChanged, [this] { ++files; });
        QObject::connect(&store, &ModuleTexts::TextChanged, [this](int, const QString& name, quint64 revision) {
            ++texts;
            lastName = name;
            lastRevision = revision;
        });
        QObject::connect(&store, &ModuleTexts::ChangedMarks, [this] { ++marks; });
        QObject::connect(&store, &ModuleTexts::SourceAttached, [this] { ++attached; });
        QObject::connect(&store, &ModuleTexts::SourceDetached, [this] { ++detached; });
    }
};

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(StoredText, LinesOfBytesUnderEveryLineEnd)
{
    // A line end closes a line and does not open another, so "a\r\n" is one line and "" is none.
    // CR LF counts as one end, but in "a\r\r\nb" the first CR ends "a" on its own and the CR LF
    // after it ends an empty line. The last row is in Windows-1251.
    const Lines cases[] = {
        {"", {}},
        {"a", {U("a")}},
        {"a\r\n", {U("a")}},
        {"a\r\nb", {U("a"), U("b")}},
        {"a\nb\n", {U("a"), U("b")}},
        {"a\rb\r", {U("a"), U("b")}},
        {"\r\n\r\n", {U(""), U("")}},
        {"a\r\r\nb", {U("a"), U(""), U("b")}},
        {"\xcf\xe5\xf9\xe5\xf0\xe0\r\n", {U("Пещера")}},
    };
    for (const Lines& c : cases) {
        const StoredText text = StoredText::FromBytes(QByteArray(c.bytes));
        EXPECT_EQ(text.Lines(), c.lines) << c.bytes;
        // Stops the test on a wrong count, as the loop below indexes the expected lines by the
        // text's own count.
        ASSERT_EQ(text.LineCount(), c.lines.size()) << c.bytes;
        for (int i = 0; i < text.LineCount(); ++i)
            EXPECT_EQ(text.Line(i), c.lines[i]) << c.bytes << " line " << i;
        // The bytes read are the bytes written back, whatever their line ends.
        EXPECT_EQ(text.FileBytes(), QByteArray(c.bytes));
    }
}

TEST(StoredText, LinesKeepWhatTheCodePageLacksUntilWritten)
{
    const QStringList lines{U("ок"), U("знак €"), U("ещё ✓")};
    const StoredText text = StoredText::FromLines(lines);
    // One character outside the code page is enough to keep the text as strings; as bytes it would
    // already have lost the "✓".
    EXPECT_FALSE(text.HeldAsBytes());
    EXPECT_EQ(text.Lines(), lines);
    int outside = 0;
    // "€" is in the code page (0x88); "✓" is not.
    EXPECT_EQ(text.FileBytes(&outside), QByteArray("\xee\xea\r\n\xe7\xed\xe0\xea \x88\r\n\xe5\xf9\xb8 ?\r\n"));
    // This is the number of the line with the "✓", counted from one, and not how many characters
    // were lost, which is one.
    EXPECT_EQ(outside, 3);
    const StoredText fits = StoredText::FromLines({U("a"), U("")});
    EXPECT_TRUE(fits.HeldAsBytes());
    EXPECT_EQ(fits.FileBytes(), QByteArray("a\r\n\r\n"));
    // Equality goes by lines and not by bytes: CR LF here equals LF there, while "a\n" differs
    // because it lacks the empty second line.
    EXPECT_EQ(fits, StoredText::FromBytes("a\n\n"));
    EXPECT_FALSE(fits == StoredText::FromBytes("a\n"));
}

TEST(ModuleTexts, FilesInOrderAndTextsMainFirst)
{
    ModuleTexts store;
    Heard heard(store);
    // A module goes in before the main file, so that the order of Texts below cannot come from the
    // order of adding.
    EXPECT_TRUE(store.AddText(1, FileFlag::Module, U("b.pua"), StoredText::FromBytes("b"), true));
    EXPECT_TRUE(store.AddText(1, FileFlag::Main, U("main.pua"), StoredText::FromBytes("m"), true));
    store.AddContent(1, U("pic.png"));
    EXPECT_TRUE(store.AddText(1, FileFlag::Module, U("a.pua"), {}, false));
    EXPECT_TRUE(store.AddText(1, FileFlag::Module, U("c.pua"), StoredText::FromBytes("old"), true));
    // False reports the repeated name, yet the entry goes in all the same: the newer text answers
    // for the name, and it takes two removals to be rid of it.
    EXPECT_FALSE(store.AddText(1, FileFlag::Module, U("c.pua"), StoredText::FromBytes("new"), true)) << "a name twice";
    EXPECT_EQ(store.Lines(1, U("c.pua")), QStringList{U("new")});
    EXPECT_TRUE(store.RemoveFile(1, FileFlag::Module, U("c.pua")));
    EXPECT_TRUE(store.RemoveFile(1, FileFlag::Module, U("c.pua")));
    EXPECT_TRUE(store.AddText(2, FileFlag::Module, U("a.pua"), {}, false)) << "another project";
    // Six adds to project 1, counting the repeated name, two removals and one add to project 2.
    EXPECT_EQ(heard.files, 9);

    EXPECT_EQ(store.Names(1, FileFlag::Module), (QStringList{U("b.pua"), U("a.pua")}));
    EXPECT_EQ(store.Names(1, FileFlag::Media), QStringList{U("pic.png")});
    const std::vector<TextName> texts = store.Texts(1);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].name, U("main.pua"));
    EXPECT_TRUE(texts[0].main);
    EXPECT_EQ(texts[1].name, U("b.pua"));
    EXPECT_EQ(texts[2].name, U("a.pua"));
    EXPECT_FALSE(store.HasText(1, U("pic.png")));

    EXPECT_TRUE(store.RemoveFile(1, FileFlag::Module, U("b.pua")));
    EXPECT_FALSE(store.RemoveFile(1, FileFlag::Main, U("a.pua"))) << "kind and name both count";
    EXPECT_FALSE(store.HasText(1, U("b.pua")));
    // b.pua stood before main.pua, so removing it moves the later entries; a position remembered
    // from before would now be wrong.
    EXPECT_EQ(store.Lines(1, U("main.pua")), QStringList{U("m")}) << "names are looked up afresh";
    store.RemoveProject(1);
    EXPECT_TRUE(store.Files(1).empty());
    EXPECT_TRUE(store.HasText(2, U("a.pua")));
}

TEST(ModuleTexts, ChangesRaiseTheRevisionAndMarkTheText)
{
    ModuleTexts store;
    store.AddText(1, FileFlag::Module, U("a.pua"), StoredText::FromBytes("x\r\n"), true);
    store.AddText(1, FileFlag::Module, U("b.pua"), StoredText::FromBytes("y\r\n"), true);
    Heard heard(store);
    const quint64 before = store.Revision(1, U("a.pua"));
    EXPECT_FALSE(store.AnyChanged(1));

    EXPECT_TRUE(store.SetLines(1, U("a.pua"), {U("z")}));
    EXPECT_GT(store.Revision(1, U("a.pua")), before);
    EXPECT_EQ(heard.texts, 1);
    EXPECT_EQ(heard.lastName, U("a.pua"));
    EXPECT_EQ(heard.lastRevision, store.Revision(1, U("a.pua")));
    EXPECT_TRUE(store.Changed(1, U("a.pua")));
    EXPECT_FALSE(store.Changed(1, U("b.pua")));
    EXPECT_EQ(store.ChangedNames(1), QStringList{U("a.pua")});
    EXPECT_EQ(heard.marks, 1);
    store.SetLines(1, U("a.pua"), {U("w")});
    EXPECT_EQ(heard.marks, 1) << "the mark was set already";
    EXPECT_FALSE(store.SetLines(1, U("c.pua"), {}));

    // Makes the text now the stored one and clears the marks. The single line "w" is then stored
    // with its line end, as "w\r\n".
    store.MarkStored(1);
    EXPECT_FALSE(store.AnyChanged(1));
    EXPECT_EQ(heard.marks, 2);
    EXPECT_EQ(store.Stored(1, U("a.pua"))->FileBytes(), QByteArray("w\r\n"));
    // A text that never had a file is no change of the author's, but no file holds it either.
    store.AddText(1, FileFlag::Module, U("new.pua"), {}, false);
    EXPECT_FALSE(store.Changed(1, U("new.pua")));
    EXPECT_FALSE(store.OwnsFile(1, U("new.pua")));
}

TEST(ModuleTexts, AnAttachedSourceIsTheTextNow)
{
    ModuleTexts store;
    store.AddText(1, FileFlag::Module, U("a.pua"), StoredText::FromBytes("stored\r\n"), true);
    FakeSource editor;
    editor.lines = {U("edited")};
    Heard heard(store);

    EXPECT_FALSE(store.Attach(1, U("b.pua"), &editor));
    EXPECT_TRUE(store.Attach(1, U("a.pua"), &editor));
    EXPECT_EQ(heard.attached, 1);
    EXPECT_EQ(store.Lines(1, U("a.pua")), QStringList{U("edited")});
    EXPECT_EQ(store.Stored(1, U("a.pua"))->Lines(), QStringList{U("stored")});
    EXPECT_TRUE(store.AnyChanged(1) == false) << "a source's edits are the source's to mark";

    const quint64 revision = store.Revision(1, U("a.pua"));
    // The store does not see edits inside a source, so the source has to report them; the revision
    // rises on the report alone, as the lines here stay the same.
    store.SourceEdited(1, U("a.pua"));
    EXPECT_GT(store.Revision(1, U("a.pua")), revision);

    FakeSource other;
    store.Detach(1, U("a.pua"), &other);
    EXPECT_EQ(heard.detached, 0) << "only the source attached detaches";
    // Closing with the edits dropped: the stored text is the text again.
    store.Detach(1, U("a.pua"), &editor);
    EXPECT_EQ(heard.detached, 1);
    EXPECT_EQ(store.Lines(1, U("a.pua")), QStringList{U("stored")});
    // The refused Attach to b.pua and the Detach with the wrong source add nothing to this count.
    EXPECT_EQ(heard.texts, 3) << "attach, edit and detach each change the text now";
    // A removed file takes its source with it.
    store.Attach(1, U("a.pua"), &editor);
    // Removed while the source is still attached: the store must let go of the pointer without a
    // Detach.
    store.RemoveFile(1, FileFlag::Module, U("a.pua"));
    EXPECT_EQ(store.Source(1, U("a.pua")), nullptr);
}
