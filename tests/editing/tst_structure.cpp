// The structure window: its tree of modules with their entries, the filter, "Обновить" and the
// jump to an entry's line.
#include "app/SessionSupport.h"

#include "editing/ModuleEditors.h"
#include "editing/EditorWindow.h"
#include "editing/StructureWindow.h"
#include "platform/CodeEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QtTest>

namespace {

const QStringList kMainLines{QStringLiteral(":старт"), QStringLiteral("p 'Темно.'"), QStringLiteral(""),
                             QStringLiteral("function zeta(a, b)"), QStringLiteral("end"),
                             QStringLiteral("function alpha()"), QStringLiteral("end"), QStringLiteral(":выход")};

// One project "Пещера" with the main file and two modules.
struct Cave : Session {
    int number = 0;
    // Whether the form became the active window. A QVERIFY in the constructor would merely return
    // from it and let the test run on, so the outcome is kept for a test to check itself.
    bool active = false;
    Cave() : Session(QString())
    {
        form->activateWindow();
        active = QTest::qWaitForWindowActive(form.get()); // shortcuts reach an active window only
        form->activated();
        number = AddProject(*form, QStringLiteral("Пещера"),
                            {{QStringLiteral("main.pua"), kMainLines},
                             {QStringLiteral("zz.pua"), {QStringLiteral("function z()")}},
                             {QStringLiteral("items.pua"), {QStringLiteral("x = 1")}}});
    }
    // Texts of the module nodes in the order the tree shows them, so comparing the list checks the
    // sorting as well as the contents.
    QStringList TopLevel(StructureWindow* w) const
    {
        QStringList out;
        for (int i = 0; i < w->tree->topLevelItemCount(); ++i)
            out << w->tree->topLevelItem(i)->text(0);
        return out;
    }
    // Finds the first node, module or entry, whose first column equals text exactly; nullptr when
    // there is none. Entries must be spelled as the tree shows them: the source line "function
    // zeta(a, b)" is the node "zeta(a,b)", without the space.
    QTreeWidgetItem* Node(StructureWindow* w, const QString& text) const
    {
        for (int i = 0; i < w->tree->NodeCount(); ++i)
            if (w->tree->NodeAt(i)->text(0) == text)
                return w->tree->NodeAt(i);
        return nullptr;
    }
    // Collected anew from the form at each call, so a size taken after a command tells whether it
    // reused a window or opened another.
    QList<StructureWindow*> Windows() const
    {
        QList<StructureWindow*> out;
        for (QMdiSubWindow* w : form->ChildWindows())
            if (auto* s = qobject_cast<StructureWindow*>(w))
                out << s;
        return out;
    }
};

} // namespace

