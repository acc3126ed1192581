/*
 * Implements libuvc's C functions over scripted devices held in memory, so client code can list,
 * open, negotiate and stream without a camera. The FakeUvc functions set up one shared State with
 * devices, errors, pictures and pacing, and read back what the client did. A client goes from
 * uvc_init through finding and opening a device to negotiation and uvc_start_streaming; streamLoop
 * then delivers pictures on the stream's own thread until stopStream joins it. One mutex guards
 * State and the stream bookkeeping, and one condition variable announces stops, deliveries and
 * budget changes. Misuse that the fake detects ends the process through fault.
 */
#include "fakeuvc.h"

#include <libuvc/libuvc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using Bytes = std::vector<unsigned char>;

// Holds nothing of use itself: its address identifies it in State::contexts and in the devices
// listed from it.
struct uvc_context
{
    int unused = 0;
};

// A listing's own copy of a scripted device. Each uvc_get_device_list call makes new ones, so
// later changes to State::devices do not reach them; uvc_unref_device deletes one when refs falls
// to 0.
struct uvc_device
{
    uvc_context *ctx = nullptr;
    FakeUvc::Device config;
    int refs = 0;
};

// Holds one reference on dev from uvc_open until uvc_close.
struct uvc_device_handle
{
    uvc_device *dev = nullptr;
    // The last roll value accepted on this handle. It selects the entry of State::registers that
    // the focus calls read and write.
    int rollAddress = 0;

    // The one stream of the handle.
    std::thread thread;
    // Lets stopStream and recordWrite tell whether they run on the stream thread, without touching
    // thread while another caller joins it.
    std::thread::id threadId;
    bool streaming = false;
    // Set by the first caller that stops the stream. While it and streaming are both true, a stop
    // is in progress.
    bool stopRequested = false;
    uvc_frame_callback_t *cb = nullptr;
    void *userPtr = nullptr;
    int width = 0;
    int height = 0;
    int fps = 0;
};

namespace {

// Pictures for one frame size. framesFor puts the in-memory ones first and then those read from
// files.
struct FrameSource
{
    std::vector<std::string> files;
    std::vector<Bytes> jpegs;
};

struct State
{
    std::mutex mutex;
    // Shared by waits with different conditions, so notifiers use notify_all and each waiter tests
    // its own predicate.
    std::condition_variable changed;

    std::vector<FakeUvc::Device> devices;
    // For this and the four errors below, 0 means no scripted failure; another value is returned
    // to the client as the libuvc error code.
    int initError = 0;
    int listError = 0;
    int rollError = 0;
    int focusError = 0;
    int startError = 0;
    std::map<std::pair<int, int>, int> negotiationErrors;
    // Keyed by width and height; the key {0, 0} serves sizes that have no entry of their own.
    std::map<std::pair<int, int>, FrameSource> frames;
    // 0 derives the pace from the negotiated frame rate.
    int intervalMs = 0;
    // Pictures that may still be delivered: a negative value sets no limit and 0 pauses the
    // streams. It is shared by all handles.
    int budget = -1;

