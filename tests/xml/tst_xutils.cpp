// Lists with hooks, reference counting, the text reader and the entity conversion.

#include "XmlTestSupport.h"

#include "xml/XExceptions.h"
#include "xml/XUtils.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// An object that notes its destruction in a shared log.
class TNoted : public TRefObject {
public:
    // The log is held by reference and is written to by the destructor, so it must outlive the
    // object. The tests declare it before any list or reference for that reason.
    TNoted(std::string name, std::vector<std::string> &log) : name_(std::move(name)), log_(log) {}
    ~TNoted() override { log_.push_back("destroyed " + name_); }
    const std::string &Name() const { return name_; }

private:
    std::string name_;
    std::vector<std::string> &log_;
};

// A list that notes every hook call, and frees items as the base list does.
class TNotingList : public TXList {
public:
    explicit TNotingList(std::vector<std::string> &log) : log_(log) {}
    // Clears here because the overrides below can no longer be reached once the base destructor
    // runs; items still in the list would then go unlogged.
    ~TNotingList() override { Clear(); }

protected:
    void ItemAdded(TObject *item) override { log_.push_back("added " + NameOf(item)); }
    void ItemRemoved(TObject *item) override { log_.push_back("removed " + NameOf(item)); }
    void FreeItem(TObject *item) override
    {
        // Logged before the base call, so "free" comes ahead of the "destroyed" entry that the
        // item's own destructor writes.
        log_.push_back("free " + NameOf(item));
        TXList::FreeItem(item);
    }

private:
    // The cast is unchecked and the pointer is used at once, so this list may hold only TNoted
    // objects and null. Null entries never get here because the hooks are not called for them.
    static std::string NameOf(TObject *item) { return static_cast<TNoted *>(item)->Name(); }
    std::vector<std::string> &log_;
};

using Log = std::vector<std::string>;

TEST(TXList, HooksRunForItemsButNotForNilEntries)
{
    Log log;
    {
        TNotingList list(log);
        list.Add(new TNoted("a", log));
        list.Insert(0, nullptr);
        // Both inserts go to the front, so the order is now b, null, a. That is why Clear logs a
        // first and b last.
        list.Insert(0, new TNoted("b", log));
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(log, (Log{"added a", "added b"}));
        log.clear();
        list.Clear();
        // Last item first, removal before freeing, and the nil entry in the middle calls nothing.
        EXPECT_EQ(log, (Log{"removed a", "free a", "destroyed a", "removed b", "free b", "destroyed b"}));
        EXPECT_EQ(list.Count(), 0);
        log.clear();
        list.Add(new TNoted("c", log));
        // Drops the "added c" entry, leaving only what the list's destruction writes.
        log.clear();
    }
    // Destruction clears through the hooks.
    EXPECT_EQ(log, (Log{"removed c", "free c", "destroyed c"}));
}

TEST(TXList, DeleteReturnsTheItemWithoutFreeingIt)
{
    Log log;
    TNotingList list(log);
    auto *item = new TNoted("a", log);
    list.Add(item);
    log.clear();
    // Delete runs the removal hook but not FreeItem, so the item passes to the caller, who deletes
    // it at the end.
    TObject *taken = list.Delete(0);
    EXPECT_EQ(taken, item);
    EXPECT_EQ(log, (Log{"removed a"}));
    EXPECT_EQ(list.Count(), 0);
    delete taken;
}

TEST(TXList, IndexesOutsideTheListRaiseTheListError)
{
    Log log;
    TNotingList list(log);
    // With one entry, only index 0 can be read or deleted, while Insert accepts 0 and 1.
    list.Add(nullptr);
    EXPECT_THROW(list.Get(1), EListError);
    EXPECT_THROW(list.Get(-1), EListError);
    EXPECT_THROW(list.Delete(1), EListError);
    EXPECT_THROW(list.Insert(2, nullptr), EListError);
    list.Insert(1, nullptr); // the end itself is a place to insert
    EXPECT_EQ(list.Count(), 2);
    try {
        list.Get(5);
        FAIL();
    } catch (const EListError &e) {
        // The message names the index asked for and the current count: 5 and the two entries left
        // by the inserts above.
        EXPECT_STREQ(e.what(), "XML: индекс списка вне допустимых границ (5, элементов в списке: 2)");
    }
}

