/*
 * Runs one screen recording at a time from capture to finished file, either in this process or
 * through an external program behind a TCP server. In the built-in route m_input delivers frames
 * by direct signal, the slots at the end pass them to m_output, and its encoder finishes the file
 * after a stop; queued signals then report the result to the GUI thread. The route has to be
 * chosen before initData, and each new recording waits for the previous file. A separate picture
 * job turns still images into a video on its own thread.
 */
#include "iffmpegapi.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "customui/imsgbox.h"
#include "ffmpeg/ipicturevynthesisvideo.h"
#include "ffmpeg/wifirtsp/itcpserver.h"
#include "iglobals.h"

namespace {

// The platform's audio inputs in its order. A sound plugin without its server lists a device
// without a name, which no recording can use.
QStringList audioInputNames()
{
    // The platform's order is kept because the first name serves as the fallback microphone.
    QStringList names;
    const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    for (const QAudioDeviceInfo &device : devices)
        if (!device.deviceName().isEmpty())
            names << device.deviceName();
    return names;
}

} // namespace

IFFmpegApi *IFFmpegApi::instance()
{
    static IFFmpegApi api;
    return &api;
}

IFFmpegApi::IFFmpegApi()
{
    // Direct connections run the slots on the emitting thread, during the emit, so the frame
    // pointer is used while the emitter still holds it. A queued call would also need AVFrame *
    // registered as a meta type.
    connect(&m_input, SIGNAL(sgWriteVideoFrame(AVFrame *, qint64)), this,
            SLOT(slWriteVideoFrame(AVFrame *, qint64)), Qt::DirectConnection);
    connect(&m_input, SIGNAL(sgWriteAudioFrame(AVFrame *, qint64)), this,
            SLOT(slWriteAudioFrame(AVFrame *, qint64)), Qt::DirectConnection);
    connect(&m_input, SIGNAL(sgAVEncode()), this, SLOT(slAVEncode()), Qt::DirectConnection);
    // The end is announced on the GUI thread once the file is complete.
    connect(&m_output, &ICAVOutputStream::sgOutputFinished, this, &IFFmpegApi::onOutputFinished, Qt::QueuedConnection);
    connect(&m_output, &ICAVOutputStream::sgOutputFailed, this, &IFFmpegApi::sgRecordFailed, Qt::QueuedConnection);
}

IFFmpegApi::~IFFmpegApi()
{
    // At exit no event loop is left to wait on: the external program is simply ended.
    if (m_useExternalApp) {
        if (m_server)
            m_server->destoryRecord();
    } else {
        destoryRecord();
    }
    // Deleting the job waits for its thread, so a picture video still being encoded is finished
    // first.
    delete m_pictureVideo;
}

std::function<void(const QString &)> &IFFmpegApi::messageHook()
{
    // Returned by reference, so assigning to the result replaces the handler for later failures.
    static std::function<void(const QString &)> hook = [](const QString &text) {
        IMsgBox::showMsg(text, nullptr); // Ok, under the product title
    };
    return hook;
}

bool IFFmpegApi::initData()
{
    // Later calls must not connect the signals twice or create a second server.
    if (m_initialised)
        return true;
    m_initialised = true;
    if (m_useExternalApp) {
        m_server = new ITcpServer(nullptr, m_serverPort);
        // With m_server as context, the lambda is disconnected when the server goes away.
        connect(m_server, &ITcpServer::recordMessage, m_server,
                [this](int code, const QString &text) { onServerMessage(code, text); }, Qt::DirectConnection);
        return true;
    }
    m_input.initData();
    // Queued because onCaptureError closes the input, which joins the reader threads; a reader
    // emitting the error could not join itself.
    connect(&m_input, &ICAVInputStream::sgAVError, this, &IFFmpegApi::onCaptureError, Qt::QueuedConnection);
    return true;
}

void IFFmpegApi::onOutputFinished(const QString &path)
{
    // An interrupted recording was announced by recordMessage already.
    if (path == m_interruptedPath)
        return;
    emit sgRecordVideo(path);
}

void IFFmpegApi::onCaptureError()
{
    // An error still queued when the recording has already been stopped is dropped here.
    if (!isRecording())
        return;
    // Remembered so that onOutputFinished stays silent for this file: listeners get code 4 instead
    // of sgRecordVideo.
    m_interruptedPath = m_outputPath;
    m_input.CloseInputStream();
    m_output.stopEncode();
    emit recordMessage(4);
}

bool IFFmpegApi::isUseExternalApp() const
{
    return m_useExternalApp;
}

void IFFmpegApi::setUseExternalApp(bool on, int port)
{
    // Once initData has run, the server either exists or it does not, so a late switch is ignored.
    if (m_initialised)
        return;
    m_useExternalApp = on;
    m_serverPort = port;
}