    std::vector<FakeUvc::ControlWrite> writes;
    // Focus values by roll address. They belong to the fake as a whole, so they outlive the handle
    // that wrote them.
    std::map<int, int> registers;
    FakeUvc::Counters counters;
    std::vector<FakeUvc::Negotiation> negotiations;
    std::vector<std::string> labels;
    std::set<uvc_context *> contexts;
    std::set<uvc_device_handle *> handles;
};

State &state()
{
    // Built on first use, so it is ready even for calls made during static initialisation.
    static State s;
    return s;
}

// Aborts instead of returning an error code, so a client that ignores return values still fails
// visibly.
[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fake libuvc: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

Bytes readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened looks the same as an empty one, and framesFor leaves both out.
    if (!in)
        return {};
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frames of a size, read now; called with the state unlocked for the file reads.
std::vector<Bytes> framesFor(int width, int height)
{
    FrameSource source;
    {
        State &s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.frames.find({width, height});
        if (it == s.frames.end())
            it = s.frames.find({0, 0});
        // Copied under the lock, so the files can be read after it is released.
        if (it != s.frames.end())
            source = it->second;
    }
    std::vector<Bytes> result = source.jpegs;
    for (const std::string &path : source.files) {
        Bytes bytes = readFile(path);
        if (!bytes.empty())
            result.push_back(std::move(bytes));
    }
    return result;
}

// Body of a stream's thread. It holds the mutex except while waiting and during the callback,
// which may therefore call the control functions that lock it.
void streamLoop(uvc_device_handle *devh, std::vector<Bytes> jpegs)
{
    State &s = state();
    uint32_t sequence = 0;
    size_t next = 0;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        // At 30 fps this is 33 ms; a rate of 0 counts as 1 and gives 1000 ms.
        const int ms = s.intervalMs > 0 ? s.intervalMs : 1000 / std::max(1, devh->fps);
        // This wait sets the pace, and a stop is the one thing that cuts it short. The next has no
        // time limit and holds the stream while the budget is 0.
        s.changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return devh->stopRequested; });
        s.changed.wait(lock, [&] { return devh->stopRequested || s.budget != 0; });
        if (devh->stopRequested)
            return;
        // With no pictures the stream still counts as running and can be stopped, but the callback
        // is not called.
        if (jpegs.empty())
            continue;
        // Spent before the callback, while framesDelivered grows after it, so a test that has seen
        // the count knows those callbacks have returned.
        if (s.budget > 0)
            --s.budget;
        // Like libuvc's, the buffer lives only during the callback.
        Bytes data = jpegs[next++ % jpegs.size()];
        uvc_frame_t frame{};
        frame.data = data.data();
        frame.data_bytes = data.size();
        frame.width = uint32_t(devh->width);
        frame.height = uint32_t(devh->height);
        frame.frame_format = UVC_FRAME_FORMAT_MJPEG;
        frame.sequence = ++sequence;
        frame.source = devh;
        frame.library_owns_data = 1;
        lock.unlock();
        devh->cb(&frame, devh->userPtr);
        // The client must have copied the picture by now: the bytes are zeroed here and freed at
        // the end of this pass.
        std::fill(data.begin(), data.end(), 0);
        lock.lock();
        ++s.counters.framesDelivered;
        s.changed.notify_all();
    }
}

// Stops the handle's stream and waits for a running callback to return.
void stopStream(uvc_device_handle *devh)
{
    State &s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    // Stopping an idle handle does nothing, which lets uvc_close call this without asking first.
    if (!devh->streaming)
        return;
    // The thread would have to join itself, which cannot finish.
    if (std::this_thread::get_id() == devh->threadId)
        fault("uvc_stop_streaming called from inside the frame callback");
    if (devh->stopRequested) {
        // Another thread is stopping it: wait for that to finish.
        s.changed.wait(lock, [&] { return !devh->streaming; });
        return;
    }
    devh->stopRequested = true;
    s.changed.notify_all();
    // streamLoop needs the mutex to notice the request and return, so joining with it held would
    // deadlock.
    lock.unlock();
    devh->thread.join();
    lock.lock();
    // Cleared after the join, so uvc_start_streaming answers busy until the old thread has ended.
    devh->streaming = false;
    s.counters.streaming = false;
    // Another handle may still be streaming, so the flag is worked out again from all open
    // handles.
    for (uvc_device_handle *h : s.handles)
        s.counters.streaming = s.counters.streaming || h->streaming;
    ++s.counters.streamStops;
    s.changed.notify_all();
}

// The caller must hold the mutex. Both setters call this before they look at their scripted error,
// so refused writes are recorded too.
void recordWrite(uvc_device_handle *devh, FakeUvc::Control control, int value)
{
    const bool onStream = devh->streaming && std::this_thread::get_id() == devh->threadId;
    state().writes.push_back({control, value, onStream});
}

