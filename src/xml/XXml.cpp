/*
 * Splits a byte stream into XML constructs, one per call: tags, attributes, text, comments, CDATA
 * sections, document types and instructions. TXmlReaderStream lies over the buffered TTextReader
 * and adds pushed-back characters, which are delivered before the rest of the block.
 * TXmlReader::Read first tries ReadInBlock, which hands out views straight into the block, and
 * otherwise runs ReadConstruct, which collects characters into name_ and value_. Both ways share
 * tagState_ and the stack of open element names, so they can alternate from one construct to the
 * next. A stream has to be opened first, and the next Read drops the views of the construct
 * before.
 */
#include "xml/XXml.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using TStopSet = std::array<bool, 256>;

// Expects a code from 0 to 255. The end marker -1 would pass as a blank too, so callers test for a
// negative code first.
constexpr bool IsBlank(int code) noexcept
{
    return code <= 32;
}

// Goes through unsigned char so that bytes from 0x80 up become 128 to 255; as negative numbers
// they would count as blanks or be mistaken for the end marker -1.
inline int Code(char c) noexcept
{
    return static_cast<unsigned char>(c);
}

// Blanks (codes 0 to 32) and the listed characters.
constexpr TStopSet BlanksAnd(std::string_view extra)
{
    TStopSet set{};
    for (int code = 0; code <= 32; ++code)
        set[static_cast<std::size_t>(code)] = true;
    for (const char c : extra)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

// Unlike BlanksAnd, blanks do not stop a scan with this set; they are collected as part of the
// value.
constexpr TStopSet Only(std::string_view chars)
{
    TStopSet set{};
    for (const char c : chars)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

constexpr TStopSet kStartTagName = BlanksAnd("/>");
constexpr TStopSet kAttributeName = BlanksAnd("=>");
constexpr TStopSet kUnquotedValue = BlanksAnd("/>");
constexpr TStopSet kEndTagName = BlanksAnd(">");
constexpr TStopSet kDocTypeName = BlanksAnd(">");
constexpr TStopSet kTarget = BlanksAnd(">?");
constexpr TStopSet kAngles = Only("<>");

// One entry of kErrors; Fail picks the exception type from it.
struct TReaderError {
    const char *message;
    bool general; // raised as Exception rather than EXmlReader
};

// Indexed by the error's number.
constexpr TReaderError kErrors[] = {
    {"", false},
    {"Ошибка в XML-документе: не задано имя в обрабатывающей инструкции", false},
    {"Ошибка в XML-документе: ожидается \"?>\"", false},
    {"Ошибка в XML-документе: не задано имя в типе документа", false},
    {"Ошибка в XML-документе: ожидается \">\" для типа документа", false},
    {"Ошибка в XML-документе: ожидается \"-->\"", false},
    {"Ошибка в XML-документе: ожидается \"]]>\"", true},
    {"Ошибка в XML-документе: ожидается \"]]\"", false},
    {"Ошибка в XML-документе: ожидается \">\" для открывающего тэга элемента", false},
    {"Ошибка в XML-документе: не задано имя открывающего тэга элемента", false},
    {"Ошибка в XML-документе: несоответствие имени закрывающего тэга имени открывающему", true},
    {"Ошибка в XML-документе: ожидается \">\" для закрывающего тэга элемента", false},
    {"Ошибка в XML-документе: не задано имя закрывающего тэга элемента", false},
    {"Ошибка в XML-документе: ожидается \"/>\"", false},
    {"Ошибка в XML-документе: ожидается \"=\" для атрибута элемента", false},
    {"Ошибка в XML-документе: не задано имя атрибута элемента", false},
    {"Ошибка в XML-документе: не задано значение атрибута элемента", false},
    {"Ошибка в XML-документе: ожидается атрибут элемента", false},
    {"Ошибка в XML-документе: неожидаемое завершение текста", true},
    {"Ошибка в XML-документе: неизвестная специальная инструкция", true},
    {"Ошибка в XML-документе: текст вне элемента", true},
};

} // namespace

// ---- TXmlReaderStream ----

TXmlReaderStream::TXmlReaderStream(TStream &stream)
    : reader_(stream, 4096)
{
}

// owned_ has to be initialised before reader_, whose constructor reads the first block through it
// at once.
TXmlReaderStream::TXmlReaderStream(std::unique_ptr<TStream> stream)
    : owned_(std::move(stream))
    , reader_(*owned_, 4096)
{
}

// pushBack_ is a stack whose last character is read next, so the text goes in backwards: for "[CD"
// the "D" is pushed first and "[" comes out first again.
void TXmlReaderStream::UngetString(std::string_view text)
{
    for (auto c = text.rbegin(); c != text.rend(); ++c)
        UngetChar(*c);
}

// Takes the text if the input continues with it; otherwise the input is left as it was, so several
// candidates can be tried in turn.
bool TXmlReaderStream::Match(std::string_view text)
{
    TTextReader &r = reader_;
    // Within a block and short of its last byte, comparing in place changes nothing that taking and
    // pushing back would not restore.
    if (pushBack_.empty() && !r.oemConvert_ && static_cast<std::size_t>(r.end_ - r.pos_) > text.size()) {
        if (std::memcmp(r.pos_, text.data(), text.size()) != 0)
            return false;
        // The position is moved without Advance. That works because more bytes than the text has
        // were left, so pos_ cannot reach end_, which would mean the end of the input.
        r.pos_ += text.size();
        return true;
    }
    // The slow way works across block borders, pushed-back characters and code page conversion.
    // For "[CDATA[" against "[CDX", "[CD" is taken, "X" differs and goes back first, then "[CD" on
    // top of it.
    std::string taken;
    for (const char expected : text) {
        if (AtEnd()) {
            UngetString(taken);
            return false;
        }
        const char c = Take();
        if (c != expected) {
            UngetChar(c);
            UngetString(taken);
            return false;
        }
        taken += c;
    }
    return true;
}

// Stops in front of the first character that is not a blank. Pushed-back characters come first,
// because they precede the block in the input.
void TXmlReaderStream::SkipBlanks()
{
    while (!pushBack_.empty()) {
        if (!IsBlank(Code(pushBack_.back())))
            return;
        pushBack_.pop_back();
    }
    TTextReader &r = reader_;
    if (r.oemConvert_) {
        while (!r.AtEnd()) {
            const char c = r.ReadChar();
            if (!IsBlank(Code(c))) {
                // With conversion on, the character is already converted and taken, so it is kept
                // in pushBack_ instead of moving pos_ back.
                pushBack_ += c;
                return;
            }
        }
        return;
    }
    for (;;) {
        char *p = r.pos_;
        char *const end = r.end_;
        if (p == end)
            return;
        while (p != end && IsBlank(Code(*p)))
            ++p;
        // The whole block was blank. Refill leaves an empty block at the end of the stream, which
        // the next round sees as p == end.
        if (p == end) {
            r.pos_ = end;
            r.Refill();
            continue;
        }
        if (p + 1 == end) {
            // Taking the last byte of a block reads the next block, and pushing back keeps it.
            r.pos_ = p;
            pushBack_ += r.ReadChar();
            return;
        }
        r.pos_ = p;
        return;
    }
}

// Appends characters to out up to the first stop character, which is taken but not appended, and
// returns its code; -1 means the input ended, with what was collected still in out. isStop tests
// single characters, findStop searches a run of the block, and the two must agree on what stops.
template <class IsStop, class FindStop>
int TXmlReaderStream::CollectWith(IsStop isStop, FindStop findStop, std::string &out)
{
    while (!pushBack_.empty()) {
        const char c = pushBack_.back();
        pushBack_.pop_back();
        if (isStop(c))
            return Code(c);
        out += c;
    }
    TTextReader &r = reader_;
    if (r.oemConvert_) {
        while (!r.AtEnd()) {
            const char c = r.ReadChar();
            if (isStop(c))
                return Code(c);
            out += c;
        }
        return -1;
    }
    // A name or value that spans blocks is put together here: the run up to the end of the block
    // is appended before Refill overwrites the buffer.
    for (;;) {
        char *const p = r.pos_;
        char *const end = r.end_;
        if (p == end)
            return -1;
        char *const q = findStop(p, end);
        out.append(p, q);
        if (q != end) {
            const int c = Code(*q);
            // Advance steps over the stop character and loads the next block if it was the last
            // byte, which keeps pos_ == end_ reserved for the end of the input.
            r.pos_ = q;
            r.Advance();
            return c;
        }
        r.pos_ = end;
        r.Refill();
    }
}

int TXmlReaderStream::CollectUntil(const TStopSet &stop, std::string &out)
{
    return CollectWith([&stop](char c) { return stop[static_cast<unsigned char>(c)]; },
                       [&stop](char *p, char *end) {
                           while (p != end && !stop[static_cast<unsigned char>(*p)])
                               ++p;
                           return p;
                       },
                       out);
}

int TXmlReaderStream::CollectUntilChar(char stop, std::string &out)
{
    return CollectWith([stop](char c) { return c == stop; },
                       [stop](char *p, char *end) {
                           auto *q = static_cast<char *>(std::memchr(p, stop, static_cast<std::size_t>(end - p)));
                           return q != nullptr ? q : end;
                       },
                       out);
}

// Pushed-back characters were counted by the reader when it took them, so they are subtracted: 10
// taken and 2 pushed back gives 8. Conversion turns one byte into one character, so the count
// holds with it too.
std::int64_t TXmlReaderStream::Offset() const noexcept
{
    return reader_.Offset() - static_cast<std::int64_t>(pushBack_.size());
}

// The 1-based line of the next character, or 0 when the stream cannot be read again. With 3 line
// feeds taken and one of them pushed back the result is 1 + 3 - 1 = 3. It rereads the stream from
// where reading began, so it is meant for errors, not for each construct.
std::int64_t TXmlReaderStream::Line() const noexcept
{
    const std::int64_t taken = reader_.LineFeedsTaken();
    if (taken < 0)
        return 0;
    const auto pushedLineFeeds = std::count(pushBack_.begin(), pushBack_.end(), '\n');
    return 1 + taken - pushedLineFeeds;
}

// ---- TXmlReader ----

TXmlReader::TXmlReader() = default;

TXmlReader::~TXmlReader()
{
    Close();
}

// The stream stays with the caller and must outlive the reading, since the text reader keeps a
// reference to it. Reading begins at the stream's current position.
void TXmlReader::Open(TStream &stream)
{
    Close();
    Start(std::make_unique<TXmlReaderStream>(stream));
}

// Takes over the stream. If reading its first block fails, the exception leaves this reader
// closed, because Close has already run.
void TXmlReader::Open(std::unique_ptr<TStream> stream)
{
    Close();
    Start(std::make_unique<TXmlReaderStream>(std::move(stream)));
}

// An empty stream sets eof_ at once, so the first Read returns xrEndOfText without looking at the
// source.
void TXmlReader::Start(std::unique_ptr<TXmlReaderStream> source)
{
    source_ = std::move(source);
    kind_ = xrEndOfText;
    eof_ = source_->AtEnd();
    openEnds_.clear();
    tagState_ = TagState::BetweenConstructs;
}

void TXmlReader::Close()
{
    // KeepViews has to come before the source is released, while the block that nameView_ and
    // valueView_ may point into still exists.
    KeepViews();
    source_.reset();
    kind_ = xrEndOfText;
    eof_ = true;
    openEnds_.clear();
    tagState_ = TagState::BetweenConstructs;
}

// Throws the error with that index in kErrors, with the offset and line where reading stopped, not
// where the construct began. Numbers 6, 10, 18, 19 and 20 are thrown as Exception, so a handler
// for EXmlReader alone does not catch them.
void TXmlReader::Fail(int number) const
{
    const TReaderError &error = kErrors[number];
    const std::int64_t offset = Offset();
    const std::int64_t line = Line();
    if (error.general) {
        Exception e(error.message);
        e.SetPosition(offset, line);
        throw e;
    }
    EXmlReader e(error.message);
    e.SetPosition(offset, line);
    throw e;
}

// The open names lie end to end in openNames_, and openEnds_ holds where each one stops. After
// "doc" and "item" the characters are "docitem" and the ends 3 and 7, so the innermost name is the
// range 3 to 7.
void TXmlReader::PushOpen(std::string_view name)
{
    const std::size_t begin = openEnds_.empty() ? 0 : openEnds_.back();
    // Written as a subtraction because begin never exceeds the capacity, so it cannot wrap. The
    // first name gets 256 characters; later the space at least doubles, and the names still open
    // are carried over.
    if (openNamesCapacity_ - begin < name.size()) {
        const std::size_t capacity = std::max<std::size_t>({256, 2 * openNamesCapacity_, begin + name.size()});
        auto grown = std::make_unique<char[]>(capacity);
        if (begin > 0)
            std::memcpy(grown.get(), openNames_.get(), begin);
        openNames_ = std::move(grown);
        openNamesCapacity_ = capacity;
    }
    CopyChars(openNames_.get() + begin, name.data(), name.size());
    openEnds_.push_back(begin + name.size());
}

// Empty when no element is open, but also for an element with an empty name, so callers test
// openEnds_ to tell the two apart. The view points into openNames_ and a later PushOpen may
// overwrite or free what it shows.
std::string_view TXmlReader::Innermost() const noexcept
{
    if (openEnds_.empty())
        return {};
    const std::size_t end = openEnds_.back();
    const std::size_t begin = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
    return std::string_view(openNames_.get() + begin, end - begin);
}

// Needs an open element. The characters stay in openNames_, and the next PushOpen writes over
// them.
void TXmlReader::PopOpen() noexcept
{
    openEnds_.pop_back();
}

// Delivers the next construct, or xrEndOfText when nothing is left, and then again on further
// calls because eof_ stays set. When ReadInBlock gives up it has taken nothing, so ReadConstruct
// starts at the same character.
TXmlReaderKind TXmlReader::Read()
{
    name_.clear();
    value_.clear();
    nameView_ = {};
    valueView_ = {};
    inBlock_ = false;
    // True is the cautious answer; ReadAttributeInBlock is where it is replaced by a real look for
    // "&".
    valueMayHoldReference_ = true;
    TXmlReaderKind result = xrEndOfText;
    if (!eof_ && source_ && !source_->AtEnd()) {
        if (source_->InBlock() && ReadInBlock(result)) {
            inBlock_ = true;
        } else {
            result = ReadConstruct();
            // The views are set after ReadConstruct has finished, since growing name_ or value_
            // may move their characters.
            nameView_ = name_;
            valueView_ = value_;
        }
    }
    if (result == xrEndOfText)
        eof_ = true;
    kind_ = result;
    return result;
}

namespace {

// Must agree with IsBlank and BlankBytes, or a name would end at different places depending on
// which way the construct is read.
inline bool Blank(char c) noexcept
{
    return static_cast<unsigned char>(c) <= 32;
}

inline const char *SkipBlanksIn(const char *p, const char *end) noexcept
{
    while (p != end && Blank(*p))
        ++p;
    return p;
}

// Word-at-a-time scans: eight characters a step, in little-endian words, where the lowest flagged byte
// of each test below is exact (a borrow only runs upward from a flagged byte). Elsewhere, and for the
// last few characters, the byte-by-byte loops serve.
constexpr bool kWordScans = std::endian::native == std::endian::little;
// Multiplying kOnes by a byte repeats it in all eight places of the word; kHighs picks the top bit
// of each byte, which serves as its flag.
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

// memcpy allows any alignment. Eight readable bytes must lie at p.
inline std::uint64_t LoadWord(const char *p) noexcept
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Flags the bytes of the word that are NUL.
inline std::uint64_t ZeroBytes(std::uint64_t word) noexcept
{
    // 0x00 - 0x01 borrows and gives 0xFF, whose top bit is the flag. The borrow can also flag an
    // 0x01 just above a NUL, so flags above the lowest one are not reliable.
    return (word - kOnes) & ~word & kHighs;
}

// Flags the bytes of the word that are blanks (codes 0 to 32).
inline std::uint64_t BlankBytes(std::uint64_t word) noexcept
{
    // A space gives 32 - 33, which borrows and is flagged; 33 gives 0 and is not. For 0xC0 the
    // difference 0x9F has its top bit set, but ~word clears it, so bytes from 0x80 up are not
    // taken for blanks.
    return (word - kOnes * 33) & ~word & kHighs;
}

// The XOR turns bytes equal to c into NUL and leaves the others nonzero, which reduces the search
// to ZeroBytes.
inline std::uint64_t BytesEqual(std::uint64_t word, char c) noexcept
{
    return ZeroBytes(word ^ (kOnes * static_cast<unsigned char>(c)));
}

// Flags must not be 0. A lowest flag in bit 23 gives 23 / 8 = 2, the third character.
inline const char *FirstFlagged(const char *p, std::uint64_t flags) noexcept
{
    return p + std::countr_zero(flags) / 8;
}

// The first Wanted at or after p, or end.
inline const char *FindChar(const char *p, const char *end, char wanted) noexcept
{
    if constexpr (kWordScans) {
        // Values and the texts between tags are mostly short: a few words before a call to memchr.
        for (int step = 0; step < 2 && end - p >= 8; ++step, p += 8) {
            if (const std::uint64_t hits = BytesEqual(LoadWord(p), wanted))
                return FirstFlagged(p, hits);
        }
    }
    const auto *const found = static_cast<const char *>(std::memchr(p, wanted, static_cast<std::size_t>(end - p)));
    return found != nullptr ? found : end;
}

// Whether the two names are the same; they are mostly too short to pay for a call to memcmp.
inline bool SameName(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    std::size_t i = 0;
    if constexpr (kWordScans) {
        for (; a.size() - i >= 8; i += 8) {
            if (LoadWord(a.data() + i) != LoadWord(b.data() + i))
                return false;
        }
    }
    for (; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The first blank, A or B at or after p, or end: where a name stops.
template <char A, char B>
inline const char *FindNameEnd(const char *p, const char *end) noexcept
{
    if constexpr (kWordScans) {
        for (; end - p >= 8; p += 8) {
            const std::uint64_t word = LoadWord(p);
            // The lowest flag of the combined word is still exact: a false flag of one test lies
            // above a true flag of the same test.
            if (const std::uint64_t hits = BlankBytes(word) | BytesEqual(word, A) | BytesEqual(word, B))
                return FirstFlagged(p, hits);
        }
    }
    while (p != end && !Blank(*p) && *p != A && *p != B)
        ++p;
    return p;
}

} // namespace

// Every step here follows the character-by-character steps below for the case it handles, and gives up
// before changing anything whenever the input differs from that case: at an error, an unusual form
// (a comment, a blank after "<", an unquoted value, ...) or the end of the block. The construct must end
// before the block's last byte, so that the character-by-character reading would not have read the next
// block in the middle of it either.
bool TXmlReader::ReadInBlock(TXmlReaderKind &result)
{
    TXmlReaderStream &in = *source_;
    const char *p = in.BlockPos();
    const char *const limit = in.BlockEnd() - 1;
    if (p >= limit)
        return false;

    if (tagState_ == TagState::InsideStartTag)
        return ReadInStartTag(result, false);

    // Outside the root element blanks are dropped; inside an element they belong to the text.
    // Skipping moves just the local p, so giving up later still leaves the input untouched.
    if (openEnds_.empty()) {
        p = SkipBlanksIn(p, limit);
        if (p == limit)
            return false;
    }
    if (*p != '<') {
        if (openEnds_.empty())
            return false;
        const char *const lt = FindChar(p, limit, '<');
        // The text may go on in the next block, so no view of it can be given out.
        if (lt == limit)
            return false;
        valueView_ = std::string_view(p, static_cast<std::size_t>(lt - p));
        in.TakeInBlock(lt);
        result = xrText;
        return true;
    }
    if (limit - p < 2)
        return false;
    const char next = p[1];
    if (next == '/') {
        const char *const name = p + 2;
        const char *q = FindNameEnd<'>', '>'>(name, limit);
        // Handles "</item>"; a blank after the name or a missing name is left to ReadEndTag.
        if (q == limit || *q != '>' || q == name)
            return false;
        const std::string_view closing(name, static_cast<std::size_t>(q - name));
        // A name that does not match is left to ReadEndTag as well, which reports it. The ++q
        // steps over the ">" and runs last, after the name has matched.
        if (openEnds_.empty() || !SameName(closing, Innermost()) || ++q == limit)
            return false;
        nameView_ = closing;
        PopOpen();
        tagState_ = TagState::BetweenConstructs;
        in.TakeInBlock(q);
        result = xrEndTag;
        return true;
    }
    if (next == '!' || next == '?' || Blank(next))
        return false;
    const char *const name = p + 1;
    const char *q = FindNameEnd<'/', '>'>(name, limit);
    if (q == limit || q == name)
        return false;
    const char *const nameEnd = q;
    if (Blank(*q)) {
        q = SkipBlanksIn(q, limit);
        if (q == limit)
            return false;
    }
    // After "<item>" the next construct is content. In "<item/>" or "<item id=..." the position
    // stays at "/" or at the attribute and the state becomes InsideStartTag, so an empty element
    // comes out as a start tag followed by an end tag.
    const bool closesTag = *q == '>';
    if (closesTag && ++q == limit)
        return false;
    nameView_ = std::string_view(name, static_cast<std::size_t>(nameEnd - name));
    PushOpen(nameView_);
    tagState_ = closesTag ? TagState::BetweenConstructs : TagState::InsideStartTag;
    in.TakeInBlock(q);
    result = xrStartTag;
    return true;
}

namespace {

// Where the parts of a quoted attribute lie in the block.
struct TAttributeScan {
    // The pointers lead into the reader's block and hold until it is refilled; the value excludes
    // its quotes.
    const char *name;
    const char *nameEnd;
    const char *value;
    const char *valueEnd;
    const char *next;    // the first character after the attribute and the blanks after it
    bool closesTag;      // whether that is the ">" that ends the start tag (then Next is after it)
};

// Scans a quoted attribute at p; false when there is none there that ends before Limit.
inline bool ScanAttribute(const char *p, const char *limit, TAttributeScan &scan) noexcept
{
    // For id="7"> the name ends at "=", the value is 7, closesTag is true and next lies after the
    // ">". The input is not moved; the caller does that with scan.next.
    scan.name = p;
    p = FindNameEnd<'=', '>'>(p, limit);
    if (p == limit || p == scan.name)
        return false;
    scan.nameEnd = p;
    if (Blank(*p)) {
        p = SkipBlanksIn(p, limit);
        if (p == limit)
            return false;
    }
    if (*p != '=')
        return false;
    p = SkipBlanksIn(p + 1, limit);
    if (p == limit)
        return false;
    const char quote = *p;
    if (quote != '"' && quote != '\'')
        return false;
    scan.value = p + 1;
    // Only the same quote character ends the value, so the other kind and ">" may stand inside it.
    scan.valueEnd = FindChar(scan.value, limit, quote);
    if (scan.valueEnd == limit)
        return false;
    p = SkipBlanksIn(scan.valueEnd + 1, limit);
    if (p == limit)
        return false;
    scan.closesTag = *p == '>';
    if (scan.closesTag && ++p == limit)
        return false;
    scan.next = p;
    return true;
}

// Whether an "&" lies in [p, end), where Limit, at or after End, bounds the readable block.
inline bool HasAmpersand(const char *p, const char *end, const char *limit) noexcept
{
    const auto length = static_cast<std::size_t>(end - p);
    if constexpr (kWordScans) {
        // Two whole words are loaded however short the value is, so 16 bytes must be readable from
        // p, even beyond the value's end.
        if (length <= 16 && limit - p >= 16) {
            // A false flag lies above a true one, so a flag among the first Length bytes means an "&" there.
            const auto firstBytes = [](std::size_t count) {
                // A count of 3 gives 0xFFFFFF and 0 gives no bytes. From 8 up the mask is written
                // out, because shifting a 64-bit word by 64 is undefined. A value of 10 characters
                // checks 8 bytes of the first word and 2 of the second.
                return count >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * count)) - 1;
            };
            const std::uint64_t low = BytesEqual(LoadWord(p), '&') & firstBytes(length);
            const std::uint64_t high = length > 8 ? BytesEqual(LoadWord(p + 8), '&') & firstBytes(length - 8) : 0;
            return (low | high) != 0;
        }
    }
    return length > 0 && std::memchr(p, '&', length) != nullptr;
}

} // namespace

// Reads "/>" as the end tag of the innermost element, or else an attribute. With attributeOnly a
// "/" is refused and left in place.
bool TXmlReader::ReadInStartTag(TXmlReaderKind &result, bool attributeOnly)
{
    TXmlReaderStream &in = *source_;
    const char *p = in.BlockPos();
    const char *const limit = in.BlockEnd() - 1;
    if (p >= limit)
        return false;
    p = SkipBlanksIn(p, limit);
    if (p == limit)
        return false;
    if (*p == '/') {
        if (attributeOnly || limit - p <= 2 || p[1] != '>')
            return false;
        // Popping leaves the name's characters in place until the next start tag.
        nameView_ = Innermost();
        PopOpen();
        tagState_ = TagState::BetweenConstructs;
        in.TakeInBlock(p + 2);
        result = xrEndTag;
        return true;
    }
    if (!ReadAttributeInBlock())
        return false;
    result = xrAttribute;
    return true;
}

// Reads one quoted attribute, or returns false with nothing changed. It checks the state and sets
// kind_ and inBlock_ itself, so it does not depend on being called from Read.
bool TXmlReader::ReadAttributeInBlock()
{
    if (eof_ || tagState_ != TagState::InsideStartTag || !source_ || !source_->InBlock())
        return false;
    TXmlReaderStream &in = *source_;
    const char *const limit = in.BlockEnd() - 1;
    const char *const p = SkipBlanksIn(in.BlockPos(), limit);
    TAttributeScan scan;
    if (p >= limit || *p == '/' || !ScanAttribute(p, limit, scan))
        return false;
    name_.clear();
    value_.clear();
    nameView_ = std::string_view(scan.name, static_cast<std::size_t>(scan.nameEnd - scan.name));
    valueView_ = std::string_view(scan.value, static_cast<std::size_t>(scan.valueEnd - scan.value));
    valueMayHoldReference_ = HasAmpersand(scan.value, scan.valueEnd, limit);
    if (scan.closesTag)
        tagState_ = TagState::BetweenConstructs;
    in.TakeInBlock(scan.next);
    inBlock_ = true;
    kind_ = xrAttribute;
    return true;
}

// Reads the blanks between two tags as text if they include a line end. For "\n  <b>" the value is
// the line feed and two spaces, and the position stops at "<". Blanks without a line end, or with
// other text after them, are refused and nothing is taken.
bool TXmlReader::ReadIndentationInBlock()
{
    if (eof_ || tagState_ != TagState::BetweenConstructs || openEnds_.empty() || !source_ || !source_->InBlock())
        return false;
    TXmlReaderStream &in = *source_;
    const char *p = in.BlockPos();
    const char *const limit = in.BlockEnd() - 1;
    bool lineEnd = false;
    for (; p < limit && Blank(*p); ++p)
        lineEnd = lineEnd || *p == '\r' || *p == '\n';
    // As ReadInBlock's text: it ends at a "<" before the block's last byte.
    if (!lineEnd || p >= limit || *p != '<')
        return false;
    name_.clear();
    value_.clear();
    nameView_ = {};
    valueView_ = std::string_view(in.BlockPos(), static_cast<std::size_t>(p - in.BlockPos()));
    inBlock_ = true;
    kind_ = xrText;
    in.TakeInBlock(p);
    return true;
}

TXmlReaderKind TXmlReader::ReadConstruct()
{
    TXmlReaderStream &in = *source_;
    if (tagState_ == TagState::InsideStartTag)
        return ReadAttribute();
    // Blanks between constructs outside the root element are not reported; within an element they
    // are kept and returned as text.
    if (openEnds_.empty())
        in.SkipBlanks();
    if (in.AtEnd())
        return xrEndOfText;
    const char c = in.Take();
    if (c != '<') {
        in.UngetChar(c);
        if (openEnds_.empty())
            Fail(20);
        return ReadText();
    }
    if (in.AtEnd())
        Fail(18);
    const char next = in.Take();
    if (next == '!') {
        // The candidates can be tried in any order, because a failed Match puts back what it took.
        if (in.Match("--"))
            return ReadComment();
        if (in.Match("[CDATA["))
            return ReadCData();
        if (in.Match("DOCTYPE"))
            return ReadDocType();
        Fail(19);
    }
    if (next == '/')
        return ReadEndTag();
    if (next == '?')
        return ReadInstruction();
    // The character belongs to the name, or is a blank before it, so ReadStartTag has to see it
    // again.
    in.UngetChar(next);
    return ReadStartTag();
}

TXmlReaderKind TXmlReader::ReadStartTag()
{
    TXmlReaderStream &in = *source_;
    in.SkipBlanks();
    int stop = in.CollectUntil(kStartTagName, name_);
    if (stop < 0) {
        name_.clear();
        Fail(8);
    }
    if (IsBlank(stop)) {
        in.SkipBlanks();
        if (in.AtEnd())
            Fail(8);
        stop = Code(in.Take());
    }
    if (stop == '>') {
        tagState_ = TagState::BetweenConstructs;
    } else {
        // The "/" or the first character of an attribute goes back, since the next Read starts
        // ReadAttribute with it.
        in.UngetChar(static_cast<char>(stop));
        tagState_ = TagState::InsideStartTag;
    }
    // The element is already open and the tag state set when error 9 is raised for an empty name,
    // as in "<>".
    PushOpen(name_);
    if (name_.empty())
        Fail(9);
    return xrStartTag;
}

TXmlReaderKind TXmlReader::ReadAttribute()
{
    TXmlReaderStream &in = *source_;
    in.SkipBlanks();
    if (!in.AtEnd() && in.Peek() == '/') {
        in.Take();
        if (in.AtEnd() || in.Take() != '>')
            Fail(13);
        // The name is copied before PopOpen; afterwards Innermost would be the parent's name.
        name_ = Innermost();
        PopOpen();
        tagState_ = TagState::BetweenConstructs;
        return xrEndTag;
    }

    int stop = in.CollectUntil(kAttributeName, name_);
    if (stop < 0) {
        // A name cut off by the end of the input counts as no name.
        name_.clear();
    } else {
        if (IsBlank(stop)) {
            in.SkipBlanks();
            stop = in.AtEnd() ? -1 : Code(in.Take());
        }
        // If the input ended in the blanks after the name, stop is -1 and passes here; the name is
        // not empty, so the missing value is reported as error 16.
        if (stop >= 0 && stop != '=')
            Fail(14);
    }
    if (name_.empty())
        Fail(15);
    in.SkipBlanks();
    if (in.AtEnd())
        Fail(16);

    const char first = in.Take();
    int follower;
    if (first == '"' || first == '\'') {
        // Input that ends right after the closing quote is an error too, because the start tag
        // still lacks its end.
        if (in.CollectUntilChar(first, value_) < 0 || in.AtEnd())
            Fail(17);
        follower = Code(in.Take());
    } else {
        in.UngetChar(first);
        // An unquoted value ends at a blank, "/" or ">". In "<a x=1/>" the value is 1, and the "/"
        // goes back below so that the next Read finds "/>".
        follower = in.CollectUntil(kUnquotedValue, value_);
        if (follower < 0)
            Fail(17);
    }
    if (IsBlank(follower)) {
        in.SkipBlanks();
        if (in.AtEnd())
            Fail(17);
        follower = Code(in.Take());
    }
    if (follower == '>')
        tagState_ = TagState::BetweenConstructs;
    else
        in.UngetChar(static_cast<char>(follower));
    return xrAttribute;
}

TXmlReaderKind TXmlReader::ReadEndTag()
{
    TXmlReaderStream &in = *source_;
    in.SkipBlanks();
    const int stop = in.CollectUntil(kEndTagName, name_);
    // The name was cut off by the end of the input. It is cleared, so the comparison below
    // normally fails first and reports error 10 rather than 11.
    const bool cut = stop < 0;
    if (cut) {
        name_.clear();
    } else if (IsBlank(stop)) {
        in.SkipBlanks();
        if (in.AtEnd() || in.Take() != '>')
            Fail(11);
    }
    // Names are compared byte by byte, so case matters. The comparison precedes the test for an
    // empty name: "</>" inside "<a>" raises error 10, not 12.
    if (openEnds_.empty() || name_ != Innermost())
        Fail(10);
    PopOpen();
    tagState_ = TagState::BetweenConstructs;
    if (cut)
        Fail(11);
    if (name_.empty())
        Fail(12);
    return xrEndTag;
}

// Takes everything up to the next "<", which goes back for the next Read. The end of the input
// ends the text without an error, and references stay as written.
TXmlReaderKind TXmlReader::ReadText()
{
    TXmlReaderStream &in = *source_;
    if (in.CollectUntilChar('<', value_) >= 0)
        in.UngetChar('<');
    return xrText;
}

TXmlReaderKind TXmlReader::ReadComment()
{
    TXmlReaderStream &in = *source_;
    for (;;) {
        if (in.CollectUntilChar('>', value_) < 0)
            Fail(5);
        // Each ">" may be the end, so the characters before it decide. In "<!--a>b-->" the first
        // ">" follows "a" and is put into the value; at the second the value is "a>b--" and loses
        // its hyphens. The hyphens of "<!--" were taken by Match and do not count.
        if (value_.ends_with("--")) {
            value_.resize(value_.size() - 2);
            return xrComment;
        }
        value_ += '>';
    }
}

TXmlReaderKind TXmlReader::ReadCData()
{
    TXmlReaderStream &in = *source_;
    for (;;) {
        if (in.CollectUntilChar(']', value_) < 0)
            Fail(7);
        // Two "]" in a row end the section. For "a]b]]>" the first "]" is added back, the second
        // too, and at the third value_ is "a]b]", which loses its last character. Blanks may
        // follow, then ">" must come, or error 6 is raised.
        if (!value_.empty() && value_.back() == ']') {
            value_.pop_back();
            break;
        }
        value_ += ']';
    }
    in.SkipBlanks();
    if (in.AtEnd() || in.Take() != '>')
        Fail(6);
    return xrCData;
}

TXmlReaderKind TXmlReader::ReadDocType()
{
    TXmlReaderStream &in = *source_;
    in.SkipBlanks();
    // A ">" right after the name goes back, so that the loop below finds it and ends the type with
    // an empty value.
    const int stop = in.CollectUntil(kDocTypeName, name_);
    if (stop < 0)
        name_.clear();
    else if (stop == '>')
        in.UngetChar('>');
    if (name_.empty())
        Fail(3);
    in.SkipBlanks();
    // The count starts at 1 for the "<" that opened the type itself. In "<!DOCTYPE a [<!ELEMENT a
    // ANY>]>" it goes 1, 2, 1, 0, and the inner angle brackets stay in the value.
    int depth = 1;
    for (;;) {
        const int c = in.CollectUntil(kAngles, value_);
        if (c < 0)
            Fail(4);
        if (c == '<') {
            ++depth;
        } else if (--depth == 0) {
            return xrDocType;
        }
        value_ += static_cast<char>(c);
    }
}

TXmlReaderKind TXmlReader::ReadInstruction()
{
    TXmlReaderStream &in = *source_;
    in.SkipBlanks();
    // A "?" right after the target goes back, because the loop below needs it before the ">":
    // "<?x?>" collects "?" and then drops it, leaving an empty value.
    const int stop = in.CollectUntil(kTarget, name_);
    if (stop < 0)
        name_.clear();
    else if (stop == '>' || stop == '?')
        in.UngetChar(static_cast<char>(stop));
    if (name_.empty())
        Fail(1);
    in.SkipBlanks();
    for (;;) {
        if (in.CollectUntilChar('>', value_) < 0)
            Fail(2);
        // A ">" without "?" before it is data: "<?a b>c?>" gives the value "b>c".
        if (!value_.empty() && value_.back() == '?') {
            value_.pop_back();
            return xrInstruction;
        }
        value_ += '>';
    }
}
