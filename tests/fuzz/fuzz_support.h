// Shared set-up of the fuzz harnesses: a scratch home for the process, the headless
// display, the class index and an application object whose error policy tells a clean
// refusal from a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "base/files/jqfile.h"

class AFile;

// A harness's entry point, named after its file (<name>_fuzz.cpp): fuzz_all holds every
// harness in one program and starts the one it is asked for (fuzz_main.cpp); a name that
// is not the file's fails the link.
#define VQ_FUZZ_HARNESS(name) extern "C" int vqFuzz_##name(const uint8_t* data, size_t size)

namespace vqfuzz {

enum class Policy {
    // Outside input: a throwable error is the parser's clean answer; any other error
    // (assertion, memory, a stop of the program) aborts as a finding.
    kOutsideInput,
    // The program's own resources: their assertions stand, so every error is thrown and
    // only what the sanitizers see is a finding.
    kOwnResource,
};

// What a harness adds the values it reads to, so that no read is dropped as unused.
extern int64_t gSink;

// Once per process; later calls do nothing.
void setUp(Policy policy);
// As setUp, without the application object: for a harness that starts the reader's own,
// whose errors it answers with answerError.
void setUpWithoutApp(Policy policy);
// The policy's answer to an error (0: thrown to the caller); a finding aborts.
int16_t answerError(const AError& error);

// The scratch folder (Linux path) and a file written in it; the answer is its Windows path.
const std::string& scratchFolder();
std::string writeScratchFile(const char* name, const uint8_t* data, size_t size);
// A file's bytes (Linux path), none when it cannot be read.
std::string fileBytes(const std::string& linuxPath);
// The Windows path of a Linux path; aborts when it has none.
std::string windowsPathOf(const std::string& linuxPath);
// A folder of the scratch folder, made when absent: its Linux path, its Windows path to
// `windows`.
std::string scratchSubfolder(const char* name, std::string* windows);
// Whether the folder (Linux path) is there and holds nothing: what the code under test
// left in a work folder of its own.
bool folderEmpty(const std::string& folder);
// The file layer's spec of a Windows path, as the base's readers open it; false when the
// layer refuses the path.
bool fileSpecOf(const std::string& path, JQF_FileSpec* spec);

// The system's text file at a Windows path, opened in `mode`; and its lines as the system
// reads them, each ended by "\n".
std::unique_ptr<AFile> openText(const std::string& path, const char* mode);
std::string linesOf(const std::string& path);

// The input's bytes from `from` on, cut at each NUL: at least one part, empty ones kept.
std::vector<std::string> splitAtNul(const uint8_t* data, size_t size, size_t from);

// Runs the code; an error of the system's protocol that reaches here was already judged
// by the application's policy, so it is the clean answer.
template <class F> void guarded(F&& code)
{
    try {
        code();
    } catch (const AError&) {
    }
}

// Reads input bytes in order; past the end it answers zeros.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : fData(data), fSize(size) {}
    uint8_t u8() { return fAt < fSize ? fData[fAt++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | (static_cast<uint32_t>(u16()) << 16); }
    const uint8_t* rest() const { return fData + fAt; }
    void skip(size_t count) { fAt += count < fSize - fAt ? count : fSize - fAt; }
    size_t restSize() const { return fSize - fAt; }
    std::string restText() const { return std::string(reinterpret_cast<const char*>(rest()), restSize()); }

private:
    const uint8_t* fData;
    size_t fSize;
    size_t fAt = 0;
};

} // namespace vqfuzz