const char *formatName(FakeUvc::Format::Kind kind)
{
    return kind == FakeUvc::Format::Mjpeg ? "MJPEGFormat" : "UncompressedFormat";
}

void printGuid(FILE *stream, FakeUvc::Format::Kind kind)
{
    static const unsigned char mjpg[16] = {'M', 'J', 'P', 'G'};
    static const unsigned char yuy2[16] = {'Y', 'U', 'Y', '2', 0x00, 0x00, 0x10, 0x00,
                                           0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
    const unsigned char *guid = kind == FakeUvc::Format::Mjpeg ? mjpg : yuy2;
    for (int i = 0; i < 16; ++i)
        std::fprintf(stream, "%02x", guid[i]);
    // The precision of 4 bounds the read, because the array has no terminating zero.
    std::fprintf(stream, " (%.4s)\n", reinterpret_cast<const char *>(guid));
}

// Frame interval in units of 100 ns: 30 fps gives 333333, and dividing 10000000 by that gives 30
// again. fps must not be 0.
uint32_t intervalOf(int fps)
{
    return uint32_t(10000000 / fps);
}

} // namespace

// ---- control of the fake ----

namespace FakeUvc {

void reset()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.devices.clear();
    s.initError = s.listError = s.rollError = s.focusError = s.startError = 0;
    s.negotiationErrors.clear();
    s.frames.clear();
    s.intervalMs = 0;
    s.budget = -1;
    s.writes.clear();
    s.registers.clear();
    // Objects opened before the reset are still open and will lower these counts when they close,
    // so the live counts carry over while the totals start again from 0.
    const Counters live = s.counters;
    s.counters = Counters();
    s.counters.contexts = live.contexts;
    s.counters.devices = live.devices;
    s.counters.handles = live.handles;
    s.counters.streaming = live.streaming;
    s.negotiations.clear();
    s.labels.clear();
    // The budget is unlimited again, so streams paused at 0 have to wake.
    s.changed.notify_all();
}

// Shows up in listings made from now on; devices already listed keep the configuration they were
// given.
void addDevice(const Device &device)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().devices.push_back(device);
}

void setInitError(int error) { std::lock_guard<std::mutex> l(state().mutex); state().initError = error; }
void setDeviceListError(int error) { std::lock_guard<std::mutex> l(state().mutex); state().listError = error; }
void setRollError(int error) { std::lock_guard<std::mutex> l(state().mutex); state().rollError = error; }
void setFocusError(int error) { std::lock_guard<std::mutex> l(state().mutex); state().focusError = error; }
void setStartStreamingError(int error) { std::lock_guard<std::mutex> l(state().mutex); state().startError = error; }

void setNegotiationError(int width, int height, int error)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // Error 0 removes the entry, and the size is negotiated normally again.
    if (error)
        state().negotiationErrors[{width, height}] = error;
    else
        state().negotiationErrors.erase({width, height});
}

void setFrameFiles(int width, int height, const std::vector<std::string> &paths)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // Leaves the in-memory pictures of this size in place. A running stream keeps the set it
    // loaded at its start.
    state().frames[{width, height}].files = paths;
}

void setFrames(int width, int height, const std::vector<std::vector<unsigned char>> &jpegs)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().frames[{width, height}].jpegs = jpegs;
}

void setFrameIntervalMs(int ms)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // streamLoop reads this on each pass, so a running stream follows the new pace after its
    // current wait.
    state().intervalMs = ms;
}

void setFrameBudget(int frames)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().budget = frames;
    state().changed.notify_all();
}

void addFrameBudget(int frames)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // An unlimited budget stays unlimited: adding 5 to -1 would otherwise turn it into a limit of
    // 4.
    if (state().budget >= 0)
        state().budget += frames;
    state().changed.notify_all();
}

bool waitForFrames(int total, int timeoutMs)
{
    State &s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    // total counts deliveries on all streams since the last reset, not from this call, so the wait
    // ends at once if they have already happened. The result is false on a timeout.
    return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return s.counters.framesDelivered >= total; });
}

