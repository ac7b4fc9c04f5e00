// Running the decoder driver over bytes for the decoder tests.
#pragma once

#include "base/codecs/codec.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace decodertest {

struct Decoded
{
    int32_t code = 0;  // the last code the driver answered
    std::string bytes; // everything delivered
    int pieces = 0;    // calls that delivered bytes
};

inline std::string asString(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

// Runs a decoding to its end: the first piece from `start`, the others from `next`, each
// into a buffer of `piece` bytes.
template <class Start, class Next> Decoded collect(int32_t piece, Start start, Next next)
{
    Decoded d;
    std::string buf(static_cast<size_t>(piece), '\0');
    int32_t count = piece;
    d.code = start(buf.data(), &count);
    while (d.code == CODEC_MORE || d.code == CODEC_DONE) {
        d.bytes.append(buf.data(), static_cast<size_t>(count));
        ++d.pieces;
        if (d.code == CODEC_DONE)
            break;
        count = piece;
        d.code = next(buf.data(), &count);
    }
    return d;
}

// Memory to memory, in pieces of `piece` bytes.
inline Decoded decodeMemory(uint8_t method, const std::string& input, int32_t piece, int32_t expected)
{
    CodecContext c{};
    codecSetMethod(&c, method);
    return collect(
        piece,
        [&](char* buf, int32_t* count) {
            return codecDecodeMemory(&c, input.data(), static_cast<int32_t>(input.size()), buf, count,
                                     expected, 0);
        },
        [&](char* buf, int32_t* count) { return codecContinueMemory(&c, buf, count); });
}

// A file of the file layer holding the bytes, opened for reading.
class InputFile
{
public:
    explicit InputFile(const std::string& bytes)
    {
        std::string lp = fDir.write("input.bin", bytes);
        JQF_PathSpec path{nullptr, 0};
        JQF_MakePathSpec(vqtest::windowsPath(lp).c_str(), &path);
        JQF_FileSpecFromPath(GetJQFileManager(), &path, 1, true, 2048, 3, &fSpec);
        JQF_FreePathSpec(&path);
        fFile = JQF_Open(&fSpec, "rb");
    }
    ~InputFile()
    {
        if (fFile)
            JQF_ReleaseFile(fFile);
        JQF_FreeFileSpec(&fSpec);
    }
    JQF_File* file() const { return fFile; }
    const vqtest::TempDir& dir() const { return fDir; }

private:
    vqtest::TempDir fDir;
    JQF_FileSpec fSpec{};
    JQF_File* fFile = nullptr;
};

// A file to memory, in pieces of `piece` bytes, the way document access reads.
inline Decoded decodeFile(uint8_t method, const std::string& input, int32_t piece, int32_t expected)
{
    InputFile in(input);
    CodecContext c{};
    codecSetMethod(&c, method);
    return collect(
        piece,
        [&](char* buf, int32_t* count) {
            return codecDecodeFileToMemory(&c, in.file(), nullptr, static_cast<int32_t>(input.size()), buf,
                                           count, expected, 0);
        },
        [&](char* buf, int32_t* count) { return codecContinueFileToMemory(&c, buf, count); });
}

// A file to a file; the output's bytes come back in `bytes`.
inline Decoded decodeFileToFile(uint8_t method, const std::string& input, int32_t size, int32_t offset)
{
    InputFile in(input);
    std::string outPath = vqtest::windowsPath(in.dir().path()) + "\\output.bin";
    JQF_PathSpec path{nullptr, 0};
    JQF_MakePathSpec(outPath.c_str(), &path);
    JQF_FileSpec spec{};
    JQF_FileSpecFromPath(GetJQFileManager(), &path, 1, true, 2048, 3, &spec);
    JQF_FreePathSpec(&path);
    CodecContext c{};
    codecSetMethod(&c, method);
    Decoded d;
    int32_t count = 0;
    d.code = JQ_DFileFile(&c, in.file(), nullptr, static_cast<int32_t>(input.size()), nullptr, &spec, &count,
                          size, offset);
    JQF_FreeFileSpec(&spec);
    d.bytes = vqtest::TempDir::read(in.dir().file("output.bin"));
    d.pieces = count;
    return d;
}

} // namespace decodertest
