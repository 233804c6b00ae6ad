#pragma once
// The variable-length LZW decoder of GIF image data. Bytes come from a source that already
// strips the sub-block counts; the decoded values go to a sink in picture order.
#include <cstddef>
#include <cstdint>

class CLzwDecoder {
public:
    class ISource {
    public:
        virtual ~ISource() = default;
        // The next data byte, or -1 when the data ends (terminator, short or missing block).
        virtual int NextByte() = 0;
    };
    class ISink {
    public:
        virtual ~ISink() = default;
        virtual void Put(const uint8_t* values, std::size_t count) = 0;
    };

    static constexpr int kOk = 0;
    // Bad minimum code size, a code that cannot occur, or data ending before the end code.
    static constexpr int kDamaged = -5;
    static constexpr int kNoMemory = -50;

    // Decodes one image's data. Whatever was decoded before a failure has reached the sink.
    static int Decode(int minCodeSize, ISource& source, ISink& sink);
};