TEST(TRefObject, TheLastReleaseDestroysAndNilIsIgnored)
{
    Log log;
    auto *object = new TNoted("a", log);
    // A new object starts with no references, so it takes two AddRef calls to need two releases.
    EXPECT_EQ(object->RefCount(), 0);
    object->AddRef();
    object->AddRef();
    object->Release();
    EXPECT_TRUE(log.empty());
    object->Release();
    EXPECT_EQ(log, (Log{"destroyed a"}));
    ReleaseObject(nullptr);
}

// Takes and drops a reference to itself while being destroyed.
class TSelfTouching : public TRefObject {
public:
    explicit TSelfTouching(int &destructions) : destructions_(destructions) {}
    ~TSelfTouching() override
    {
        ++destructions_;
        // The count goes up and falls back to zero while the destructor is running. If that zero
        // were treated as a last release, the object would be destroyed again and the counter
        // would pass 1.
        AddRef();
        Release();
    }

private:
    int &destructions_;
};

TEST(TRefObject, ABalancedPairDuringDestructionDoesNotDestroyAgain)
{
    int destructions = 0;
    auto *object = new TSelfTouching(destructions);
    object->AddRef();
    object->Release();
    EXPECT_EQ(destructions, 1);
}

TEST(TRefObject, InitRefAndReleaseRefGuardANewObject)
{
    Log log;
    TNoted *ref = nullptr;
    // The type is spelled out because it cannot be deduced from nullptr. With nothing to guard,
    // InitRef reports false.
    EXPECT_FALSE(InitRef<TNoted>(ref, nullptr));
    EXPECT_TRUE(InitRef(ref, new TNoted("kept", log)));
    TRefObjectList list;
    list.Add(ref); // someone else takes a reference: the guard's release leaves it alive
    // Drops the guard's reference and sets the variable to null. The list's reference remains, so
    // "kept" is not destroyed here.
    ReleaseRef(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(InitRef(ref, new TNoted("dropped", log)));
    // The guard held the only reference, so this release destroys the object.
    ReleaseRef(ref); // nobody took it
    EXPECT_EQ(log, (Log{"destroyed dropped"}));
    ReleaseRef(ref); // an empty variable is left alone
}

TEST(TRefObjectList, HoldsOneReferencePerItem)
{
    Log log;
    TRefObjectList list;
    // MakeRef holds one reference and the list adds a second, hence the count of 2 below. The
    // items a and b are held by the list alone.
    TRef<TNoted> held = MakeRef<TNoted>("held", log);
    list.Add(held.get());
    list.Add(new TNoted("a", log));
    list.Add(new TNoted("b", log));
    EXPECT_EQ(held->RefCount(), 2);

    // Delete releases the list's reference and frees nothing else: an item nobody holds is gone at once.
    list.Delete(2);
    EXPECT_EQ(log, (Log{"destroyed b"}));
    // Removing index 0 brings the count of "held" from 2 to 1 and destroys nothing, because the
    // local reference remains.
    list.Delete(0);
    EXPECT_EQ(held->RefCount(), 1);

    list.Clear();
    EXPECT_EQ(log, (Log{"destroyed b", "destroyed a"}));
    held.reset();
    EXPECT_EQ(log.back(), "destroyed held");
}

// A chain of objects, each holding the next.
class TLink : public TRefObject {
public:
    explicit TLink(int &alive) : alive_(alive) { ++alive_; }
    ~TLink() override
    {
        --alive_;
        // Releasing the next link here is what makes the chain dangerous: if each release
        // destroyed its object on the spot, the destructors would nest one inside another for the
        // whole chain.
        ReleaseRef(next_);
    }
    // Takes a reference to the next link. The member is overwritten, not released, so this is
    // meant to be called once per link.
    void Hold(TLink *next) { InitRef(next_, next); }

private:
    int &alive_;
    TLink *next_ = nullptr;
};

TEST(TRefObject, DestroyingAMillionDeepChainNeedsNoDeepStack)
{
    int alive = 0;
    TRef<TLink> head = MakeRef<TLink>(alive);
    TLink *tail = head.get();
    // Builds 1,000,001 links with the head. The raw tail pointer stays valid because the link
    // before it holds each new one.
    for (int i = 0; i < 1'000'000; ++i) {
        auto *next = new TLink(alive);
        tail->Hold(next);
        tail = next;
    }
    head.reset();
    // Every link counted itself in and out, so zero means the whole chain is gone by the time
    // reset returns.
    EXPECT_EQ(alive, 0);
}

TEST(TTextReader, AnEmptyStreamIsAtItsEndAtOnce)
{
    TMemoryStream stream;
    TTextReader reader(stream, 4096);
    EXPECT_TRUE(reader.AtEnd());
    // Reading past the end gives a zero character however often it is repeated, and raises
    // nothing.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reader.ReadChar(), '\0');
}

TEST(TTextReader, StartsAtTheStreamsPosition)
{
    TMemoryStream stream("abcdef");
    // The reader must not rewind: it begins at "e", the fifth byte.
    stream.Seek(4);
    TTextReader reader(stream, 4096);
    EXPECT_EQ(reader.ReadChar(), 'e');
    EXPECT_EQ(reader.ReadChar(), 'f');
    EXPECT_TRUE(reader.AtEnd());
}

TEST(TTextReader, ReadsTheNextBlockWhenTheLastByteIsTaken)
{
    // Ten bytes in blocks of five. The constructor asks for the first block at once, and the
    // second request comes when the fifth character is taken, not when the sixth is wanted.
    TRecordingStream stream(std::string(8, 'x') + "yz");
    TTextReader reader(stream, 5);
    EXPECT_EQ(stream.reads, (std::vector<std::size_t>{5}));
    for (int i = 0; i < 4; ++i)
        reader.ReadChar();
    EXPECT_EQ(stream.reads.size(), 1u);
    reader.ReadChar();
    EXPECT_EQ(stream.reads, (std::vector<std::size_t>{5, 5}));
    // Nine characters are taken after this loop, leaving only "z", so the reader is not yet at its
    // end.
    for (int i = 0; i < 4; ++i)
        reader.ReadChar();
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadChar(), 'z');
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.Offset(), 10);
}