std::vector<ControlWrite> controlWrites()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().writes;
}

void clearControlWrites()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().writes.clear();
}

int registerValue(int address)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().registers.find(address);
    // An address that was not written reads as 0, and looking it up does not create an entry.
    return it == state().registers.end() ? 0 : it->second;
}

Counters counters()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().counters;
}

std::vector<Negotiation> negotiations()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().negotiations;
}

std::vector<std::string> errorLabels()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().labels;
}

} // namespace FakeUvc

// ---- the libuvc functions ----

extern "C" {

uvc_error_t uvc_init(uvc_context_t **ctx, struct libusb_context *)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // On a scripted failure the caller's pointer is left as it was.
    if (s.initError)
        return uvc_error_t(s.initError);
    *ctx = new uvc_context;
    s.contexts.insert(*ctx);
    ++s.counters.contexts;
    return UVC_SUCCESS;
}

void uvc_close(uvc_device_handle_t *devh);

void uvc_exit(uvc_context_t *ctx)
{
    State &s = state();
    // Gathered first, because uvc_close locks the mutex itself and erases from the set being
    // walked here.
    std::vector<uvc_device_handle *> open;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.contexts.count(ctx))
            fault("uvc_exit with a context that is not open");
        for (uvc_device_handle *h : s.handles)
            if (h->dev->ctx == ctx)
                open.push_back(h);
    }
    // Like libuvc, exiting closes the handles still open on the context.
    for (uvc_device_handle *h : open)
        uvc_close(h);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.contexts.erase(ctx);
    --s.counters.contexts;
    delete ctx;
}

void uvc_ref_device(uvc_device_t *dev)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // The first reference makes the device count as live; uvc_unref_device takes it off the count
    // with the last one.
    if (dev->refs++ == 0)
        ++state().counters.devices;
}

void uvc_unref_device(uvc_device_t *dev)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (dev->refs <= 0)
        fault("uvc_unref_device on a device without references");
    if (--dev->refs == 0) {
        --state().counters.devices;
        delete dev;
    }
}

uvc_error_t uvc_get_device_list(uvc_context_t *ctx, uvc_device_t ***list)
{
    std::vector<FakeUvc::Device> devices;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().listError)
            return uvc_error_t(state().listError);
        // Copied out because uvc_ref_device below locks the same mutex, which is not recursive.
        devices = state().devices;
    }
    // The extra zeroed slot is the null that ends the list. The array comes from calloc to match
    // the free in uvc_free_device_list.
    auto **result = static_cast<uvc_device_t **>(std::calloc(devices.size() + 1, sizeof(uvc_device_t *)));
    for (size_t i = 0; i < devices.size(); ++i) {
        result[i] = new uvc_device;
        result[i]->ctx = ctx;
        result[i]->config = devices[i];
        uvc_ref_device(result[i]);
    }
    *list = result;
    return UVC_SUCCESS;
}

void uvc_free_device_list(uvc_device_t **list, uint8_t unref_devices)
{
    // With 0 the references pass to the caller, who must release each device, and the array alone
    // is freed.
    if (unref_devices)
        for (uvc_device_t **dev = list; *dev; ++dev)
            uvc_unref_device(*dev);
    std::free(list);
}

uvc_error_t uvc_get_device_descriptor(uvc_device_t *dev, uvc_device_descriptor_t **desc)
{
    const FakeUvc::Device &c = dev->config;
    if (c.descriptorFails)
        return UVC_ERROR_IO;
    auto *d = static_cast<uvc_device_descriptor_t *>(std::calloc(1, sizeof(uvc_device_descriptor_t)));
    d->idVendor = c.vendorId;
    d->idProduct = c.productId;
    d->bcdUVC = 0x0100;
    // The strings are allocated with strdup, to be freed by uvc_free_device_descriptor. An empty
    // serial is reported as null, whereas an empty product name stays an empty string when
    // hasProduct is set.
    d->serialNumber = c.serial.empty() ? nullptr : strdup(c.serial.c_str());
    d->manufacturer = nullptr;
    d->product = c.hasProduct ? strdup(c.product.c_str()) : nullptr;
    *desc = d;
    return UVC_SUCCESS;
}

