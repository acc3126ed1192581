#ifndef ISCANNERSETTINGFRAME_H
#define ISCANNERSETTINGFRAME_H

#include <QList>
#include <QSize>

#include "camera/icamerainfo.h"
#include "customui/icustomwidget.h"

class IApplication;
class QComboBox;

// The scanner page's settings dialog: the capture size and the scan options. Every option is
// written at once; the capture size only when the dialog closes.
class IScannerSettingFrame : public ICustomWidget
{
    Q_OBJECT
public:
    // Option identifiers; each is also the key of its button.
    enum Option {
        OPTION_REMOVE_WHITE_PAGE = 0,
        OPTION_TRIM = 1,
        OPTION_LEFT_RIGHT_PAGE = 2,
        OPTION_MERGE_APART = 3,
        OPTION_MERGE_TOP_BOTTOM = 4,
        OPTION_AUTO_PREVIEW = 5,
        OPTION_MERGE_LEFT_RIGHT = 6,
        OPTION_OLD_BOOK = 7,
        OPTION_FILL_HOLES = 8,
        OPTION_TEXT_ORIENTATION = 9,
        OPTION_REMOVE_BLACK_BORDER = 10,
        OPTION_FINGER_COT = 11
    };

    IScannerSettingFrame(IApplication *app, const QString &title, QWidget *parent = nullptr);

    // Decides the visibility of the options of the maker's own model, then shows modally (true)
    // or closes (false).
    void setFrameVisible(const bool &visible);
    // Rebuilds the size list from the camera's modes; called again after every camera open.
    void updateResolutions();

    // The capture sizes offered for these camera modes, in the modes' order: 4:3 and at least
    // about two megapixels.
    static QList<QSize> captureSizes(const QList<CameraResolution> &modes);

signals:
    void sgScannerCertificatesMerge(int merge);

public slots:
    void slCurrentIndexChanged(int index);

private:
    void CreateUI();
    void onOptionClick(bool checked, QVariant flag);
    void onClose();

    QComboBox *m_resolutionBox = nullptr;
    // False while the box is rebuilt, so its index changes do not replace the capture size.
    bool m_ready = true;
};

#endif // ISCANNERSETTINGFRAME_H