void IFFmpegApi::onServerMessage(int code, const QString &text)
{
    // Code 1 carries the finished file's path in its text. Codes 2 to 4 are passed on without the
    // text, and other codes are dropped.
    if (code == 1)
        emit sgRecordVideo(text);
    else if (code >= 2 && code <= 4)
        emit recordMessage(code);
}

// There is one job at a time. Starting another blocks until the old job has encoded its queue, and
// the new one needs setConfigures before start because its thread reads those values at once.
bool IFFmpegApi::startPictureVynthesisVideo(const QString &folder, const QSize &size, const int &frameRate)
{
    // Deleting a job stops it and waits for its file.
    delete m_pictureVideo;
    m_pictureVideo = nullptr;
    QDir().mkpath(folder);
    const QString path = outputFilePath(folder, QDateTime::currentDateTime(), QStringLiteral("mp4"));
    m_pictureVideo = new IPictureVynthesisVideo;
    m_pictureVideo->setConfigures(path, size.width(), size.height(), frameRate);
    m_pictureVideo->start(QThread::InheritPriority);
    return true;
}

QString IFFmpegApi::stopPictureVynthesisVideo(int &seconds)
{
    // Without a job the caller gets 0 seconds and a null path. A stopped job stays in
    // m_pictureVideo, still writing, until the next start or the destructor deletes it.
    seconds = 0;
    return m_pictureVideo ? m_pictureVideo->stop(seconds) : QString();
}

void IFFmpegApi::addPicture(QImage picture)
{
    // The deep copy lets the caller reuse or free its pixel buffer while the job's thread is still
    // encoding.
    if (m_pictureVideo)
        m_pictureVideo->addPicture(picture.copy());
}

void IFFmpegApi::setVideoCaptureDevice(const QString &device)
{
    if (m_useExternalApp)
        return;
    m_input.SetVideoCaptureDevice(device);
}

void IFFmpegApi::setAudioCaptureDevice(const QString &device)
{
    if (m_useExternalApp)
        return;
    m_input.SetAudioCaptureDevice(device);
}

bool IFFmpegApi::ffmpegcmdGetDeviceInfo()
{
    if (m_useExternalApp)
        return true;
    // Only the part after the last colon is compared: "Vendor: Cam X" gives "Cam X". An empty key
    // is contained in any name, so the first device is then taken.
    QString key = g_camera_info.productName;
    if (key.contains(QLatin1Char(':')))
        key = key.split(QLatin1Char(':')).last().trimmed();
    const QStringList devices = audioInputNames();
    for (const QString &name : devices) {
        if (name.contains(key)) {
            g_camera_info.audioDevice = name.split(QLatin1Char(':')).last();
            break;
        }
        qDebug() << "skipped audio device" << name;
    }
    g_camera_info.videoDevice = QStringLiteral("desktop");
    // Without a matching name, the first input is better than a recording without sound.
    if (g_camera_info.audioDevice.isEmpty() && !devices.isEmpty())
        g_camera_info.audioDevice = devices.first();
    qDebug() << "linux record device:" << g_camera_info.videoDevice << g_camera_info.audioDevice;
    return true;
}

QString IFFmpegApi::outputFilePath(const QString &folder, const QDateTime &when, const QString &format)
{
    static const QStringList containers{QStringLiteral("mp4"), QStringLiteral("flv"), QStringLiteral("avi"),
                                        QStringLiteral("mov")};
    // The extension picks the container and ends up in a path: only the four containers.
    QString extension = format;
    // The check ignores case but the extension keeps the caller's spelling, so "MP4" stays "MP4".
    if (!containers.contains(format.toLower())) {
        qDebug() << "unknown video format" << format << "recording as mp4";
        extension = QStringLiteral("mp4");
    }
    const QDir dir(folder);
    // For a stem S and format mp4 the candidates are S.mp4, S_1.mp4, S_2.mp4 and so on, until one
    // is free.
    const QString stem = when.toString(QStringLiteral("yyyyMMddhhmmss"));
    QString path = dir.filePath(stem + QLatin1Char('.') + extension);
    // Never overwrite an earlier recording of the same second.
    for (int clash = 1; QFileInfo::exists(path); ++clash)
        path = dir.filePath(QStringLiteral("%1_%2.%3").arg(stem).arg(clash).arg(extension));
    return path;
}