void uvc_free_device_descriptor(uvc_device_descriptor_t *desc)
{
    if (!desc)
        return;
    std::free(const_cast<char *>(desc->serialNumber));
    std::free(const_cast<char *>(desc->manufacturer));
    std::free(const_cast<char *>(desc->product));
    std::free(desc);
}

// Returns the first listed device that matches. A vid or pid of 0 and a null sn each match
// everything, and devices whose descriptor fails are passed over.
uvc_error_t uvc_find_device(uvc_context_t *ctx, uvc_device_t **dev, int vid, int pid, const char *sn)
{
    uvc_device_t **list = nullptr;
    const uvc_error_t ret = uvc_get_device_list(ctx, &list);
    if (ret != UVC_SUCCESS)
        return ret;
    uvc_device_t *found = nullptr;
    for (uvc_device_t **d = list; *d && !found; ++d) {
        const FakeUvc::Device &c = (*d)->config;
        if (c.descriptorFails)
            continue;
        if ((!vid || vid == c.vendorId) && (!pid || pid == c.productId) && (!sn || c.serial == sn))
            found = *d;
    }
    // Taken before the list drops its own references, otherwise the device would be deleted with
    // the list. The caller has to release it.
    if (found)
        uvc_ref_device(found);
    uvc_free_device_list(list, 1);
    if (!found)
        return UVC_ERROR_NO_DEVICE;
    *dev = found;
    return UVC_SUCCESS;
}

uvc_error_t uvc_open(uvc_device_t *dev, uvc_device_handle_t **devh)
{
    if (dev->config.openError)
        return uvc_error_t(dev->config.openError);
    // The handle's own reference lets the caller release dev straight after opening. It is taken
    // before the lock below because uvc_ref_device locks too.
    uvc_ref_device(dev);
    auto *h = new uvc_device_handle;
    h->dev = dev;
    std::lock_guard<std::mutex> lock(state().mutex);
    state().handles.insert(h);
    ++state().counters.handles;
    *devh = h;
    return UVC_SUCCESS;
}

void uvc_stop_streaming(uvc_device_handle_t *devh)
{
    stopStream(devh);
}

void uvc_close(uvc_device_handle_t *devh)
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().handles.count(devh))
            fault("uvc_close with a handle that is not open");
    }
    // The stream must end before the handle is deleted: its thread uses the handle, and destroying
    // a std::thread that was not joined terminates the process.
    stopStream(devh);
    uvc_device_t *dev = devh->dev;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().handles.erase(devh);
        --state().counters.handles;
    }
    delete devh;
    // Comes last because it may delete the device, and outside the lock because it takes the mutex
    // itself.
    uvc_unref_device(dev);
}

