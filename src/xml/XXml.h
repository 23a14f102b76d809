#pragma once
// The XML pull reader: each Read takes one construct of XML text from a stream and reports its kind,
// name and value. Entity references are not decoded and no nodes are built (the document model does that).

#include "xml/XExceptions.h"
#include "xml/XStreams.h"
#include "xml/XUtils.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An error in the XML text (most reader errors; the others are raised as the general Exception).
class EXmlReader : public Exception {
public:
    using Exception::Exception;
};

// The kinds of construct that Read reports; the numbers are fixed.
enum TXmlReaderKind : std::uint8_t {
    xrInstruction = 0,
    xrDocType = 1,
    xrComment = 2,
    xrCData = 3,
    xrStartTag = 4,
    xrEndTag = 5,
    xrAttribute = 6,
    xrText = 7,
    xrEndOfText = 8,
};

// The characters of a stream, with characters pushed back read again first.
class TXmlReaderStream {
public:
    // A source over a stream that stays with its owner; reading starts at the stream's position.
    explicit TXmlReaderStream(TStream &stream);
    // A source that owns the stream and destroys it with itself.
    explicit TXmlReaderStream(std::unique_ptr<TStream> stream);
    TXmlReaderStream(const TXmlReaderStream &) = delete;
    TXmlReaderStream &operator=(const TXmlReaderStream &) = delete;

    // Whether the stream owned by the source is destroyed with it.
    bool OwnsStream() const noexcept { return owned_ != nullptr; }
    // Whether no character is left (none pushed back, none in the stream).
    bool AtEnd() const noexcept { return pushBack_.empty() && reader_.AtEnd(); }
    // The next character (NUL at the end); with Consume false it stays to be read again.
    char GetChar(bool consume)
    {
        if (consume)
            return Take();
        return Peek();
    }
    // Pushes a character back: it is the next one read.
    void UngetChar(char c)
    {
        // When c is the byte just before the read position, stepping back gives the same input as pushing
        // it back, without touching the push-back text.
        if (pushBack_.empty() && reader_.pos_ != reader_.buffer_.get() && reader_.pos_[-1] == c && !reader_.oemConvert_)
            --reader_.pos_;
        else
            pushBack_ += c;
    }
    // Pushes a text back: it is read again from its first character.
    void UngetString(std::string_view text);
    // Takes the characters of Text if the input continues with exactly them; otherwise leaves the input as it was.
    bool Match(std::string_view text);
    // Takes blanks (characters of code 0 to 32) up to the first other character or the end.
    void SkipBlanks();

    // The text reader underneath (for its settings).
    TTextReader &TextReader() noexcept { return reader_; }
    // Characters taken so far and not pushed back.
    std::int64_t Offset() const noexcept;
    // Line (1-based) of the next character to be read; 0 when the stream cannot be read again to count.
    // Costs a second reading of the input so far: meant for error messages.
    std::int64_t Line() const noexcept;

private:
    friend class TXmlReader;

    // A set of bytes, for scanning.
    using TStopSet = std::array<bool, 256>;

    char Take()
    {
        if (!pushBack_.empty()) {
            const char c = pushBack_.back();
            pushBack_.pop_back();
            return c;
        }
        return reader_.ReadChar();
    }
    char Peek()
    {
        if (!pushBack_.empty())
            return pushBack_.back();
        if (reader_.pos_ == reader_.end_)
            return '\0';
        // Looking at a byte that is not the last of its block leaves everything as a take and push-back would.
        if (reader_.pos_ + 1 != reader_.end_ && !reader_.oemConvert_)
            return *reader_.pos_;
        const char c = reader_.ReadChar();
        pushBack_ += c;
        return c;
    }
    // Appends to Out the characters before the first one in Stop and takes that one too, returning its code;
    // returns -1 when the input ends first (everything taken is then in Out).
    int CollectUntil(const TStopSet &stop, std::string &out);
    // The same for a single stop character, found with a fast search.
    int CollectUntilChar(char stop, std::string &out);
    // What the two share: the pushed-back characters and a converting reader are taken one by one and
    // tested with IsStop(c); the bytes of a block are searched with FindStop(from, end), which gives the
    // first stop in [from, end) or end.
    template <class IsStop, class FindStop>
    int CollectWith(IsStop isStop, FindStop findStop, std::string &out);

    // Whether the next characters can be read straight from the block: none pushed back, no conversion.
    bool InBlock() const noexcept { return pushBack_.empty() && !reader_.oemConvert_ && reader_.pos_ != reader_.end_; }
    // The unread part of the current block.
    const char *BlockPos() const noexcept { return reader_.pos_; }
    const char *BlockEnd() const noexcept { return reader_.end_; }
    // Takes the characters before To, which lies in the block short of its last byte (so no block is read).
    void TakeInBlock(const char *to) noexcept { reader_.pos_ = const_cast<char *>(to); }

    std::unique_ptr<TStream> owned_;
    TTextReader reader_;
    // Characters pushed back, the next one to read last.
    std::string pushBack_;
};

// Reads XML text construct by construct and checks that end tags match the open elements.
class TXmlReader {
public:
    // A reader with no source: Kind is xrEndOfText and the end flag is set.
    TXmlReader();
    TXmlReader(const TXmlReader &) = delete;
    TXmlReader &operator=(const TXmlReader &) = delete;
    ~TXmlReader();

