#pragma once
// Small fixtures shared by the XML library's tests.

#include "xml/XStreams.h"

#include <cstdint>
#include <string>
#include <vector>

// A memory stream that records every read asked of it, and can claim more bytes than it holds.
class TRecordingStream final : public TStream {
public:
    explicit TRecordingStream(std::string bytes, std::int64_t claimedExtra = 0)
        : inner_(std::move(bytes))
        , claimedExtra_(claimedExtra)
    {
    }

    std::int64_t Size() const override { return inner_.Size() + claimedExtra_; }
    std::int64_t Position() const override { return inner_.Position(); }
    void Seek(std::int64_t position) override { inner_.Seek(position); }
    std::size_t Read(void *buffer, std::size_t count) override
    {
        reads.push_back(count);
        return inner_.Read(buffer, count);
    }

    // The byte counts asked for, in order.
    std::vector<std::size_t> reads;

private:
    TMemoryStream inner_;
    std::int64_t claimedExtra_;
};