void uvc_print_diag(uvc_device_handle_t *devh, FILE *stream)
{
    if (!stream)
        stream = stderr;
    const FakeUvc::Device &c = devh->dev->config;
    std::fprintf(stream, "DEVICE CONFIGURATION (%04x:%04x/%s) ---\n", c.vendorId, c.productId,
                 c.serial.empty() ? "[none]" : c.serial.c_str());
    std::fprintf(stream, "Status: %s\n", devh->streaming ? "streaming" : "idle");
    std::fprintf(stream, "VideoControl:\n\tbcdUVC: 0x%04x\n", 0x0100);
    std::fprintf(stream, "VideoStreaming(%d):\n\tbEndpointAddress: %d\n\tFormats:\n", 1, 129);
    int formatIndex = 0;
    for (const FakeUvc::Format &format : c.formats) {
        // Formats and frame sizes are numbered from 1, the same numbers that negotiation stores in
        // the stream control.
        ++formatIndex;
        std::fprintf(stream, "\t%s(%d)\n\t\t  bits per pixel: %d\n\t\t  GUID: ", formatName(format.kind), formatIndex,
                     format.kind == FakeUvc::Format::Mjpeg ? 0 : 16);
        printGuid(stream, format.kind);
        std::fprintf(stream,
                     "\t\t  default frame: %d\n\t\t  aspect ratio: %dx%d\n\t\t  interlace flags: %02x\n"
                     "\t\t  copy protect: %02x\n",
                     1, 0, 0, 0, 0);
        int frameIndex = 0;
        for (const FakeUvc::FrameSize &f : format.frames) {
            ++frameIndex;
            // A mode with a rate range has no listed rates, so its highest rate stands as the
            // default.
            const int defaultRate = f.rates.empty() ? f.maxRate : f.rates.front();
            // Two bytes per pixel for both kinds of format: 640 x 480 gives 614400. The bit rates
            // below span 5 fps to the default rate.
            const int frameBytes = f.width * f.height * 2;
            std::fprintf(stream,
                         "\t\t\tFrameDescriptor(%d)\n\t\t\t  capabilities: %02x\n\t\t\t  size: %dx%d\n"
                         "\t\t\t  bit rate: %d-%d\n\t\t\t  max frame size: %d\n\t\t\t  default interval: 1/%d\n",
                         frameIndex, 0, f.width, f.height, frameBytes * 8 * 5, frameBytes * 8 * defaultRate,
                         frameBytes, int(10000000 / intervalOf(defaultRate)));
            if (!f.rates.empty()) {
                for (size_t i = 0; i < f.rates.size(); ++i)
                    std::fprintf(stream, "\t\t\t  interval[%d]: 1/%d\n", int(i), int(10000000 / intervalOf(f.rates[i])));
            } else {
                // The shortest interval belongs to the highest rate, so min pairs with maxRate and
                // max with minRate.
                std::fprintf(stream, "\t\t\t  min interval[%d] = 1/%d\n", int(intervalOf(f.maxRate)), f.maxRate);
                std::fprintf(stream, "\t\t\t  max interval[%d] = 1/%d\n", int(intervalOf(f.minRate)), f.minRate);
            }
        }
    }
    std::fprintf(stream, "END DEVICE CONFIGURATION\n");
}