    // Closes any source and starts reading the stream (which stays with its owner) at its position.
    void Open(TStream &stream);
    // The same with a stream that the reader owns and destroys on Close.
    void Open(std::unique_ptr<TStream> stream);
    // Forgets the source (destroying an owned stream), sets Kind to xrEndOfText and the end flag, empties the stack.
    void Close();

    // Takes the next construct and returns its kind; after xrEndOfText it keeps returning xrEndOfText.
    // Raises EXmlReader or Exception (with the input position) for faulty text.
    TXmlReaderKind Read();

    // The kind of the construct read last.
    TXmlReaderKind Kind() const noexcept { return kind_; }
    // Its name: target, declared name, element or attribute name; empty for the other kinds.
    const std::string &Name() const
    {
        KeepViews();
        return name_;
    }
    // Its value: instruction data, rest of a declaration, comment or CDATA text, attribute value or text.
    const std::string &Value() const
    {
        KeepViews();
        return value_;
    }
    // Hands the name over (Read empties it anyway).
    std::string TakeName()
    {
        KeepViews();
        nameView_ = {};
        return std::move(name_);
    }
    // Hands the value over (Read empties it anyway).
    std::string TakeValue()
    {
        KeepViews();
        valueView_ = {};
        return std::move(value_);
    }
    // Read for an attribute that lies inside the current block, for a loader that goes through the
    // attributes of a start tag in a tight loop: returns false, having changed nothing, when the next
    // construct is anything else, which Read then reads. The value's view then follows the name's
    // in the block, with the "=", blanks and quote between them.
    bool ReadAttributeInBlock();
    // Read for a text of blanks with a line end inside an element (indentation) that lies inside the
    // current block, for a loader that drops such texts: returns false, having changed nothing, when the
    // next construct is anything else.
    bool ReadIndentationInBlock();

    // The name and the value without a copy: valid until the next Read, Take, Open or Close.
    std::string_view NameView() const noexcept { return nameView_; }
    std::string_view ValueView() const noexcept { return valueView_; }
    // False when the value is known to hold no "&", so that decoding cannot change it.
    bool ValueMayHoldReference() const noexcept { return valueMayHoldReference_; }
    // Whether xrEndOfText has been reached (also before Open and after Close).
    bool Eof() const noexcept { return eof_; }
    // Number of elements opened and not yet closed.
    int Depth() const noexcept { return static_cast<int>(openEnds_.size()); }
    // The source, while open.
    TXmlReaderStream *Source() noexcept { return source_.get(); }

    // Characters taken from the input since Open (0 without a source).
    std::int64_t Offset() const noexcept { return source_ ? source_->Offset() : 0; }
    // Line of the next character to be read (1-based; 0 without a source or when it cannot be counted).
    std::int64_t Line() const noexcept { return source_ ? source_->Line() : 0; }

private:
    enum class TagState : std::uint8_t { BetweenConstructs, InsideStartTag };

    void Start(std::unique_ptr<TXmlReaderStream> source);
    [[noreturn]] void Fail(int number) const;

    // Reads the next construct straight from the current block when it is one of the common, well-formed
    // kinds and lies inside the block with room to spare; returns false, having changed nothing, otherwise.
    bool ReadInBlock(TXmlReaderKind &result);
    // The part of ReadInBlock inside a start tag: "/>" (unless AttributeOnly) or one quoted attribute.
    bool ReadInStartTag(TXmlReaderKind &result, bool attributeOnly);
    // Reads the next construct character by character, as defined.
    TXmlReaderKind ReadConstruct();

    TXmlReaderKind ReadStartTag();
    TXmlReaderKind ReadAttribute();
    TXmlReaderKind ReadEndTag();
    TXmlReaderKind ReadText();
    TXmlReaderKind ReadComment();
    TXmlReaderKind ReadCData();
    TXmlReaderKind ReadDocType();
    TXmlReaderKind ReadInstruction();

    void PushOpen(std::string_view name);
    std::string_view Innermost() const noexcept;
    void PopOpen() noexcept;

    // Copies a name and value that still lie in the source's block into name_ and value_.
    void KeepViews() const
    {
        if (inBlock_) {
            name_.assign(nameView_);
            value_.assign(valueView_);
            nameView_ = name_;
            valueView_ = value_;
            inBlock_ = false;
        }
    }

    TXmlReaderKind kind_ = xrEndOfText;
    // A construct read straight from the block has its name and value there, seen through the views,
    // until someone asks for them as strings; otherwise the views show name_ and value_.
    mutable std::string name_;
    mutable std::string value_;
    mutable std::string_view nameView_;
    mutable std::string_view valueView_;
    mutable bool inBlock_ = false;
    bool valueMayHoldReference_ = true;
    bool eof_ = true;
    TagState tagState_ = TagState::BetweenConstructs;
    std::unique_ptr<TXmlReaderStream> source_;
    // The names of the open elements, one after another, and where each ends; the characters of a
    // popped name stay until the next push (an end tag's view shows them).
    std::unique_ptr<char[]> openNames_;
    std::size_t openNamesCapacity_ = 0;
    std::vector<std::size_t> openEnds_;
};
