// The workspace's lookups and bookkeeping over a real project tree.
#include "platform/TreeView.h"
#include "workspace/ProjectEntry.h"
#include "workspace/Workspace.h"

#include <QtTest>

// Runs Workspace against a real TreeView and checks that project records, the current project and
// the nodes in the tree agree. Projects come in through EnterWorkspace, which adds the record
// together with its branch, and ShowFiles then brings the files of the text store into the
// sections. QtTest calls init before and cleanup after each test function, and for each row of a
// data-driven one, so every run has a new tree, and the functions build their own Workspace. A
// function ending in _data supplies the rows for the one named without that ending.
class TstWorkspace : public QObject {
    Q_OBJECT

    TreeView* tree = nullptr;

    // Brings a project into the workspace as every command does, then gives it the number a
    // case needs (as the state restore may).
    project& Add(Workspace& ws, int number, const QString& title)
    {
        project record;
        record.title = title;
        EnterWorkspace(ws, *tree, record);
        // This is the record held in ws.projects, not the local one, so setting the number changes
        // the workspace itself. Finish with the reference before the next Add, which may move the
        // records.
        project& p = ws.projects.back();
        // The number may repeat one already in use, which the lookup test needs. currentProject
        // keeps the number EnterWorkspace gave, so cases that depend on the current project call
        // SetCurrentProject afterwards.
        p.number = number;
        return p;
    }

private Q_SLOTS:
    // The tree is given no parent, so cleanup has to delete it. The Workspace of a test is local
    // and already gone by then, so no record outlives the nodes it points to.
    void init() { tree = new TreeView; }
    void cleanup() { delete tree; }

    void nextProjectNumber_data()
    {
        // Columns are fetched by name and type at run time, so both must match the QFETCH lines of
        // the test.
        QTest::addColumn<QList<int>>("open");
        QTest::addColumn<int>("next");
        // The rule is the highest open number plus one, and 1 when nothing is open. 2 and 5 give 6
        // in either order; the gaps at 1, 3 and 4 are not filled.
        QTest::newRow("none open gives 1") << QList<int>{} << 1;
        QTest::newRow("2 and 5 give 6") << QList<int>{2, 5} << 6;
        QTest::newRow("5 before 2 gives 6") << QList<int>{5, 2} << 6;
        QTest::newRow("5 closed, 2 left: 3") << QList<int>{2} << 3;
        QTest::newRow("0 counts as the least") << QList<int>{0} << 1;
    }
    void nextProjectNumber()
    {
        QFETCH(QList<int>, open);
        QFETCH(int, next);
        Workspace ws;
        for (int n : open)
            Add(ws, n, QStringLiteral("p%1").arg(n));
        QCOMPARE(ws.NextProjectNumber(), next);
    }

    void aProjectEntersWithItsBranchAsTheCurrentOne()
    {
        Workspace ws;
        project first;
        first.title = QStringLiteral("Пещера");
        first.dir = QStringLiteral("/games/cave/");
        // The number given is returned: 1 in an empty workspace, then 2 for the second project,
        // which also becomes the current one.
        QCOMPARE(EnterWorkspace(ws, *tree, first), 1);
        project second;
        second.title = QStringLiteral("Башня");
        QCOMPARE(EnterWorkspace(ws, *tree, second), 2);

        QCOMPARE(int(ws.projects.size()), 2);
        QCOMPARE(ws.currentProject, 2);
        const project& p = ws.projects[0];
        QCOMPARE(p.dir, QStringLiteral("/games/cave/"));
        // Added last, never sorted: the tree sorts only when a text is written.
        QCOMPARE(tree->topLevelItem(0), p.rootNode);
        QCOMPARE(p.rootNode->text(0), QStringLiteral("Пещера"));
        QCOMPARE(TreeView::NodePicture(p.rootNode), int(picProject));
        const QList<QTreeWidgetItem*> sections = {p.mainNode, p.modulesNode, p.contentNode};
        const QStringList captions = {kMainSection, kModulesSection, kContentSection};
        QCOMPARE(p.rootNode->childCount(), 3);
        // Comparing pointers ties the record to the tree: mainNode, modulesNode and contentNode
        // must be the very items at places 0, 1 and 2 under the root.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(p.rootNode->child(i), sections[i]);
            QCOMPARE(sections[i]->text(0), captions[i]);
            QCOMPARE(TreeView::NodePicture(sections[i]), int(picSection));
        }
        // Entering the second project took the bold away from the first.
        QVERIFY(!TreeView::NodeBold(p.rootNode));
        QVERIFY(TreeView::NodeBold(ws.projects[1].rootNode));

