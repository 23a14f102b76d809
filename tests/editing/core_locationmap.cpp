// The location map's graph, its layout, its DOT export and the positions file: tables over
// small games written here, and the fixture project tests/data/links.
#include "editing/core/LocationGraph.h"
#include "editing/core/MapExport.h"
#include "editing/core/MapLayout.h"
#include "workspace/core/ProjectFile.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// A game of one main file with these lines ("|" between lines), and more modules after it.
ReferenceIndex Game(const QString& main, const QStringList& modules = {})
{
    // The '|' split keeps empty parts, so "||" stands for an empty line and no script line in
    // these tests can hold a '|' itself. The main file is module 0 and the others follow as
    // m1.pua, m2.pua; line numbers passed to the graph functions count from 0.
    std::vector<ModuleSource> sources{{u"main.pua"_s, main.split(u'|'), true}};
    for (qsizetype m = 0; m < modules.size(); ++m)
        sources.push_back({u"m%1.pua"_s.arg(m + 1), modules[m].split(u'|'), false});
    return ReferenceIndex(sources);
}

// The edges as "from>to" (proc: "from~>to"), with "xN" for a count above one.
QStringList EdgeTexts(const LocationGraph& graph)
{
    QStringList texts;
    // The texts follow the order of graph.edges and the tests compare whole lists, so a change in
    // edge order fails them just as a wrong edge does.
    for (const MapEdge& edge : graph.edges)
        texts << graph.nodes[std::size_t(edge.from)].name + (edge.kind == MapEdge::Proc ? u"~>"_s : u">"_s)
                     + graph.nodes[std::size_t(edge.to)].name
                     + (edge.count > 1 ? u" x%1"_s.arg(edge.count) : QString());
    return texts;
}

// The marks of the nodes: "name" followed by S (start), U (unreachable), P (possibly), D (dead
// end), M (missing), !N (declared N times), ?N (dynamic jumps) and the prefixes.
QStringList NodeTexts(const LocationGraph& graph)
{
    QStringList texts;
    for (const MapNode& node : graph.nodes) {
        // The space parts the name from its marks and trimmed() drops it when there are none. A
        // name may end in a space of its own: the fixture's "сад  M" is the missing name "сад "
        // followed by the separator.
        QString text = node.name + u' ';
        if (node.start) text += u'S';
        if (node.unreachable) text += u'U';
        if (node.possibly) text += u'P';
        // D is held back from missing nodes, so a row such as "нет M" does not depend on what the
        // graph sets in deadEnd for a name without a declaration.
        if (node.deadEnd && node.kind == MapNode::Location) text += u'D';
        if (node.kind == MapNode::Missing) text += u'M';
        if (node.declarations > 1) text += u"!%1"_s.arg(node.declarations);
        // The prefixes follow the count directly. "?3к" reads as three dynamic jumps with the one
        // prefix к, listed once although two of the jumps carry it.
        if (node.dynamicJumps) text += u"?%1"_s.arg(node.dynamicJumps) + node.prefixes.join(u',');
        texts << text.trimmed();
    }
    return texts;
}

// Edges and nodes are expected in graph order, in the notation of EdgeTexts and NodeTexts. An
// empty modules list leaves the main file alone in the game.
struct GraphCase {
    const char* name;
    QString main;
    QStringList modules;
    QStringList edges;
    QStringList nodes;
};

