// The Wi-Fi camera's settings as callers change them: picture settings, frame size and lamp, each
// sent as one control request; and the getters of what the link holds.

#include "iwifirtspthread.h"

#include <QDebug>
#include <QMutexLocker>

namespace {

// A setter's value as the one byte the camera takes.
QByteArray oneByte(QVariant const &value)
{
    // 300 becomes 255 and -5 becomes 0; a value that does not convert to a number also gives 0.
    return QByteArray(1, char(qBound(0, value.toInt(), 255)));
}

} // namespace

// Changes one picture setting, chosen by the two member pointers, and sends the bytes of the whole
// set. The getters keep the value as given while the camera gets the clamped byte: 300 reads back
// as 300 but goes out as ff. Without a bound client nothing is stored and false is returned.
bool IWifiRtspThread::setQualityValue(ParameterData CameraParameterData::*parameter,
                                      QByteArray ImageQuality::*field, QVariant const &value)
{
    QByteArray payload;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_client || m_bindPending)
            return false;
        (m_parameters.*parameter).currentValue = value;
        m_quality.*field = oneByte(value);
        payload = m_quality.bytes();
    }
    sendRequest(SET_QUALITY, payload);
    return true;
}

void IWifiRtspThread::setBrightness(QVariant const &value)
{
    setQualityValue(&CameraParameterData::brightness, &ImageQuality::brightness, value);
}

void IWifiRtspThread::setSaturation(QVariant const &value)
{
    setQualityValue(&CameraParameterData::saturation, &ImageQuality::saturation, value);
}

void IWifiRtspThread::setContrast(QVariant const &value)
{
    setQualityValue(&CameraParameterData::contrast, &ImageQuality::contrast, value);
}

void IWifiRtspThread::setAutoExposureFlag(QVariant const &value)
{
    // -999 is no exposure value: it sends and stores nothing.
    if (value.toInt() == -999)
        return;
    if (setQualityValue(&CameraParameterData::exposure, &ImageQuality::exposure, value))
        qDebug() << "exposure-->" << value;
}

void IWifiRtspThread::setAutoFocusFlag(QVariant const &value)
{
    {
        // Checked here as well because the AUTO_FOCUS request below does not pass through
        // setQualityValue.
        QMutexLocker locker(&m_mutex);
        if (!m_client || m_bindPending)
            return;
    }
    // Here -999 asks the camera to focus by itself; the stored focus value stays as it was.
    if (value.toInt() == -999) {
        sendRequest(AUTO_FOCUS);
        return;
    }
    if (setQualityValue(&CameraParameterData::focus, &ImageQuality::focus, value))
        qDebug() << "focus-->" << value;
}

void IWifiRtspThread::setResolution(QVariant const &size)
{
    QByteArray payload;
    {
        QMutexLocker locker(&m_mutex);
        // The first size is kept even without a connection, so handleEncodeReply can later derive
        // its size index from it.
        if (!m_resolution.isValid())
            m_resolution = size;
        if (!m_client || m_bindPending)
            return;
        m_resolution = size;
        // A size missing from the list is sent as index 0.
        m_encode.resIndex = resolutionToCmd(size);
        payload = m_encode.bytes();
    }
    sendRequest(SET_ENCODE, payload);
}

// Successive calls send TOP_LAMP 1, then LAMP_LEVEL 1, 2 and 3, then 0 for both, returning 1, 2,
// 3, 4 and 0. The last step needs two requests because the level steps leave the top lamp as it
// was. Without a client it returns -1 and the step does not advance.
int IWifiRtspThread::changeLamp()
{
    int step = 0;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_client)
            return -1;
        step = (m_lampStep + 1) % 5;
        m_lampStep = step;
    }
    switch (step) {
    case 1:
        sendRequest(TOP_LAMP, QByteArray(1, '\x01'));
        break;
    case 2:
    case 3:
    case 4:
        sendRequest(LAMP_LEVEL, QByteArray(1, char(step - 1)));
        break;
    default:
        sendRequest(TOP_LAMP, QByteArray(1, '\x00'));
        sendRequest(LAMP_LEVEL, QByteArray(1, '\x00'));
        break;
    }
    return step;
}

QVariant IWifiRtspThread::contrast() const
{
    QMutexLocker locker(&m_mutex);
    return m_parameters.contrast.currentValue;
}

QVariant IWifiRtspThread::saturation() const
{
    QMutexLocker locker(&m_mutex);
    return m_parameters.saturation.currentValue;
}

QVariant IWifiRtspThread::brightness() const
{
    QMutexLocker locker(&m_mutex);
    return m_parameters.brightness.currentValue;
}

QVariant IWifiRtspThread::resolution() const
{
    QMutexLocker locker(&m_mutex);
    return m_resolution;
}

// Returns a copy made under the lock, so its fields belong together even while a reply is being
// stored.
CameraParameterData IWifiRtspThread::cameraParameter() const
{
    QMutexLocker locker(&m_mutex);
    return m_parameters;
}

QList<QSizeF> IWifiRtspThread::cameraResolutions() const
{
    return m_resolutions;
}