class TstStructure : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theCommandOpensOneWindowPerTitle()
    {
        Cave c;
        QVERIFY(c.active);
        QVERIFY(c->action(Command::ShowStructure)->isEnabled());
        // Sent to the form, not to the action: this covers the shortcut too, which is why the
        // window had to be active first.
        QTest::keyClick(c.form.get(), Qt::Key_F2);
        QCOMPARE(c.Windows().size(), 1);
        StructureWindow* w = c.Windows().front();
        QCOMPARE(w->Caption(), QStringLiteral("Структура проекта \"Пещера\""));
        QCOMPARE(w->Tag, c.number);
        QCOMPARE(w->searchLabel->text(), QStringLiteral("Поиск"));
        QCOMPARE(c.TopLevel(w), (QStringList{QStringLiteral("items.pua"), QStringLiteral("main.pua"),
                                             QStringLiteral("zz.pua")}));
        QCOMPARE(c->ActiveChildWindow(), w);
        QVERIFY(c->menu(Menu::Edit)->isEnabled()); // a structure window alone enables "Правка"

        // A second project with the same title shares the window, rebuilt for it.
        const int other = AddProject(*c.form, QStringLiteral("Пещера"), {{QStringLiteral("один.pua"), {}}});
        // Adding a project makes it current, and the command works on the current project. The
        // caption is the same for both, so the open window is found by it and its Tag moves from
        // c.number to other.
        c->action(Command::ShowStructure)->trigger();
        QCOMPARE(c.Windows().size(), 1);
        QCOMPARE(w->Tag, other);
        QCOMPARE(c.TopLevel(w), QStringList{QStringLiteral("один.pua")});

        // A project whose title has changed gets a window of its own; the old one stays as it was.
        c.ws().Current()->title = QStringLiteral("Грот");
        // The current project is still the one w was last rebuilt for, now with another title.
        // Windows are matched by caption, not by Tag, so none fits and a second one is opened.
        c->action(Command::ShowStructure)->trigger();
        QCOMPARE(c.Windows().size(), 2);
        QCOMPARE(w->Caption(), QStringLiteral("Структура проекта \"Пещера\""));
    }

    void entriesSortedUnderTheirModules()
    {
        Cave c;
        StructureWindow* w = ShowStructure(*c.form, c.form->workspace().currentProject);
        QTreeWidgetItem* main = c.Node(w, QStringLiteral("main.pua"));
        QVERIFY(main);
        QStringList entries;
        for (int i = 0; i < main->childCount(); ++i)
            entries << main->child(i)->text(0);
        // Functions and locations are sorted together by their shown text, Latin before Cyrillic.
        // Locations lose their colon, and the line "p 'Темно.'" gives no entry.
        QCOMPARE(entries, (QStringList{QStringLiteral("alpha()"), QStringLiteral("zeta(a,b)"), QStringLiteral("выход"),
                                       QStringLiteral("старт")}));
        QCOMPARE(c.Node(w, QStringLiteral("items.pua"))->childCount(), 0);
    }

    void rebuildingKeepsExpandedAndSelectedNodes()
    {
        Cave c;
        StructureWindow* w = ShowStructure(*c.form, c.form->workspace().currentProject);
        c.Node(w, QStringLiteral("main.pua"))->setExpanded(true);
        w->tree->setCurrentItem(c.Node(w, QStringLiteral("zeta(a,b)")));
        // The line goes straight into the workspace's texts, with no editor open. Sorted, "beta()"
        // comes between "alpha()" and "zeta(a,b)" and pushes the selected node from child 1 to
        // child 2, so a selection restored by position would land on the wrong entry.
        c.ws().texts.SetLines(c.number, QStringLiteral("main.pua"), c.ws().texts.Lines(c.number, QStringLiteral("main.pua")) << QStringLiteral("function beta()"));
        QTest::keyClick(c.form.get(), Qt::Key_F2);
        QCOMPARE(c.Windows().size(), 1);
        QVERIFY(c.Node(w, QStringLiteral("beta()")));
        // Nodes are looked up again after the rebuild instead of reusing pointers from before it,
        // since the rebuild may have replaced the items.
        QVERIFY(c.Node(w, QStringLiteral("main.pua"))->isExpanded());
        QVERIFY(!c.Node(w, QStringLiteral("zz.pua"))->isExpanded());
        QCOMPARE(w->tree->selectedItems(), QList<QTreeWidgetItem*>{c.Node(w, QStringLiteral("zeta(a,b)"))});
    }

    void theFilterFindsNodeAfterNodeAndStartsAgain()
    {
        Cave c;
        StructureWindow* w = ShowStructure(*c.form, c.form->workspace().currentProject);
        w->searchBar->setFocus();
        QTest::keyClicks(w->searchBar, QStringLiteral("u")); // "items.pua" holds it first
        QCOMPARE(w->tree->currentItem()->text(0), QStringLiteral("items.pua"));
        // Eight nodes: three modules, four entries of main.pua and one of zz.pua. Only the module
        // names contain "u", through their ".pua".
        const int count = w->tree->NodeCount();
        QStringList found;
        // Nine presses over three matches go round the tree three times. After "zz.pua" comes its
        // entry "z()", which does not match, so the search has to pass the end of the tree to
        // reach "items.pua" again.
        for (int i = 0; i < count + 1; ++i) {
            QTest::keyClick(w->searchBar, Qt::Key_Return);
            // A press that left nothing selected adds no text, so a failed search shows up as a
            // list shorter than count + 1.
            if (QTreeWidgetItem* node = w->tree->currentItem(); node && node->isSelected())
                found << node->text(0);
        }
        // Enter goes on from the node found last and comes round to the top again, also when
        // nodes without the text follow the last match.
        QCOMPARE(found.size(), count + 1);
        QCOMPARE(found.front(), QStringLiteral("main.pua"));
        QCOMPARE(found[1], QStringLiteral("zz.pua"));
        QCOMPARE(found[2], QStringLiteral("items.pua"));

        // Typing searches from the top again.
        QTest::keyClicks(w->searchBar, QStringLiteral("a"));
        QCOMPARE(w->tree->currentItem()->text(0), QStringLiteral("items.pua"));
        // Text nothing holds: the selection goes.
        QTest::keyClicks(w->searchBar, QStringLiteral("qqq"));
        QVERIFY(w->tree->selectedItems().isEmpty());
        // Emptying the field must not count as a match for every node: the selection stays empty.
        w->searchBar->clear();
        QVERIFY(w->tree->selectedItems().isEmpty());
    }

    void refreshRebuildsForItsOwnProjectOnly()
    {
        Cave c;
        StructureWindow* w = ShowStructure(*c.form, c.form->workspace().currentProject);
        const int other = AddProject(*c.form, QStringLiteral("Грот"), {{QStringLiteral("g.pua"), {}}});
        QCOMPARE(c.ws().currentProject, other);
        // The module is added to the window's own project while the other one is current. A
        // refresh that followed the current project would show "g.pua" instead of four modules.
        c.ws().texts.AddText(c.ws().projects[0].number, FileFlag::Module, QStringLiteral("new.pua"), {}, false);
        QCOMPARE(w->refreshAction->text(), QStringLiteral("Обновить"));
        QCOMPARE(w->refreshAction->shortcut(), QKeySequence(Qt::Key_F5));
        w->tree->setFocus();
        QTest::keyClick(w->tree, Qt::Key_F5);
        QCOMPARE(c.TopLevel(w).size(), 4);
        QVERIFY(c.TopLevel(w).contains(QStringLiteral("new.pua")));
        // Refreshing leaves the current project alone, unlike opening an entry, which switches to
        // the window's project.
        QCOMPARE(c.ws().currentProject, other);
        QCOMPARE(c.Windows().size(), 1);
    }

    void doubleClickOpensTheModuleAtTheEntrysLine()
    {
        Cave c;
        QVERIFY(QTest::qWaitForWindowActive(c.form.get()));
        StructureWindow* w = ShowStructure(*c.form, c.form->workspace().currentProject);
        // Makes another project current, so that the later check of currentProject can tell that
        // opening an entry switched it back.
        const int other = AddProject(*c.form, QStringLiteral("Грот"), {{QStringLiteral("g.pua"), {}}});
        // A module node opens nothing.
        w->tree->setCurrentItem(c.Node(w, QStringLiteral("main.pua")));
        w->treeDoubleClicked();
        // The one child window is the structure window itself, so no editor was opened.
        QCOMPARE(c->ChildWindows().size(), 1);
        QCOMPARE(c.ws().currentProject, other);

        QTreeWidgetItem* entry = c.Node(w, QStringLiteral("alpha()"));
        QVERIFY(entry);
        // An item under a collapsed parent has no visible rectangle, and the clicks below need its
        // centre.
        entry->parent()->setExpanded(true);
        w->tree->setCurrentItem(entry);
        const QRect rect = w->tree->visualItemRect(entry);
        // The view takes a double click on the item it was pressed on.
        QTest::mousePress(w->tree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(w->tree->viewport(), Qt::LeftButton, {}, rect.center());
        EditorWindow* editor = FindEditor(*c.form, QStringLiteral("main.pua"), c.number, false);
        QVERIFY(editor);
        QCOMPARE(editor->editor->CaretY(), 6);
        QCOMPARE(c.ws().currentProject, c.number); // the window's project has become current
        // The keys go into the text, at that place.
        QCOMPARE(c->ActiveChildWindow(), editor);
        QTRY_VERIFY(editor->editor->hasFocus());

        // Open already, with the keys last in its "Поиск" field: they go into the text all the same.
        editor->searchBar->setFocus();
        c->ActivateChildWindow(w);
        w->tree->setFocus();
        QTreeWidgetItem* exit = c.Node(w, QStringLiteral("выход"));
        w->tree->setCurrentItem(exit);
        const QRect exitRect = w->tree->visualItemRect(exit);
        QTest::mousePress(w->tree->viewport(), Qt::LeftButton, {}, exitRect.center());
        QTest::mouseDClick(w->tree->viewport(), Qt::LeftButton, {}, exitRect.center());
        QCOMPARE(editor->editor->CaretY(), 8);
        QCOMPARE(c->ActiveChildWindow(), editor);
        QTRY_VERIFY(editor->editor->hasFocus());
    }
};

QTEST_MAIN(TstStructure)
#include "tst_structure.moc"