// Searches formats and frame sizes in order for the first that fits, unless a scripted error for
// the size decides the result. Successes and failures alike are added to the negotiations list,
// and a failure leaves ctrl unchanged.
uvc_error_t uvc_get_stream_ctrl_format_size(uvc_device_handle_t *devh, uvc_stream_ctrl_t *ctrl,
                                            enum uvc_frame_format cf, int width, int height, int fps)
{
    FakeUvc::Negotiation n;
    n.width = width;
    n.height = height;
    n.fps = fps;
    n.result = UVC_ERROR_INVALID_MODE;
    const FakeUvc::Device &c = devh->dev->config;
    // Being a lambda, its return leaves both loops at once and still reaches the recording step
    // below.
    auto negotiate = [&]() {
    int formatIndex = 0;
    for (const FakeUvc::Format &format : c.formats) {
        ++formatIndex;
        const bool matches = cf == UVC_FRAME_FORMAT_ANY
                             || (cf == UVC_FRAME_FORMAT_MJPEG && format.kind == FakeUvc::Format::Mjpeg)
                             || ((cf == UVC_FRAME_FORMAT_YUYV || cf == UVC_FRAME_FORMAT_UNCOMPRESSED)
                                 && format.kind == FakeUvc::Format::Yuy2);
        if (!matches)
            continue;
        int frameIndex = 0;
        for (const FakeUvc::FrameSize &f : format.frames) {
            ++frameIndex;
            if (f.width != width || f.height != height)
                continue;
            uint32_t chosen = 0;
            if (!f.rates.empty()) {
                // Rate 0 takes the first listed rate.
                for (int rate : f.rates)
                    if (fps == 0 || int(10000000 / intervalOf(rate)) == fps) {
                        chosen = intervalOf(rate);
                        break;
                    }
            } else {
                if (fps == 0)
                    fault("rate 0 for a mode whose rates are a range divides by zero in libuvc 0.0.6");
                // Whole rates between the bounds are accepted: 7 in a range of 5 to 30 gives an
                // interval of 1428571.
                if (fps >= f.minRate && fps <= f.maxRate)
                    chosen = intervalOf(fps);
            }
            // 0 means that no rate fitted here; a later frame size or format may still match.
            if (!chosen)
                continue;
            std::memset(ctrl, 0, sizeof(*ctrl));
            ctrl->bmHint = 1;
            // uvc_start_streaming finds the frame size again through these two numbers, so they
            // must follow the order of the configuration.
            ctrl->bFormatIndex = uint8_t(formatIndex);
            ctrl->bFrameIndex = uint8_t(frameIndex);
            ctrl->dwFrameInterval = chosen;
            ctrl->dwMaxVideoFrameSize = uint32_t(width * height * 2);
            ctrl->dwMaxPayloadTransferSize = 3072;
            ctrl->dwClockFrequency = 48000000;
            ctrl->bInterfaceNumber = 1;
            n.interval = int(chosen);
            n.result = UVC_SUCCESS;
            return;
        }
    }
    };
    std::lock_guard<std::mutex> lock(state().mutex);
    auto failing = state().negotiationErrors.find({width, height});
    if (failing != state().negotiationErrors.end()) {
        n.result = failing->second;
        n.interval = 0;
    } else {
        negotiate();
    }
    state().negotiations.push_back(n);
    return uvc_error_t(n.result);
}

void uvc_print_stream_ctrl(uvc_stream_ctrl_t *ctrl, FILE *stream)
{
    if (!stream)
        stream = stderr;
    std::fprintf(stream, "bmHint: %04x\n", ctrl->bmHint);
    std::fprintf(stream, "bFormatIndex: %d\n", ctrl->bFormatIndex);
    std::fprintf(stream, "bFrameIndex: %d\n", ctrl->bFrameIndex);
    std::fprintf(stream, "dwFrameInterval: %u\n", ctrl->dwFrameInterval);
    std::fprintf(stream, "dwMaxVideoFrameSize: %u\n", ctrl->dwMaxVideoFrameSize);
    std::fprintf(stream, "dwMaxPayloadTransferSize: %u\n", ctrl->dwMaxPayloadTransferSize);
    std::fprintf(stream, "bInterfaceNumber: %d\n", ctrl->bInterfaceNumber);
}

uvc_error_t uvc_start_streaming(uvc_device_handle_t *devh, uvc_stream_ctrl_t *ctrl, uvc_frame_callback_t *cb,
                                void *user_ptr, uint8_t)
{
    const FakeUvc::Device &c = devh->dev->config;
    // Numbers start at 1, so a zeroed control block is refused here.
    if (ctrl->bFormatIndex < 1 || ctrl->bFormatIndex > c.formats.size())
        return UVC_ERROR_INVALID_MODE;
    const FakeUvc::Format &format = c.formats[ctrl->bFormatIndex - 1];
    if (ctrl->bFrameIndex < 1 || ctrl->bFrameIndex > format.frames.size() || !ctrl->dwFrameInterval)
        return UVC_ERROR_INVALID_MODE;
    const FakeUvc::FrameSize &f = format.frames[ctrl->bFrameIndex - 1];
    {
        // Checked in a lock scope of its own, because framesFor locks the mutex again and reads
        // files.
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().startError)
            return uvc_error_t(state().startError);
        if (devh->streaming)
            return UVC_ERROR_BUSY;
    }
    std::vector<Bytes> jpegs = framesFor(f.width, f.height);
    std::lock_guard<std::mutex> lock(state().mutex);
    devh->cb = cb;
    devh->userPtr = user_ptr;
    devh->width = f.width;
    devh->height = f.height;
    // Turns the interval back into a rate: 333333 gives 30.
    devh->fps = int(10000000 / ctrl->dwFrameInterval);
    devh->stopRequested = false;
    devh->streaming = true;
    // Started with the mutex held, so streamLoop cannot get past its first lock until threadId and
    // the counters are set.
    devh->thread = std::thread(streamLoop, devh, std::move(jpegs));
    devh->threadId = devh->thread.get_id();
    ++state().counters.streamStarts;
    state().counters.streaming = true;
    return UVC_SUCCESS;
}