TEST(TTextReader, AStreamOfExactlyOneBlockEndsWithItsLastByte)
{
    TMemoryStream stream("abcde");
    TTextReader reader(stream, 5);
    for (int i = 0; i < 4; ++i)
        reader.ReadChar();
    EXPECT_FALSE(reader.AtEnd());
    // Taking the last byte of the only block puts the reader at its end immediately, with no
    // failed read needed to discover it.
    EXPECT_EQ(reader.ReadChar(), 'e');
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadChar(), '\0');
}

TEST(TTextReader, AStreamThatDeliversLessThanItsSizeRaisesTheReadError)
{
    // The stream claims 3 + 10 = 13 bytes but can deliver 3. The constructor reads the first
    // block, so the error comes from there.
    TRecordingStream stream("abc", 10);
    EXPECT_THROW(TTextReader(stream, 4096), EReadError);
}

TEST(TTextReader, OemConversionMapsTheDosCyrillicCodePage)
{
    // The length is passed explicitly: one plain letter and six code page bytes.
    TMemoryStream stream(std::string("A\x80\xAF\xE0\xF0\xF1\xFC", 7));
    TTextReader reader(stream, 4096);
    // Set after the constructor has already fetched the block, yet the characters still come out
    // converted.
    reader.SetOemConvert(true);
    std::string read;
    while (!reader.AtEnd())
        read += reader.ReadChar();
    // A, А, п, р, Ё, ё, №
    EXPECT_EQ(read, std::string("A\xC0\xEF\xF0\xA8\xB8\xB9", 7));
}