TEST(LocationGraph, NodesEdgesAndMarks)
{
    // In the nested call, a calls f, f calls g and g holds the proc, so the arrow is a~>c and
    // neither function becomes a node. In the dynamic case btn(x) has no prefix, so z is possibly
    // reached as well as к1, yet no edge is drawn for a target that is not literal.
    const GraphCase cases[] = {
        {"btn and btnl solid, proc dashed, several jumps one arrow with a count",
         u":a|btn('b')|btnl('b', 'x')|proc('b')|:b|btn('a')"_s, {},
         {u"a>b x2"_s, u"a~>b"_s, u"b>a"_s}, {u"a S"_s, u"b"_s}},
        {"a jump to a missing name leads to a red node of that name",
         u":a|btn('нет')|btn('нет')"_s, {}, {u"a>нет x2"_s}, {u"a S"_s, u"нет M"_s}},
        {"jumps of a function count from the location calling it, however deep",
         u":a|f()|:b|:c|function f()|g()|end|function g()|proc('c')|end"_s, {},
         {u"a~>c"_s}, {u"a S"_s, u"b UD"_s, u"c D"_s}},
        {"a name declared twice is one node, its jumps from both declarations",
         u":a|btn('b')|:b|btn('a')"_s, {u":b|btn('c')|:c"_s},
         {u"a>b"_s, u"b>a"_s, u"b>c"_s}, {u"a S"_s, u"b !2"_s, u"c D"_s}},
        {"dynamic jumps: a count and their prefixes, and what only they reach is possibly reached",
         u":a|btn('к' .. n)|btn(x)|btn('к' .. m)|:к1|:z"_s, {},
         {}, {u"a S?3к"_s, u"к1 PD"_s, u"z PD"_s}},
        {"no main location: nothing judged, no start",
         u"-- пусто"_s, {u":a|btn('b')|:b"_s}, {u"a>b"_s}, {u"a"_s, u"b D"_s}},
    };
    for (const GraphCase& c : cases) {
        const ReferenceIndex index = Game(c.main, c.modules);
        const LocationGraph graph = BuildLocationGraph(index);
        EXPECT_EQ(EdgeTexts(graph), c.edges) << c.name;
        EXPECT_EQ(NodeTexts(graph), c.nodes) << c.name;
    }
}

