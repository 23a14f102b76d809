#include "xml/XXml.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using TStopSet = std::array<bool, 256>;

constexpr bool IsBlank(int code) noexcept
{
    return code <= 32;
}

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

TXmlReaderStream::TXmlReaderStream(std::unique_ptr<TStream> stream)
    : owned_(std::move(stream))
    , reader_(*owned_, 4096)
{
}

void TXmlReaderStream::UngetString(std::string_view text)
{
    for (auto c = text.rbegin(); c != text.rend(); ++c)
        UngetChar(*c);
}

bool TXmlReaderStream::Match(std::string_view text)
{
    TTextReader &r = reader_;
    // Within a block and short of its last byte, comparing in place changes nothing that taking and
    // pushing back would not restore.
    if (pushBack_.empty() && !r.oemConvert_ && static_cast<std::size_t>(r.end_ - r.pos_) > text.size()) {
        if (std::memcmp(r.pos_, text.data(), text.size()) != 0)
            return false;
        r.pos_ += text.size();
        return true;
    }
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

int TXmlReaderStream::CollectUntil(const TStopSet &stop, std::string &out)
{
    while (!pushBack_.empty()) {
        const char c = pushBack_.back();
        pushBack_.pop_back();
        if (stop[static_cast<unsigned char>(c)])
            return Code(c);
        out += c;
    }
    TTextReader &r = reader_;
    if (r.oemConvert_) {
        while (!r.AtEnd()) {
            const char c = r.ReadChar();
            if (stop[static_cast<unsigned char>(c)])
                return Code(c);
            out += c;
        }
        return -1;
    }
    for (;;) {
        char *const p = r.pos_;
        char *const end = r.end_;
        if (p == end)
            return -1;
        char *q = p;
        while (q != end && !stop[static_cast<unsigned char>(*q)])
            ++q;
        out.append(p, q);
        if (q != end) {
            const int c = Code(*q);
            r.pos_ = q;
            r.Advance();
            return c;
        }
        r.pos_ = end;
        r.Refill();
    }
}

int TXmlReaderStream::CollectUntilChar(char stop, std::string &out)
{
    while (!pushBack_.empty()) {
        const char c = pushBack_.back();
        pushBack_.pop_back();
        if (c == stop)
            return Code(c);
        out += c;
    }
    TTextReader &r = reader_;
    if (r.oemConvert_) {
        while (!r.AtEnd()) {
            const char c = r.ReadChar();
            if (c == stop)
                return Code(c);
            out += c;
        }
        return -1;
    }
    for (;;) {
        char *const p = r.pos_;
        char *const end = r.end_;
        if (p == end)
            return -1;
        auto *q = static_cast<char *>(std::memchr(p, stop, static_cast<std::size_t>(end - p)));
        if (q != nullptr) {
            out.append(p, q);
            r.pos_ = q;
            r.Advance();
            return Code(stop);
        }
        out.append(p, end);
        r.pos_ = end;
        r.Refill();
    }
}

std::int64_t TXmlReaderStream::Offset() const noexcept
{
    return reader_.Offset() - static_cast<std::int64_t>(pushBack_.size());
}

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

void TXmlReader::Open(TStream &stream)
{
    Close();
    Start(std::make_unique<TXmlReaderStream>(stream));
}

void TXmlReader::Open(std::unique_ptr<TStream> stream)
{
    Close();
    Start(std::make_unique<TXmlReaderStream>(std::move(stream)));
}

void TXmlReader::Start(std::unique_ptr<TXmlReaderStream> source)
{
    source_ = std::move(source);
    kind_ = xrEndOfText;
    eof_ = source_->AtEnd();
    openNames_.clear();
    openEnds_.clear();
    tagState_ = TagState::BetweenConstructs;
}

void TXmlReader::Close()
{
    source_.reset();
    kind_ = xrEndOfText;
    eof_ = true;
    openNames_.clear();
    openEnds_.clear();
    tagState_ = TagState::BetweenConstructs;
}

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

void TXmlReader::PushOpen(std::string_view name)
{
    openNames_.append(name);
    openEnds_.push_back(openNames_.size());
}

std::string_view TXmlReader::Innermost() const noexcept
{
    if (openEnds_.empty())
        return {};
    const std::size_t end = openEnds_.back();
    const std::size_t begin = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
    return std::string_view(openNames_).substr(begin, end - begin);
}

void TXmlReader::PopOpen() noexcept
{
    openEnds_.pop_back();
    openNames_.resize(openEnds_.empty() ? 0 : openEnds_.back());
}

TXmlReaderKind TXmlReader::Read()
{
    name_.clear();
    value_.clear();
    TXmlReaderKind result = xrEndOfText;
    if (!eof_ && source_ && !source_->AtEnd()) {
        TXmlReaderStream &in = *source_;
        if (tagState_ == TagState::InsideStartTag) {
            result = ReadAttribute();
        } else {
            if (openEnds_.empty())
                in.SkipBlanks();
            if (!in.AtEnd()) {
                const char c = in.Take();
                if (c == '<') {
                    if (in.AtEnd())
                        Fail(18);
                    const char next = in.Take();
                    if (next == '!') {
                        if (in.Match("--"))
                            result = ReadComment();
                        else if (in.Match("[CDATA["))
                            result = ReadCData();
                        else if (in.Match("DOCTYPE"))
                            result = ReadDocType();
                        else
                            Fail(19);
                    } else if (next == '/') {
                        result = ReadEndTag();
                    } else if (next == '?') {
                        result = ReadInstruction();
                    } else {
                        in.UngetChar(next);
                        result = ReadStartTag();
                    }
                } else {
                    in.UngetChar(c);
                    if (openEnds_.empty())
                        Fail(20);
                    result = ReadText();
                }
            }
        }
    }
    if (result == xrEndOfText)
        eof_ = true;
    kind_ = result;
    return result;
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
        in.UngetChar(static_cast<char>(stop));
        tagState_ = TagState::InsideStartTag;
    }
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
        if (in.CollectUntilChar(first, value_) < 0 || in.AtEnd())
            Fail(17);
        follower = Code(in.Take());
    } else {
        in.UngetChar(first);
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
    const bool cut = stop < 0;
    if (cut) {
        name_.clear();
    } else if (IsBlank(stop)) {
        in.SkipBlanks();
        if (in.AtEnd() || in.Take() != '>')
            Fail(11);
    }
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
    const int stop = in.CollectUntil(kDocTypeName, name_);
    if (stop < 0)
        name_.clear();
    else if (stop == '>')
        in.UngetChar('>');
    if (name_.empty())
        Fail(3);
    in.SkipBlanks();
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
        if (!value_.empty() && value_.back() == '?') {
            value_.pop_back();
            return xrInstruction;
        }
        value_ += '>';
    }
}
