#ifndef ICONFIGURESERVICE_H
#define ICONFIGURESERVICE_H

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include "iglobals.h"
#include "service/iservice.h"

// The settings service: reads "ini/application.ini" once into the settings globals, writes the
// keys that have setters at once, and writes every setting back when the main window closes.
class IConfigureService : public IService
{
    Q_OBJECT
public:
    static IConfigureService *instance();

    virtual void readConfigure();
    virtual void writeConfigure();

    virtual QString lang() const;
    virtual void setLang(const QString &value);
    virtual QString photoPath() const;
    virtual void setPhotoPath(const QString &value);
    virtual QString photoFormat() const;
    virtual void setPhotoFormat(const QString &value);
    virtual QString videoPath() const;
    virtual void setVideoPath(const QString &value);
    virtual QString videoFormat() const;
    virtual void setVideoFormat(const QString &value);
    virtual QColor pencilColor() const;
    virtual void setPencilColor(const QColor &value);
    virtual int pencilThickness() const;
    virtual void setPenciThickness(const int &value);
    virtual int pencilTransparent() const;
    virtual void setPencilTransparent(const int &value);
    virtual int eraseSize() const;
    virtual void setEraseSize(const int &value);
    virtual QSize cameraResolution() const;
    virtual void setCameraResolution(const QSize &value);
    virtual QSize scannerCaptureResolution() const;
    virtual void setScannerCaptureResolution(const QSize &value);
    virtual IColorMode scannerColorMode() const;
    virtual void setScannerColorMode(const IColorMode &value);
    virtual IScannerMode scannerMode() const;
    virtual void setScannerMode(const IScannerMode &value);
    virtual IScannerType scannerType() const;
    virtual void setScannerType(const IScannerType &value);
    virtual bool scannerAutoPreview() const;
    virtual void setScannerAutoPreview(const bool &value);
    virtual bool scannerFillHoles() const;
    virtual void setScannerFillHoles(const bool &value);
    virtual bool scannerRemoveBlackBorder() const;
    virtual void setScannerRemoveBlackBorder(const bool &value);
    virtual bool scannerTextOrientationCorrection() const;
    virtual void setScannerTextOrientationCorrection(const bool &value);
    virtual bool scannerRemoveWhitePage() const;
    virtual void setScannerRemoveWhitePage(const bool &value);
    virtual bool scannerTrim() const;
    virtual void setScannerTrim(const bool &value);
    virtual bool scannerOldBook() const;
    virtual void setScannerOldBook(const bool &value);
    virtual bool scannerLeftRightPage() const;
    virtual void setScannerLeftRightPage(const bool &value);
    virtual bool scannerIsCot() const;
    virtual void setScannerIsCot(const bool &value);
    virtual int scannerCertificatesMerge() const;
    virtual void setScannerCertificatesMerge(const int &value);
    virtual int scannerTimerTime() const;
    virtual void setScannerTimerTime(const int &value);
    virtual int scannerSensitivity() const;
    virtual void setScannerSensitivity(const int &value);

    // Safe from the image worker thread: the global and its key change under one lock.
    virtual void setFileCurrentName2(const QString &value);
    // Gives the number of a discarded scan back: lowers the running number by one under the
    // same lock. False when the number is not a number.
    virtual bool stepBackFileCurrentName2();
    virtual void setTakephotoHotkey(const QString &value);

    // The text watermark, or an empty text (outputs untouched) when it is off.
    virtual QString watermarkContent(QFont &font, QColor &color, int &x, int &y);
    QString watermarkContent(QFont &font, QColor &color, int &x, int &y, const QDateTime &now);

    virtual bool writeValue(const QString &key, const QVariant &value);
    virtual QVariant readValue(const QString &key);
    virtual void writeLog(const QString &text);

    // The next running number, read under the lock that setFileCurrentName2 takes.
    static QString fileCurrentName2();
    static QString settingsFilePath();
    // "lang/langid" as stored (default "1049"), read before the main window exists.
    static QString readLangId();
    // The keys writeConfigure writes, in order.
    static QStringList writtenKeys();

    // What the settings dialog accepts; values read from the file are held to the same rules.
    static bool isValidNamePrefix(const QString &prefix);
    static bool isValidPhotoFormat(const QString &format);
    static bool isValidVideoFormat(const QString &format);

protected:
    IConfigureService() = default;
};

#endif // ICONFIGURESERVICE_H