bool IFFmpegApi::startRecordVideo(const QString &folder, const QRect &area)
{
    if (m_useExternalApp) {
        // The program reports its progress through the server.
        QDir().mkpath(folder);
        m_outputPath = outputFilePath(folder, QDateTime::currentDateTime(), g_video_format);
        if (m_server) {
            m_server->setVideoFolder(folder);
            m_server->startRecordVideo(m_outputPath, area);
        }
        // False even when the request was passed on; on this route the outcome arrives through
        // onServerMessage.
        return false;
    }
    if (isRecording())
        return false;
    // The previous file is still being finished on the encoder thread.
    if (!m_input.waitForEncoder(kFinishWaitMs) || m_output.isOpen()) {
        qDebug() << "the previous recording is still being written";
        return false;
    }
    // Looked up at each start, since microphones may have been plugged in or removed since the
    // last recording.
    ffmpegcmdGetDeviceInfo();
    setVideoCaptureDevice(g_camera_info.videoDevice);
    setAudioCaptureDevice(g_camera_info.audioDevice);

    m_interruptedPath.clear();
    QDir().mkpath(folder);
    m_outputPath = outputFilePath(folder, QDateTime::currentDateTime(), g_video_format);
    if (!m_input.OpenInputStream(area)) {
        m_input.CloseInputStream();
        messageHook()(tr("Failed to open input stream device"));
        return false;
    }
    // The encoder is configured from what the opened input reports, so the input has to be open
    // before the output.
    int width = 0, height = 0, frameRate = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    if (m_input.GetVideoInputInfo(width, height, frameRate, pixelFormat)) {
        // One bit per pixel each second, doubled for avi: 1920 x 1080 gives 2,073,600 bit/s, or
        // 4,147,200 for avi.
        const int bitRate = width * height * (g_video_format == QLatin1String("avi") ? 2 : 1);
        m_output.setVideoCodecProp(AV_CODEC_ID_H264, frameRate, bitRate, 100, width, height, AV_PIX_FMT_YUV420P);
    }
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int sampleRate = 0, channels = 0;
    // m_output is reused between recordings, so a missing audio input is set explicitly instead of
    // leaving the last recording's AAC settings.
    if (m_input.GetAudioInputInfo(sampleFormat, sampleRate, channels))
        m_output.setAudioCodecProp(AV_CODEC_ID_AAC, sampleRate, channels, 64000);
    else
        m_output.setAudioCodecProp(AV_CODEC_ID_NONE, 0, 0, 0);
    if (!m_output.openOutputStream(m_outputPath)) {
        messageHook()(tr("Initialization output failed"));
        m_input.CloseInputStream();
        return false;
    }
    // Capture starts last because its frames go straight into m_output, which must be open by
    // then. On failure the output is abandoned, as there is nothing to encode.
    if (!m_input.StartCapture()) {
        m_output.abandonOutputStream();
        m_input.CloseInputStream();
        return false;
    }
    return true;
}

bool IFFmpegApi::pauseRecordVideo(const bool &pause)
{
    if (m_useExternalApp) {
        if (m_server)
            m_server->pauseRecordVideo(pause);
        return true;
    }
    m_input.PauseInputStream(pause);
    return true;
}

bool IFFmpegApi::stopRecordVideo()
{
    if (m_useExternalApp) {
        if (m_server)
            m_server->stopRecordVideo();
        return true;
    }
    // Stopping when idle counts as success. Otherwise the call returns before the file is
    // complete, and sgRecordVideo or sgRecordFailed follows.
    if (!isRecording())
        return true;
    // Readers joined first, so the encoder's drain sees every captured frame.
    m_input.CloseInputStream();
    m_output.stopEncode();
    return true;
}

void IFFmpegApi::destoryRecord()
{
    if (m_useExternalApp) {
        if (m_server && m_server->isRecord()) {
            m_server->stopRecordVideo();
            // Time for the program to finish its file and answer.
            QElapsedTimer clock;
            // Events are processed for the full 3 seconds in slices of up to 100 ms, so the
            // server's answer can be delivered. User input is handled too, so slots of this object
            // may be entered again meanwhile.
            clock.start();
            while (clock.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
        // Only the program the server started is ended.
        if (m_server)
            m_server->destoryRecord();
        return;
    }
    if (isRecording())
        stopRecordVideo();
    // Needed even when nothing is recording, since a file stopped a moment ago may still be being
    // written. The input is destroyed only after this wait.
    if (!m_input.waitForEncoder(kFinishWaitMs))
        qDebug() << "the recording's file was not finished in time";
    m_input.DestroyInputStream();
}

bool IFFmpegApi::deviceDropped()
{
    if (m_useExternalApp)
        return false;
    if (!isRecording())
        return false;
    // The list is fetched afresh on each call, so the answer reflects the devices present now.
    const QStringList devices = audioInputNames();
    for (const QString &name : devices) {
        qDebug() << name << g_camera_info.audioDevice;
        if (name == g_camera_info.audioDevice)
            return false;
    }
    return true;
}

void IFFmpegApi::slWriteVideoFrame(AVFrame *frame, qint64 timeStamp)
{
    // Runs on the capture side's emitting thread, not the GUI thread, so nothing here may touch
    // widgets.
    m_output.write_video_frame(frame, timeStamp);
}

void IFFmpegApi::slWriteAudioFrame(AVFrame *frame, qint64 timeStamp)
{
    m_output.write_audio_frame(frame, timeStamp);
}

void IFFmpegApi::slAVEncode()
{
    // Also called on the emitting loop thread, so the encoding work does not block the GUI.
    m_output.startEncode();
}