TEST(EscapeXml, ReplacesEachSpecialCharacterOnce)
{
    EXPECT_EQ(EscapeXml("a<b & 'c'"), "a&lt;b &amp; &apos;c&apos;");
    EXPECT_EQ(EscapeXml("\"x>y\""), "&quot;x&gt;y&quot;");
    // Escaping does not recognise existing references, so text that is already escaped gains
    // another level.
    EXPECT_EQ(EscapeXml("&amp;"), "&amp;amp;");
    EXPECT_EQ(EscapeXml("\xC8\xE3\xF0\xE0"), "\xC8\xE3\xF0\xE0");
    EXPECT_EQ(UnescapeXml("a&lt;b &amp; &apos;c&apos;"), "a<b & 'c'");
}

TEST(UnescapeXml, UndoesOneLevelAndOnlyTheFiveReferences)
{
    struct Row {
        const char *in;
        const char *out;
    };
    // The near-misses stay as they are: wrong case, numeric or unknown references, and a missing
    // semicolon. In "&&amp;;" only the middle reference is replaced, and the characters around it
    // do not join into a new one.
    const Row rows[] = {
        {"&amp;lt;", "&lt;"},
        {"&AMP;", "&AMP;"},
        {"&#65;", "&#65;"},
        {"&nbsp;", "&nbsp;"},
        {"&quot;&apos;&gt;&lt;&amp;", "\"'><&"},
        {"&&amp;;", "&&;"},
        {"&lt", "&lt"},
        {"a&", "a&"},
        {"", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(UnescapeXml(row.in), row.out) << row.in;
}

// The conversions as they are defined: replace-all passes in a fixed order.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    std::string out;
    std::size_t at = 0;
    // The search resumes after the replaced piece in the source, so inserted text is never
    // searched again within a pass. The piece sought must not be empty, or the position would stop
    // advancing.
    for (std::size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size()) {
        out.append(text, at, found - at);
        out += to;
    }
    out.append(text, at);
    return out;
}

std::string EscapeByPasses(std::string text)
{
    // Must come first. If it ran last, the "&" of a freshly made "&lt;" would be escaped too,
    // turning "<" into "&amp;lt;".
    text = ReplaceAll(text, "&", "&amp;");
    text = ReplaceAll(text, "<", "&lt;");
    text = ReplaceAll(text, ">", "&gt;");
    text = ReplaceAll(text, "\"", "&quot;");
    return ReplaceAll(text, "'", "&apos;");
}

std::string UnescapeByPasses(std::string text)
{
    text = ReplaceAll(text, "&apos;", "'");
    text = ReplaceAll(text, "&quot;", "\"");
    text = ReplaceAll(text, "&gt;", ">");
    text = ReplaceAll(text, "&lt;", "<");
    // Must come last. Run first, it would turn "&amp;lt;" into "&lt;", which a later pass would
    // reduce to "<", undoing two levels instead of one.
    return ReplaceAll(text, "&amp;", "&");
}

TEST(EscapeXml, AgreesWithTheOrderedPassesOnRandomText)
{
    // An alphabet dense in the pieces of references, so that near-misses and nestings are frequent.
    const std::string alphabet = "&;<>\"'amplgtquosAM#1x";
    // The fixed seed makes every run test the same texts, so a failure can be repeated.
    std::mt19937 random(2024);
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 23, so the empty text is covered as well.
        std::string text(random() % 24, ' ');
        for (char &c : text)
            c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(EscapeXml(text), EscapeByPasses(text)) << text;
        ASSERT_EQ(UnescapeXml(text), UnescapeByPasses(text)) << text;
        // The round trip holds for any text because escaping leaves no "&" that does not begin one
        // of the five references.
        ASSERT_EQ(UnescapeXml(EscapeXml(text)), text) << text;
    }
}

} // namespace