        // Adding to the store does not by itself change the tree; ShowFiles does. The module gets
        // one node with its full name, and no separate node stands for lib.
        ws.texts.AddText(p.number, FileFlag::Module, QStringLiteral("lib\\util.pua"), {}, false);
        ShowFiles(*tree, ws, p.number);
        QCOMPARE(p.modulesNode->childCount(), 1);
        QTreeWidgetItem* module = p.modulesNode->child(0);
        QCOMPARE(module->text(0), QStringLiteral("lib\\util.pua"));
        QCOMPARE(TreeView::NodePicture(module), int(picFile));
    }

    // The sections show the store's files after every change; a node whose file stays keeps
    // what hangs under it. Of two entries of one name, the first is the one taken out.
    void theSectionsFollowTheStore()
    {
        Workspace ws;
        project record;
        const int number = EnterWorkspace(ws, *tree, record);
        const project& p = ws.projects[0];
        // Must be called after a change to the store and before the tree is looked at.
        const auto show = [&] { ShowFiles(*tree, ws, number); };
        const auto names = [](QTreeWidgetItem* section) {
            QStringList shown;
            for (int i = 0; i < section->childCount(); ++i)
                shown << section->child(i)->text(0);
            return shown;
        };
        // a.pua is added twice on purpose: the store takes both entries and each has a node of its
        // own, in the order they were added.
        for (const char* name : {"a.pua", "b.pua", "a.pua", "c.pua"}) {
            ws.texts.AddText(number, FileFlag::Module, QString::fromUtf8(name), {}, true);
            show();
        }
        ws.texts.AddText(number, FileFlag::Main, QStringLiteral("main.pua"), {}, true);
        ws.texts.AddContent(number, QStringLiteral("fon.jpg"));
        show();
        QCOMPARE(names(p.mainNode), QStringList{QStringLiteral("main.pua")});
        QCOMPARE(names(p.modulesNode), (QStringList{QStringLiteral("a.pua"), QStringLiteral("b.pua"),
                                                    QStringLiteral("a.pua"), QStringLiteral("c.pua")}));
        QCOMPARE(names(p.contentNode), QStringList{QStringLiteral("fon.jpg")});

        // Held as a pointer to check identity, not just text: once the first a.pua goes, this same
        // item must have moved from place 1 to place 0. The child and the expanded state added
        // next would be lost if the section were rebuilt from nothing.
        QTreeWidgetItem* b = p.modulesNode->child(1);
        tree->AddChildNode(b, QStringLiteral(":сад"), picRoom);
        b->setExpanded(true);
        // The result b, a, c shows that the first a.pua went; taking out the second would leave a,
        // b, c.
        ws.texts.RemoveFile(number, FileFlag::Module, QStringLiteral("a.pua"));
        show();
        QCOMPARE(names(p.modulesNode), (QStringList{QStringLiteral("b.pua"), QStringLiteral("a.pua"), QStringLiteral("c.pua")}));
        QCOMPARE(p.modulesNode->child(0), b);
        QCOMPARE(b->childCount(), 1);
        QVERIFY(b->isExpanded());
        // What AddContent puts in is taken out under FileFlag::Media.
        ws.texts.RemoveFile(number, FileFlag::Media, QStringLiteral("fon.jpg"));
        ws.texts.AddText(number, FileFlag::Module, QStringLiteral("d.pua"), {}, true);
        show(); // two changes at once
        QCOMPARE(names(p.modulesNode), (QStringList{QStringLiteral("b.pua"), QStringLiteral("a.pua"),
                                                    QStringLiteral("c.pua"), QStringLiteral("d.pua")}));
        QCOMPARE(p.contentNode->childCount(), 0);
    }

    void numberFreedByClosingIsGivenAgain()
    {
        Workspace ws;
        Add(ws, 2, QStringLiteral("a"));
        Add(ws, 5, QStringLiteral("b"));
        // 2 and 5 open give 6. Once 5 is closed the answer falls to 3, because it is worked out
        // from the open projects and not from a running counter. A number kept after its project
        // closed may therefore come to mean another project.
        QCOMPARE(ws.NextProjectNumber(), 6);
        ws.RemoveProjectRecord(5);
        QCOMPARE(ws.NextProjectNumber(), 3);
        QVERIFY(ws.ProjectExists(2));
        QVERIFY(!ws.ProjectExists(5));
    }

    void lookupsReturnTheFirstMatch()
    {
        Workspace ws;
        Add(ws, 1, QStringLiteral("Квест"));
        Add(ws, 2, QStringLiteral("Квест"));
        Add(ws, 2, QStringLiteral("другой с тем же номером"));
        QCOMPARE(ws.ProjectIndexByTitle(QStringLiteral("Квест")), 0);
        QCOMPARE(ws.ProjectIndexByTitle(QStringLiteral("квест")), -1); // exact, case included
        // The records at 1 and 2 both have number 2, and the lower index is returned. When nothing
        // matches the result is -1, so test it before using it as an index.
        QCOMPARE(ws.ProjectIndex(2), 1);
        QCOMPARE(ws.ProjectIndex(7), -1);
        ws.RemoveProjectRecord(2); // every record with the number goes
        QCOMPARE(int(ws.projects.size()), 1);
    }

    void removeUnknownNumberChangesNothing()
    {
        Workspace ws;
        Add(ws, 1, QStringLiteral("a"));
        Add(ws, 3, QStringLiteral("b"));
        // 2 lies between the numbers in use, so a removal that settled for a neighbour instead of
        // an exact match would fail the size check.
        ws.RemoveProjectRecord(2);
        QCOMPARE(int(ws.projects.size()), 2);
        QCOMPARE(ws.projects[0].number, 1);
        QCOMPARE(ws.projects[1].number, 3);
    }

    void textLookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("projectNumber");
        QTest::addColumn<bool>("found");
        QTest::newRow("the project's own text") << QStringLiteral("новый.pua") << 1 << true;
        QTest::newRow("project 2 has a text of the same name") << QStringLiteral("новый.pua") << 2 << true;
        QTest::newRow("removed module is not found by name") << QStringLiteral("старый.pua") << 1 << false;
        QTest::newRow("unknown name") << QStringLiteral("нет.pua") << 1 << false;
        QTest::newRow("project 0 is a number, not 'any'") << QStringLiteral("новый.pua") << 0 << false;
        QTest::newRow("names are compared exactly") << QStringLiteral("НОВЫЙ.pua") << 1 << false;
    }
    void textLookup()
    {
        QFETCH(QString, name);
        QFETCH(int, projectNumber);
        QFETCH(bool, found);
        Workspace ws;
        // The texts go straight into the store under numbers 1 and 2 with no project entered, so
        // the lookup is shown to need no project record.
        ws.texts.AddText(1, FileFlag::Main, QStringLiteral("новый.pua"), {}, true);
        ws.texts.AddText(1, FileFlag::Module, QStringLiteral("старый.pua"), {}, true);
        // Added first and then removed, so an entry left behind would be found and fail its row.
        ws.texts.RemoveFile(1, FileFlag::Module, QStringLiteral("старый.pua"));
        ws.texts.AddText(2, FileFlag::Main, QStringLiteral("новый.pua"), {}, true);
        QCOMPARE(ws.texts.HasText(projectNumber, name), found);
    }

    void currentProjectIsTheOneBoldRoot()
    {
        Workspace ws;
        Add(ws, 1, QStringLiteral("a"));
        Add(ws, 2, QStringLiteral("b"));
        // Entering b has already made it current, so this call repeats the present state and must
        // leave exactly one bold root. The call with 9 is the one that moves the bold.
        ws.SetCurrentProject(2);
        QCOMPARE(ws.currentProject, 2);
        QVERIFY(!TreeView::NodeBold(ws.projects[0].rootNode));
        QVERIFY(TreeView::NodeBold(ws.projects[1].rootNode));

        ws.SetCurrentProject(9); // no such project: the first one becomes current
        QCOMPARE(ws.currentProject, 1);
        QVERIFY(TreeView::NodeBold(ws.projects[0].rootNode));
        QVERIFY(!TreeView::NodeBold(ws.projects[1].rootNode));
        // Goes through the section nodes too, not just the roots, so bold left on any other node
        // it reaches fails the comparison.
        for (int i = 0; i < tree->NodeCount(); ++i)
            QCOMPARE(TreeView::NodeBold(tree->NodeAt(i)), tree->NodeAt(i) == ws.projects[0].rootNode);
    }

    void currentProjectWithNoneOpenKeepsTheNumber()
    {
        Workspace ws;
        // With no project to fall back on, the number asked for stays. A number in currentProject
        // is thus no proof that a project is open; Current and FindSectionNode give null here, and
        // callers have to check for it.
        ws.SetCurrentProject(4);
        QCOMPARE(ws.currentProject, 4);
        QVERIFY(ws.Current() == nullptr);
        QVERIFY(ws.FindSectionNode(kMainSection) == nullptr);
    }

    void sectionNodeWinsOverATitleOfTheSameText()
    {
        Workspace ws;
        // The title equals a section caption, so the root and its modules section show the same
        // text. A plain search by text from the top would meet the root first.
        project& p = Add(ws, 1, kModulesSection);
        ws.SetCurrentProject(1);
        QCOMPARE(ws.FindSectionNode(kModulesSection), p.modulesNode);
        QCOMPARE(ws.FindSectionNode(kContentSection), p.contentNode);
        // A text that is neither a section caption nor the title of the project gives null.
        QVERIFY(ws.FindSectionNode(QStringLiteral("новый.pua")) == nullptr);

        project& q = Add(ws, 2, QStringLiteral("Игра"));
        ws.SetCurrentProject(2);
        // Игра is no section caption, so the title is matched and the root of the current project
        // is returned.
        QCOMPARE(ws.FindSectionNode(QStringLiteral("Игра")), q.rootNode);
    }
};

// Supplies main and the application object, which must exist before a widget such as TreeView can
// be made. The .moc include has to follow because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TstWorkspace)
#include "tst_workspace.moc"
