#ifndef IAUDIOINPUTFROMQT_H
#define IAUDIOINPUTFROMQT_H

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAudioInput;
class QIODevice;
class QThread;

// Microphone sound through Qt Multimedia instead of FFmpeg's ALSA input: 8000 Hz mono signed
// 16-bit blocks handed to the capture side. Once started it lives in its own reading thread.
class IAudioInputFromQt : public QObject
{
    Q_OBJECT
public:
    static IAudioInputFromQt *instance();
    ~IAudioInputFromQt() override;

    // Picks the first input whose name occurs in `cameraName`, else the default input.
    virtual bool initializeAudioCapture(const QString &cameraName);
    // Releases the input and ends the reading thread; a later start uses a fresh thread.
    virtual void destroyAudioCapture();
    virtual void audioInputInfo(int &sampleFormat, int &sampleRate, int &channels);

    void startCapture();
    void stopCapture();
    void pauseCapture();
    void resumeCapture();
    bool isStop();

    bool isInitialised() const { return m_initialised; }
    QString deviceName() const { return m_device.deviceName(); }

signals:
    void sgDestroy();
    void sgReadAudioData(QByteArray data, int size, int channels, int sampleFormat, int sampleRate);

public slots:
    void readData();
    void slDestroy();

protected:
    IAudioInputFromQt();

private:
    // Runs `work` in this object's thread and waits for it.
    void inOwnThread(const std::function<void()> &work);
    void startInThread();

    bool m_initialised = false;
    int m_channels = 0;
    int m_sampleRate = 0;
    int m_sampleSize = 0;
    int m_sampleFormat = 0;
    QThread *m_thread = nullptr;
    QByteArray m_buffer;
    QPointer<QIODevice> m_inputDevice;
    QAudioInput *m_audioInput = nullptr;
    QAudioFormat m_format;
    QAudioDeviceInfo m_device;
};

#endif // IAUDIOINPUTFROMQT_H
