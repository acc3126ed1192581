/*
 * Picks an input device, runs a QAudioInput on it in a separate reading thread and emits the
 * blocks it reads as a signal. initializeAudioCapture() has to come first, since startCapture()
 * needs the device it picks. The object moves itself into the reading thread on start, so start,
 * stop, pause and resume reach the input through inOwnThread(), which blocks the caller until the
 * work is done. destroyAudioCapture() undoes this, and a later startCapture() works on the same
 * device.
 */
#include "ffmpeg/iaudioinputfromqt.h"

#include <QAudioInput>
#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>
#include <QMetaObject>
#include <QThread>

namespace {
// Holds 2048 mono 16-bit samples, 0.256 s at 8000 Hz.
constexpr int kBlockBytes = 4096;
// FFmpeg's code of signed 16-bit interleaved samples.
constexpr int kSampleS16 = 1;
} // namespace

IAudioInputFromQt *IAudioInputFromQt::instance()
{
    static IAudioInputFromQt input;
    return &input;
}

IAudioInputFromQt::IAudioInputFromQt()
    : m_buffer(kBlockBytes, '\0')
{
    // Emitted from the object's own thread this is a direct call, so slDestroy() has finished
    // before destroyAudioCapture() ends the thread.
    connect(this, &IAudioInputFromQt::sgDestroy, this, &IAudioInputFromQt::slDestroy);
}

IAudioInputFromQt::~IAudioInputFromQt()
{
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

bool IAudioInputFromQt::initializeAudioCapture(const QString &cameraName)
{
    m_channels = 1;
    m_sampleSize = 16;
    m_sampleRate = 8000;
    m_sampleFormat = kSampleS16;
    m_format.setSampleRate(m_sampleRate);
    m_format.setChannelCount(m_channels);
    m_format.setSampleSize(m_sampleSize);
    m_format.setSampleType(QAudioFormat::SignedInt);
    m_format.setByteOrder(QAudioFormat::LittleEndian);
    m_format.setCodec("audio/pcm");

    const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    if (devices.isEmpty()) {
        qDebug() << "No Audio Input Device Available.";
        return false;
    }
    m_device = QAudioDeviceInfo();
    for (const QAudioDeviceInfo &device : devices) {
        if (cameraName.contains(device.deviceName())) {
            m_device = device;
            break;
        }
    }
    // An empty name matches nothing here: contains("") would pick the first device instead.
    if (cameraName.isEmpty() || m_device.isNull())
        m_device = QAudioDeviceInfo::defaultInputDevice();
    // Without a sound server Qt may name no default although devices are listed.
    if (m_device.isNull())
        m_device = devices.first();
    qDebug() << "Qt Audio Capture Input Device Name: " << m_device.deviceName() << " Camera Name: " << cameraName;
    m_initialised = true;
    return true;
}

void IAudioInputFromQt::inOwnThread(const std::function<void()> &work)
{
    // A blocking queued call into the current thread would deadlock, so the work runs directly
    // there. From another thread, the object's thread must be running its event loop or the wait
    // does not end.
    if (thread() == QThread::currentThread())
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

void IAudioInputFromQt::startCapture()
{
    if (!m_audioInput && m_device.isNull())
        return;
    // A thread left behind by a destroy from inside it is ended before a fresh one starts.
    if (m_thread && thread() != m_thread && m_thread != QThread::currentThread()) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->start(QThread::InheritPriority);
        // Qt lets an object be moved only from the thread it lives in, so a start that creates the
        // thread has to be called from there.
        moveToThread(m_thread);
    }
    inOwnThread([this] { startInThread(); });
}

void IAudioInputFromQt::startInThread()
{
    // Created in the reading thread because a child must live in its parent's thread. An input
    // left by stopCapture() is used again.
    if (!m_audioInput)
        m_audioInput = new QAudioInput(m_device, m_format, this);
    m_inputDevice = m_audioInput->start();
    if (m_inputDevice)
        connect(m_inputDevice, &QIODevice::readyRead, this, &IAudioInputFromQt::readData, Qt::UniqueConnection);
    qDebug() << "open audio device " << m_inputDevice.data()
             << ((m_inputDevice && m_inputDevice->isOpen()) ? "true" : "false");
}

void IAudioInputFromQt::readData()
{
    if (!m_audioInput || !m_inputDevice)
        return;
    const qint64 ready = qMin<qint64>(m_audioInput->bytesReady(), kBlockBytes);
    if (ready <= 0)
        return;
    // At most one block is taken: of 6000 ready bytes, 4096 are read and 1904 stay in the device.
    // The emitted array keeps its full length, so receivers must go by the size argument.
    const qint64 read = m_inputDevice->read(m_buffer.data(), ready);
    if (read > 0)
        emit sgReadAudioData(m_buffer, static_cast<int>(read), m_channels, m_sampleFormat, m_sampleRate);
}

void IAudioInputFromQt::stopCapture()
{
    inOwnThread([this] {
        if (m_audioInput)
            m_audioInput->stop();
    });
}

void IAudioInputFromQt::pauseCapture()
{
    inOwnThread([this] {
        if (m_audioInput)
            m_audioInput->suspend();
    });
}

void IAudioInputFromQt::resumeCapture()
{
    inOwnThread([this] {
        if (m_audioInput)
            m_audioInput->resume();
    });
}

bool IAudioInputFromQt::isStop()
{
    bool stopped = true;
    inOwnThread([this, &stopped] { stopped = !m_audioInput || m_audioInput->state() == QAudio::StoppedState; });
    return stopped;
}

void IAudioInputFromQt::audioInputInfo(int &sampleFormat, int &sampleRate, int &channels)
{
    sampleFormat = m_sampleFormat;
    sampleRate = m_sampleRate;
    channels = m_channels;
}

void IAudioInputFromQt::destroyAudioCapture()
{
    if (!m_initialised)
        return;
    QThread *reader = m_thread;
    // A thread cannot wait for itself. Called from inside it, this leaves m_thread set, and the
    // next startCapture() or the destructor ends it.
    const bool outside = reader && reader != QThread::currentThread();
    if (outside) {
        // Releases in the reading thread; the thread is then ended and waited for from here.
        inOwnThread([this] { emit sgDestroy(); });
        reader->quit();
        reader->wait();
        delete reader;
        m_thread = nullptr;
    } else {
        emit sgDestroy();
    }
}

void IAudioInputFromQt::slDestroy()
{
    if (m_inputDevice)
        disconnect(m_inputDevice, nullptr, this, nullptr);
    if (m_audioInput) {
        m_audioInput->stop();
        // If this deletes the device too, the QPointer turns null and the delete further down does
        // nothing.
        delete m_audioInput;
        m_audioInput = nullptr;
    }
    // Some audio backends delete the device they returned with the input, ALSA's never does.
    delete m_inputDevice.data();
    m_inputDevice = nullptr;
    // Back to the application's thread, so that the reading thread can end under us.
    if (m_thread && thread() == m_thread && QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    qDebug() << "IAudioInputFromQt destroy.";
}