TEST(LocationGraph, NodeAtLineAndNeighbourhood)
{
    const ReferenceIndex index = Game(u"-- x|:a|btn('b')|:b|btn('c')|:c|btn('d')|:d|function f()|end"_s);
    const LocationGraph graph = BuildLocationGraph(index);
    EXPECT_EQ(NodeAtLine(graph, index, 0, 0), -1); // the preamble
    EXPECT_EQ(graph.nodes[std::size_t(NodeAtLine(graph, index, 0, 2))].name, u"a"_s);
    EXPECT_EQ(graph.nodes[std::size_t(NodeAtLine(graph, index, 0, 3))].name, u"b"_s);
    EXPECT_EQ(NodeAtLine(graph, index, 0, 9), -1); // a function's lines
    EXPECT_EQ(NodeAtLine(graph, index, 3, 1), -1); // no such module

    // The flags run parallel to graph.nodes, so the names come out in node order and not by
    // distance from the centre.
    const auto names = [&](const std::vector<bool>& inside) {
        QStringList list;
        for (std::size_t n = 0; n < inside.size(); ++n)
            if (inside[n])
                list << graph.nodes[n].name;
        return list;
    };
    const int b = graph.NodeNamed(u"b"_s);
    // Arrows are followed both ways: a is beside b because it jumps to b, and c because b jumps to
    // it. The second step adds d through c.
    EXPECT_EQ(names(Neighbourhood(graph, b, 1)), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(names(Neighbourhood(graph, b, 2)), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // NodeAtLine answers -1 where there is no node, and that value as the centre has to select
    // nothing.
    EXPECT_TRUE(names(Neighbourhood(graph, -1, 2)).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Layout

std::map<QString, int> BandsByName(const LocationGraph& graph, const std::vector<MapPlace>& places)
{
    // Places run parallel to graph.nodes. Keying by name loses nothing because a name is one node
    // even when it is declared twice, and it frees the expected tables from node order.
    std::map<QString, int> bands;
    for (std::size_t n = 0; n < places.size(); ++n)
        bands[graph.nodes[n].name] = places[n].band;
    return bands;
}

void ExpectNoOverlap(const std::vector<MapPlace>& places, const char* name)
{
    // A place is the pair of band and slot, so equal slots in different bands are fine. The insert
    // reports false when the pair is already taken.
    std::set<std::pair<int, int>> seen;
    for (const MapPlace& place : places)
        EXPECT_TRUE(seen.insert({place.band, place.slot}).second) << name << ": two nodes in one place";
}

TEST(MapLayout, BandsByFewestJumpsUnreachedApart)
{
    // In the first case c is two jumps away through b but one by a's own jump, so it stands in
    // band 1, while d is reached through b in band 2. The text of the last case declares no
    // location, so both maps are empty.
    struct Case {
        const char* name;
        QString main;
        std::map<QString, int> bands;
    } cases[] = {
        {"a chain and a shortcut: the fewest jumps count",
         u":a|btn('b')|btn('c')|:b|btn('c')|btn('d')|:c|:d|btn('a')"_s,
         {{u"a"_s, 0}, {u"b"_s, 1}, {u"c"_s, 1}, {u"d"_s, 2}}},
        {"unreachable ones and what they lead to are in the band of their own, a missing name in its band",
         u":a|btn('нет')|:u|btn('v')|:v"_s,
         {{u"a"_s, 0}, {u"нет"_s, 1}, {u"u"_s, kUnreachedBand}, {u"v"_s, kUnreachedBand}}},
        {"no start: every node is unreached", u"-- x"_s, {}},
    };
    for (const Case& c : cases) {
        // The index is a temporary that is gone after this statement, while the graph is used on
        // below. The graph therefore has to own its names and may not keep views into the index.
        const LocationGraph graph = BuildLocationGraph(Game(c.main));
        const std::vector<MapPlace> places = LayOutMap(graph);
        EXPECT_EQ(BandsByName(graph, places), c.bands) << c.name;
        ExpectNoOverlap(places, c.name);
        EXPECT_EQ(LayOutMap(graph), places) << c.name << ": not deterministic";
    }
}

TEST(MapLayout, ReducesCrossings)
{
    // In text order the second band is b c and the third y x: b leads to x and c to y, so the
    // arrows cross until the bands are ordered.
    const LocationGraph graph = BuildLocationGraph(
        Game(u":a|btn('b')|btn('c')|btn('y')|:b|btn('y2')|btn('x')|:c|btn('x2')|btn('y')|:x|:y|:x2|:y2"_s));
    // This layout is taken for its bands; the loop below overwrites every slot.
    std::vector<MapPlace> inTextOrder = LayOutMap(graph);
    // the text order of each band, for the count to compare with
    std::map<int, int> next;
    // Each band counts its own slots from 0 in node order. Band 1 becomes b, c, y, since a jumps
    // to y directly, and band 2 becomes x, x2, y2. Then b leads to slots 0 and 2 and c to slot 1,
    // so b>y2 crosses c>x2; swapping x2 and y2 undoes that.
    for (std::size_t n = 0; n < inTextOrder.size(); ++n)
        inTextOrder[n].slot = next[inTextOrder[n].band]++;
    const std::vector<MapPlace> places = LayOutMap(graph);
    EXPECT_GT(CountCrossings(graph, inTextOrder), 0);
    EXPECT_LT(CountCrossings(graph, places), CountCrossings(graph, inTextOrder));
    ExpectNoOverlap(places, "crossings");
}

TEST(MapLayout, AnEditThatChangesNoBandMovesNothing)
{
    // Bands before the edits: a in 0, b, c and d in 1, e in 2, and u among the unreached. When d
    // goes, b and c must keep their slots, so a gap in a band is not closed up.
    const QString before = u":a|btn('b')|btn('c')|btn('d')|:b|btn('e')|:c|btn('e')|:d|:e|:u"_s;
    struct Case {
        const char* name;
        QString after;
        QStringList moved; // the nodes whose place may change
    } cases[] = {
        {"a jump added within the bands", u":a|btn('b')|btn('c')|btn('d')|:b|btn('e')|btn('d')|:c|btn('e')|:d|:e|:u"_s, {}},
        {"a new location reached from b", u":a|btn('b')|btn('c')|btn('d')|:b|btn('e')|btn('n')|:c|btn('e')|:d|:e|:u|:n"_s,
         {u"n"_s}},
        {"the unreached one becomes reached: only it moves", u":a|btn('b')|btn('c')|btn('d')|btn('u')|:b|btn('e')|:c|btn('e')|:d|:e|:u"_s,
         {u"u"_s}},
        {"a location goes: the others stay", u":a|btn('b')|btn('c')|:b|btn('e')|:c|btn('e')|:e|:u"_s, {}},
    };
    const LocationGraph old = BuildLocationGraph(Game(before));
    // Places are carried from one graph to the next by name, because node indexes shift when a
    // location is added or removed.
    const MapPlaces previous = PlacesByName(old, LayOutMap(old));
    for (const Case& c : cases) {
        const LocationGraph graph = BuildLocationGraph(Game(c.after));
        const std::vector<MapPlace> places = LayOutMap(graph, previous);
        ExpectNoOverlap(places, c.name);
        for (std::size_t n = 0; n < places.size(); ++n) {
            const QString& name = graph.nodes[n].name;
            // Names without an earlier place have nothing to compare with. The moved list matters
            // for u, whose band changes from kUnreachedBand to 1 once a jumps to it.
            if (!c.moved.contains(name) && previous.contains(name))
                EXPECT_EQ(places[n], previous.value(name)) << c.name << ": " << name.toStdString() << " moved";
        }
    }
}

TEST(MapLayout, ARenamedLocationKeepsItsPlace)
{
    // b and b2 are declared on the same line and the rest of the text matches but for the jump to
    // them, which is what lets CarryRenamed hand b's place to b2.
    const LocationGraph before = BuildLocationGraph(Game(u":a|btn('b')|btn('c')|:b|btn('c')|:c"_s));
    const LocationGraph after = BuildLocationGraph(Game(u":a|btn('b2')|btn('c')|:b2|btn('c')|:c"_s));
    const MapPlaces previous = PlacesByName(before, LayOutMap(before));
    const std::vector<MapPlace> places = LayOutMap(after, CarryRenamed(previous, before, after));
    EXPECT_EQ(places[std::size_t(after.NodeNamed(u"b2"_s))], previous.value(u"b"_s));
    EXPECT_EQ(places[std::size_t(after.NodeNamed(u"c"_s))], previous.value(u"c"_s));
    // A new location declared where another one still is takes nothing from it.
    const LocationGraph added = BuildLocationGraph(Game(u":a|btn('b')|btn('c')|:n|:b|btn('c')|:c"_s));
    // Here n is declared on the line where b stood, but b still exists one line further down. An
    // unchanged size shows that n was given no entry.
    EXPECT_EQ(CarryRenamed(previous, before, added).size(), previous.size());
}

TEST(MapLayout, NewNodesTakeFreeSlotsNearTheirNeighbours)
{
    // Many new nodes at once beside kept ones: all in free slots, none on a kept one.
    QString after = u":a|btn('b')|:b"_s;
    // The old layout has to be taken before the loop changes the text, so that previous holds just
    // a and b.
    const LocationGraph old = BuildLocationGraph(Game(after));
    const MapPlaces previous = PlacesByName(old, LayOutMap(old));
    // The comma keeps both changes inside the loop. Each pass puts a jump to the new location
    // right after ":a" and its declaration at the end, so the twenty new nodes all land in band 1
    // beside the kept b.
    for (int i = 0; i < 20; ++i)
        after.replace(u":a|"_s, u":a|btn('n%1')|"_s.arg(i)), after += u"|:n%1"_s.arg(i);
    const LocationGraph graph = BuildLocationGraph(Game(after));
    const std::vector<MapPlace> places = LayOutMap(graph, previous);
    ExpectNoOverlap(places, "many new");
    EXPECT_EQ(places[std::size_t(graph.NodeNamed(u"b"_s))], previous.value(u"b"_s));
}

// ---------------------------------------------------------------------------------------------
// The fixture, DOT and the positions file

const QString kLinks = QStringLiteral(KSALTA_SOURCE_DIR "/tests/data/links/");

ReferenceIndex LinksFixture()
{
    std::vector<ModuleSource> modules;
    // The order of the files sets the module numbers and with them the order of nodes and edges,
    // which the expected node list and links.dot rely on.
    for (const auto& [name, main] : {std::pair{u"main.pua"_s, true}, std::pair{u"items.pua"_s, false},
                                     std::pair{u"rooms.pua"_s, false}}) {
        QString error;
        const std::optional<QStringList> lines = ReadTextFile(kLinks + name, &error);
        // An ASSERT cannot stand in a function that returns a value. A file that cannot be read is
        // reported here and goes in as an empty module, so the later ones keep their numbers.
        EXPECT_TRUE(lines) << error.toStdString();
        modules.push_back({name, lines.value_or(QStringList()), main});
    }
    return ReferenceIndex(modules);
}

TEST(LocationMapFixture, GraphOfTheLinksProject)
{
    const LocationGraph graph = BuildLocationGraph(LinksFixture());
    // Declared locations come first, module by module, and missing names after them. Names match
    // exactly, so "Кухня" and "сад " are missing although кухня and сад are declared.
    EXPECT_EQ(NodeTexts(graph),
              (QStringList{u"вход S"_s, u"двор"_s, u"сад ?1комната"_s, u"кухня"_s, u"сундук !2"_s, u"склад UD"_s,
                           u"комната1 P"_s, u"комната2 P"_s, u"чердак U?1"_s, u"подвал U?1"_s, u"конец D"_s,
                           u"Кухня M"_s, u"сундукк M"_s, u"сад  M"_s}));
    // двор reaches конец through the function осмотреться it calls.
    EXPECT_TRUE(EdgeTexts(graph).contains(u"двор>конец"_s));
    EXPECT_TRUE(EdgeTexts(graph).contains(u"вход~>кухня"_s));
}

TEST(LocationMapFixture, DotExportMatchesTheExpectedFile)
{
    const QByteArray dot = MapDot(BuildLocationGraph(LinksFixture()), u"Связи"_s);
    QFile expected(kLinks + u"links.dot"_s);
    // Being set is enough, even to an empty value. In such a run the comparison below reads back
    // what was just written, so it takes a run without the variable to check the export.
    if (qEnvironmentVariableIsSet("KSALTA_WRITE_EXPECTED")) { // to write the file anew, then read it through
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
        expected.write(dot);
        // Closing writes out what is buffered and lets the same QFile be opened again below;
        // opening a file that is already open fails.
        expected.close();
    }
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(dot), QString::fromUtf8(expected.readAll()));
}

TEST(MapPositions, RoundTripAndDamagedFiles)
{
    // Tabs part the fields of a line, x, y and then the name, so a tab inside a name has to
    // survive the round trip without being taken for a separator.
    const QHash<QString, QPointF> positions{{u"вход"_s, {12.5, -40}}, {u"имя\tс табуляцией"_s, {0, 1e6}}};
    EXPECT_EQ(ReadMapPositions(MapPositionsBytes(positions)), positions);
    // QHash promises no order, so equal bytes from two equal hashes need the writer to put the
    // entries in an order of its own.
    EXPECT_EQ(MapPositionsBytes(positions), MapPositionsBytes(ReadMapPositions(MapPositionsBytes(positions))));

    struct Case {
        const char* name;
        QByteArray bytes;
        QHash<QString, QPointF> positions;
    } cases[] = {
        {"empty", {}, {}},
        {"another form", "x\t1\tвход\n", {}},
        {"bad lines skipped, CR LF read", "ksalta-map 1\r\n1\t2\ta\r\nnan\t2\tb\n1\tc\n3\t4\t\n5\t6\td", {{u"a"_s, {1, 2}}, {u"d"_s, {5, 6}}}},
    };
    // Without the "ksalta-map 1" line even a well-formed entry is ignored. Under it, a nan
    // coordinate, a missing field or an empty name drops that one line, and the last line counts
    // without a line end.
    for (const Case& c : cases)
        EXPECT_EQ(ReadMapPositions(c.bytes), c.positions) << c.name;
}

} // namespace