uvc_error_t uvc_set_roll_abs(uvc_device_handle_t *devh, int16_t roll)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    recordWrite(devh, FakeUvc::Control::Roll, roll);
    if (state().rollError)
        return uvc_error_t(state().rollError);
    // A refused write leaves the earlier address selected.
    devh->rollAddress = roll;
    return UVC_SUCCESS;
}

uvc_error_t uvc_get_roll_abs(uvc_device_handle_t *devh, int16_t *roll, enum uvc_req_code)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().rollError)
        return uvc_error_t(state().rollError);
    *roll = int16_t(devh->rollAddress);
    return UVC_SUCCESS;
}

uvc_error_t uvc_set_focus_abs(uvc_device_handle_t *devh, uint16_t focus)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    recordWrite(devh, FakeUvc::Control::Focus, focus);
    if (state().focusError)
        return uvc_error_t(state().focusError);
    // The address comes from the last accepted roll: roll 5 followed by focus 120 makes
    // registerValue(5) return 120.
    state().registers[devh->rollAddress] = focus;
    return UVC_SUCCESS;
}

uvc_error_t uvc_get_focus_abs(uvc_device_handle_t *devh, uint16_t *focus, enum uvc_req_code req)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().focusError)
        return uvc_error_t(state().focusError);
    // The current value is the one request answered; asking for a minimum, maximum or default
    // gives an error.
    if (req != UVC_GET_CUR)
        return UVC_ERROR_INVALID_PARAM;
    *focus = uint16_t(state().registers[devh->rollAddress]);
    return UVC_SUCCESS;
}

// The texts are literals, so the caller must not free them.
const char *uvc_strerror(uvc_error_t err)
{
    switch (err) {
    case UVC_SUCCESS: return "Success";
    case UVC_ERROR_IO: return "I/O error";
    case UVC_ERROR_INVALID_PARAM: return "Invalid parameter";
    case UVC_ERROR_ACCESS: return "Access denied";
    case UVC_ERROR_NO_DEVICE: return "No such device";
    case UVC_ERROR_NOT_FOUND: return "Not found";
    case UVC_ERROR_BUSY: return "Busy";
    case UVC_ERROR_TIMEOUT: return "Timeout";
    case UVC_ERROR_OVERFLOW: return "Overflow";
    case UVC_ERROR_PIPE: return "Pipe";
    case UVC_ERROR_INTERRUPTED: return "Interrupted";
    case UVC_ERROR_NO_MEM: return "Out of memory";
    case UVC_ERROR_NOT_SUPPORTED: return "Not supported";
    case UVC_ERROR_INVALID_DEVICE: return "Invalid device";
    case UVC_ERROR_INVALID_MODE: return "Invalid mode";
    case UVC_ERROR_CALLBACK_EXISTS: return "Callback exists";
    default: return "Unknown error";
    }
}

void uvc_perror(uvc_error_t err, const char *msg)
{
    {
        // The label is recorded under the lock, which is released before printing. A null msg is
        // stored as an empty label and printed without a prefix.
        std::lock_guard<std::mutex> lock(state().mutex);
        state().labels.push_back(msg ? msg : "");
    }
    if (msg && *msg) {
        std::fputs(msg, stderr);
        std::fputs(": ", stderr);
    }
    std::fprintf(stderr, "%s (%d)\n", uvc_strerror(err), err);
}

} // extern "C"
