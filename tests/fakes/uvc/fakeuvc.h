#ifndef FAKEUVC_H
#define FAKEUVC_H

// A stand-in for the libuvc functions the camera code calls, linked into test executables only
// (// test-link: fake_uvc). It enumerates the devices a test describes, writes the diagnostic
// dump in libuvc 0.0.6's layout, negotiates streams the way 0.0.6 does, delivers MJPEG frames
// from JPEG files or buffers on a thread of its own, and records every roll and focus write.
//
// The fake's objects are linked into the executable itself, so they take the place of the real
// libuvc that lumifold_core links.

#include <cstdint>
#include <string>
#include <vector>

namespace FakeUvc {

// One frame descriptor: a size and its frame rates.
struct FrameSize
{
    int width = 0;
    int height = 0;
    std::vector<int> rates; // listed rates in frames per second, in the device's order
    // When rates is empty the device gives a continuous range instead of a list.
    int minRate = 5;
    int maxRate = 30;
};

struct Format
{
    enum Kind { Mjpeg, Yuy2 };
    Kind kind = Mjpeg;
    std::vector<FrameSize> frames;
};

struct Device
{
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string product;
    bool hasProduct = true;  // false: the device reports no product string
    std::string serial;      // empty: none
    bool descriptorFails = false;
    int openError = 0;       // non-zero: uvc_open fails with this libuvc error code
    std::vector<Format> formats;
};

enum class Control { Roll, Focus };

struct ControlWrite
{
    Control control;
    int value;
    bool onStreamThread; // written from inside the frame callback's thread
};

struct Counters
{
    int contexts = 0;        // uvc_init without uvc_exit
    int devices = 0;         // device objects still referenced
    int handles = 0;         // uvc_open without uvc_close
    int streamStarts = 0;
    int streamStops = 0;     // streams actually stopped (by uvc_stop_streaming or uvc_close)
    int framesDelivered = 0; // callbacks that have returned
    bool streaming = false;
};

struct Negotiation
{
    int width = 0;
    int height = 0;
    int fps = 0;     // as asked
    int interval = 0; // the interval chosen, in 100 ns units
    int result = 0;
};

// Forget every device, frame source, failure, register and record. Stops nothing: tests close
// what they opened before resetting.
void reset();

void addDevice(const Device &device);

// Results of the calls that take no device (0 = success, else a libuvc error code).
void setInitError(int error);
void setDeviceListError(int error);
void setRollError(int error);
void setFocusError(int error);
void setStartStreamingError(int error);
// Stream negotiation of one size fails with this error (0 clears it).
void setNegotiationError(int width, int height, int error);

// Frames for a negotiated size; width and height 0 give the frames of every other size.
// Files are read when a stream starts; one that cannot be read is left out.
void setFrameFiles(int width, int height, const std::vector<std::string> &paths);
void setFrames(int width, int height, const std::vector<std::vector<unsigned char>> &jpegs);

// Time between frames; 0 (the default) paces by the negotiated rate.
void setFrameIntervalMs(int ms);
// Frames still to deliver before the stream waits (-1, the default: no limit).
void setFrameBudget(int frames);
void addFrameBudget(int frames);
// Waits until at least that many frames in total have been delivered.
bool waitForFrames(int total, int timeoutMs);

std::vector<ControlWrite> controlWrites();
void clearControlWrites();
// The vendor register file behind the roll (address) and focus (value) controls.
int registerValue(int address);

Counters counters();
std::vector<Negotiation> negotiations();
std::vector<std::string> errorLabels(); // labels given to uvc_perror, in order

} // namespace FakeUvc

#endif // FAKEUVC_H
