#pragma once
// Turns the frames a scanner delivers into one device-independent bitmap (40-byte
// information header, rows bottom-up): grey of 1, 8 or 16 bits, RGB of 1, 8 or 16 bits, or
// three single-colour frames. 16-bit samples (in the machine's byte order) become 8 bits;
// 1-bit grey (line art) becomes a 1-bit bitmap with a black-and-white palette; 1-bit RGB
// becomes 24 bits. Everything the device declares is checked before it is allocated, and
// what it delivers is checked against what it declared.

#include <QByteArray>
#include <cstdint>
#include <stdexcept>
#include <vector>

// The frame kinds, numbered as the scanner interface numbers them.
enum class ScanFrame : int { Gray = 0, Rgb = 1, Red = 2, Green = 3, Blue = 4 };

struct ScanParameters {
    ScanFrame format = ScanFrame::Gray;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = 0;  // -1: not known until the end of the frame
    int depth = 0;
};

// A device that declared or delivered something unusable; `status` is the scanner
// interface's status number that reports it.
class ScanDataError : public std::runtime_error {
public:
    ScanDataError(int status, const char* what) : std::runtime_error(what), status_(status) {}
    int status() const noexcept { return status_; }

private:
    int status_;
};

class DibAssembler {
public:
    // The most raw bytes one frame may have; a device of unknown length grows its frame
    // up to this.
    static constexpr std::int64_t kDefaultFrameCap = std::int64_t(512) << 20;
    explicit DibAssembler(std::int64_t frameCap = kDefaultFrameCap) : cap_(frameCap) {}

    // Starts a frame; raises ScanDataError for parameters that are not sound or do not
    // match the frames before.
    void beginFrame(const ScanParameters& p);
    // Appends bytes of the current frame; raises ScanDataError when the frame would hold
    // more than declared (or more than the cap).
    void add(const std::uint8_t* data, std::size_t size);
    // Ends the current frame: a frame of unknown length keeps its whole lines.
    void endFrame();
    // True when the frames so far make a whole picture.
    bool complete() const;
    // The bitmap; raises ScanDataError when no whole picture was delivered.
    QByteArray dib() const;

private:
    struct Frame {
        ScanParameters p;
        std::vector<std::uint8_t> bytes;
        int lines = 0;
    };
    std::int64_t cap_;
    std::vector<Frame> frames_;
    bool open_ = false;
};
